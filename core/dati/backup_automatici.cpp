#include "dati/backup_automatici.h"

#include "dati/backup.h"
#include "dati/database.h"
#include "dati/file_atomico.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace corvello {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr std::string_view ESTENSIONE = ".db";
constexpr std::size_t CIFRE_DATA = 8, CIFRE_ORA = 6;

struct Scomposto {
    year_month_day giorno;
    hh_mm_ss<seconds> ora;
};

Scomposto scomponi(IstanteLocale quando) {
    const auto giorno = floor<days>(quando);
    return {year_month_day(giorno), hh_mm_ss(floor<seconds>(quando - giorno))};
}

// The value of `cifre`, which must be decimal digits only.
std::optional<int> numero(std::string_view cifre) {
    int valore = 0;
    for (const char c : cifre) {
        if (c < '0' || c > '9') return std::nullopt;
        valore = valore * 10 + (c - '0');
    }
    return valore;
}

bool e_file_regolare(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

} // namespace

std::string nome_backup_automatico(IstanteLocale quando) {
    const auto [giorno, ora] = scomponi(quando);
    char timbro[32];
    std::snprintf(timbro, sizeof timbro, "%04d%02u%02u_%02d%02d%02d",
                  static_cast<int>(giorno.year()), static_cast<unsigned>(giorno.month()),
                  static_cast<unsigned>(giorno.day()), static_cast<int>(ora.hours().count()),
                  static_cast<int>(ora.minutes().count()), static_cast<int>(ora.seconds().count()));
    return std::string(PREFISSO_BACKUP_AUTOMATICO) + timbro + std::string(ESTENSIONE);
}

std::optional<IstanteLocale> timbro_backup_automatico(std::string_view nome) {
    if (!nome.starts_with(PREFISSO_BACKUP_AUTOMATICO) || !nome.ends_with(ESTENSIONE)) return {};
    nome.remove_prefix(PREFISSO_BACKUP_AUTOMATICO.size());
    nome.remove_suffix(ESTENSIONE.size());
    if (nome.size() != CIFRE_DATA + 1 + CIFRE_ORA || nome[CIFRE_DATA] != '_') return {};
    const auto anno = numero(nome.substr(0, 4)), mese = numero(nome.substr(4, 2)),
               giorno = numero(nome.substr(6, 2)), ore = numero(nome.substr(9, 2)),
               minuti = numero(nome.substr(11, 2)), secondi = numero(nome.substr(13, 2));
    if (!anno || !mese || !giorno || !ore || !minuti || !secondi) return {};
    const year_month_day data{year(*anno), month(static_cast<unsigned>(*mese)),
                              day(static_cast<unsigned>(*giorno))};
    if (!data.ok() || *ore > 23 || *minuti > 59 || *secondi > 59) return {};
    return sys_days(data) + hours(*ore) + minutes(*minuti) + seconds(*secondi);
}

std::vector<FileBackupAutomatico> elenca_backup_automatici(const fs::path& cartella,
                                                           IstanteLocale adesso) {
    std::vector<FileBackupAutomatico> trovati;
    std::error_code ec;
    for (fs::directory_iterator voce(cartella, ec), fine; !ec && voce != fine; voce.increment(ec)) {
        const auto timbro = timbro_backup_automatico(voce->path().filename().string());
        if (timbro && e_file_regolare(voce->path())) trovati.push_back({voce->path(), *timbro});
    }
    std::sort(trovati.begin(), trovati.end(), [adesso](const auto& a, const auto& b) {
        const bool a_dopo = a.timbro > adesso, b_dopo = b.timbro > adesso;
        if (a_dopo != b_dopo) return b_dopo;
        return a.timbro > b.timbro;
    });
    return trovati;
}

bool backup_automatico_dovuto(const std::vector<FileBackupAutomatico>& presenti,
                              IstanteLocale adesso) {
    const auto oggi = floor<days>(adesso);
    return std::none_of(presenti.begin(), presenti.end(),
                        [oggi](const auto& b) { return floor<days>(b.timbro) == oggi; });
}

std::string data_e_ora(IstanteLocale quando) {
    const auto [giorno, ora] = scomponi(quando);
    char testo[32];
    std::snprintf(testo, sizeof testo, "%02u/%02u/%04d %02d:%02d",
                  static_cast<unsigned>(giorno.day()), static_cast<unsigned>(giorno.month()),
                  static_cast<int>(giorno.year()), static_cast<int>(ora.hours().count()),
                  static_cast<int>(ora.minutes().count()));
    return testo;
}

EsitoBackupAutomatico esegui_backup_automatico(const RichiestaBackupAutomatico& richiesta) {
    using Stato = EsitoBackupAutomatico::Stato;
    const fs::path& cartella = richiesta.cartella;
    std::error_code ec;
    if (richiesta.crea_cartella) fs::create_directory(cartella, ec);
    if (!fs::is_directory(cartella, ec))
        return {Stato::fallito, "la cartella «" + cartella.string() +
                                    "» non esiste, non è raggiungibile o non è una cartella"};
    if (!backup_automatico_dovuto(elenca_backup_automatici(cartella, richiesta.adesso),
                                  richiesta.adesso))
        return {Stato::non_dovuto, {}};

    rimuovi_temporanei_abbandonati(cartella, std::string(PREFISSO_BACKUP_AUTOMATICO) + "*.db");
    const Esito scritto = scrivi_backup(cartella / nome_backup_automatico(richiesta.adesso));
    if (!scritto.ok) return {Stato::fallito, scritto.testo};

    const auto presenti = elenca_backup_automatici(cartella, richiesta.adesso);
    const auto da_tenere =
        static_cast<std::size_t>(std::clamp(richiesta.da_tenere, 1, BACKUP_AUTOMATICI_MASSIMO));
    for (std::size_t i = da_tenere; i < presenti.size(); ++i)
        // Checked again just before: nothing but a regular file of that name is removed.
        if (e_file_regolare(presenti[i].file)) fs::remove(presenti[i].file, ec);
    return {Stato::scritto, scritto.testo};
}

} // namespace corvello
