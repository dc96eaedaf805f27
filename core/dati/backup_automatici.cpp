/*
 * Builds and reads the stamped names of automatic and manual backups, lists a folder's backups
 * newest first, and runs the daily automatic backup. esegui_backup_automatico checks the folder
 * and decides whether a backup is due from the folder's newest stamp and the database's record.
 * When one is due it clears abandoned temporary copies, writes the copy through scrivi_backup and
 * records the file's name in stato_database. It then prunes intact backups and damaged copies
 * separately. The record holds only a file name: ultimo_registrato gets its instant back by
 * parsing that name, so both sides depend on the same name format.
 */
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
// A stamp is 8 date digits, '_' and 6 time digits: 15 characters, with the '_' at index 8.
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
    // Only ever given 2- or 4-character slices, so the value stays at most 9999.
    int valore = 0;
    for (const char c : cifre) {
        if (c < '0' || c > '9') return std::nullopt;
        valore = valore * 10 + (c - '0');
    }
    return valore;
}

bool e_file_regolare(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a regular file is not counted; an error
    // gives a type other than regular.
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
    // The time 14:07:09 gives "_140709" before ".db", with the date digits zero-padded ahead of
    // it.
    return std::string(PREFISSO_BACKUP_AUTOMATICO) + timbro + std::string(ESTENSIONE);
}

namespace {

// The stamp of "{prefisso}{YYYYmmdd_HHMMSS}.db", with a real date and time.
std::optional<IstanteLocale> timbro_nel_nome(std::string_view nome, std::string_view prefisso) {
    if (!nome.starts_with(prefisso) || !nome.ends_with(ESTENSIONE)) return {};
    nome.remove_prefix(prefisso.size());
    nome.remove_suffix(ESTENSIONE.size());
    // Anything other than exactly 15 characters with '_' at index 8 is rejected before any digit
    // is read.
    if (nome.size() != CIFRE_DATA + 1 + CIFRE_ORA || nome[CIFRE_DATA] != '_') return {};
    // Offsets: year 0–3, month 4–5, day 6–7, then hours 9–10, minutes 11–12, seconds 13–14.
    const auto anno = numero(nome.substr(0, 4)), mese = numero(nome.substr(4, 2)),
               giorno = numero(nome.substr(6, 2)), ore = numero(nome.substr(9, 2)),
               minuti = numero(nome.substr(11, 2)), secondi = numero(nome.substr(13, 2));
    if (!anno || !mese || !giorno || !ore || !minuti || !secondi) return {};
    const year_month_day data{year(*anno), month(static_cast<unsigned>(*mese)),
                              day(static_cast<unsigned>(*giorno))};
    // data.ok() rejects month 13, day 31 of a 30-day month and a 29 February outside leap years;
    // second 60 is refused too.
    if (!data.ok() || *ore > 23 || *minuti > 59 || *secondi > 59) return {};
    return sys_days(data) + hours(*ore) + minutes(*minuti) + seconds(*secondi);
}

} // namespace

std::optional<IstanteLocale> timbro_backup_automatico(std::string_view nome) {
    return timbro_nel_nome(nome, PREFISSO_BACKUP_AUTOMATICO);
}

std::optional<IstanteLocale> timbro_backup_manuale(std::string_view nome) {
    return timbro_nel_nome(nome, PREFISSO_BACKUP_MANUALE);
}

namespace {

constexpr std::string_view DANNEGGIATO = "_danneggiato";

// The files of `cartella` whose name `timbro_di` reads a stamp from, newest first; one stamped
// after `adesso` was written before the clock was moved back, so it counts as older.
std::vector<FileBackupAutomatico>
elenca(const fs::path& cartella, IstanteLocale adesso,
       std::optional<IstanteLocale> (*timbro_di)(std::string_view)) {
    std::vector<FileBackupAutomatico> trovati;
    std::error_code ec;
    // The error_code overload stops quietly at the first error: an unreadable folder yields an
    // empty or partial list, never an exception.
    for (fs::directory_iterator voce(cartella, ec), fine; !ec && voce != fine; voce.increment(ec)) {
        const auto timbro = timbro_di(voce->path().filename().string());
        if (timbro && e_file_regolare(voce->path())) trovati.push_back({voce->path(), *timbro});
    }
    // Stamps after `adesso` go last; within each group, newest first. With adesso 10:00 and stamps
    // 09:00, 11:00, 08:00 the order is 09:00, 08:00, 11:00.
    std::sort(trovati.begin(), trovati.end(), [adesso](const auto& a, const auto& b) {
        const bool a_dopo = a.timbro > adesso, b_dopo = b.timbro > adesso;
        if (a_dopo != b_dopo) return b_dopo;
        return a.timbro > b.timbro;
    });
    return trovati;
}

std::optional<IstanteLocale> timbro_copia_danneggiata(std::string_view nome) {
    // "_danneggiato" must sit just before ".db"; removing it leaves an automatic backup's name, so
    // the copies of manual backups are never matched.
    const auto punto = nome.rfind(DANNEGGIATO);
    if (punto == std::string_view::npos ||
        punto + DANNEGGIATO.size() + ESTENSIONE.size() != nome.size())
        return std::nullopt;
    return timbro_backup_automatico(std::string(nome.substr(0, punto)) + std::string(ESTENSIONE));
}

// The record of the last automatic backup in the database: the name of the file written.
std::optional<IstanteLocale> ultimo_registrato() {
    const auto letto = _execute_query(
        "SELECT ultimo_backup_automatico FROM stato_database WHERE id = 1", {}, Fetch::uno);
    // A failed read or a missing row gives no record, and backup_automatico_dovuto then falls back
    // to the folder's newest file.
    if (!letto.ok || letto.righe.empty()) return std::nullopt;
    return timbro_backup_automatico(letto.righe.front().testo("ultimo_backup_automatico"));
}

void registra(const fs::path& scritto) {
    // Only the file name is stored, so the record is parsed back with timbro_backup_automatico;
    // the query's result is not checked.
    _execute_query("UPDATE stato_database SET ultimo_backup_automatico = ? WHERE id = 1",
                   {Value(scritto.filename().string())});
}

// Removes the files of `elenco` beyond the first `da_tenere`, checked again just before: only a
// regular file of that name that the database is not goes.
void rimuovi_oltre(const std::vector<FileBackupAutomatico>& elenco, std::size_t da_tenere) {
    std::error_code ec;
    // The first `da_tenere` entries are the newest by elenca's order; a failed removal leaves that
    // file in place.
    for (std::size_t i = da_tenere; i < elenco.size(); ++i)
        if (e_file_regolare(elenco[i].file) && !fs::equivalent(elenco[i].file, DATABASE_NAME, ec))
            fs::remove(elenco[i].file, ec);
}

} // namespace

std::vector<FileBackupAutomatico> elenca_backup_automatici(const fs::path& cartella,
                                                           IstanteLocale adesso) {
    return elenca(cartella, adesso, timbro_backup_automatico);
}

std::vector<FileBackupAutomatico> elenca_backup_manuali(const fs::path& cartella,
                                                        IstanteLocale adesso) {
    return elenca(cartella, adesso, timbro_backup_manuale);
}

std::vector<FileBackupAutomatico> elenca_copie_danneggiate(const fs::path& cartella,
                                                           IstanteLocale adesso) {
    return elenca(cartella, adesso, timbro_copia_danneggiata);
}

bool backup_automatico_dovuto(const std::vector<FileBackupAutomatico>& presenti,
                              std::optional<IstanteLocale> ultimo, IstanteLocale adesso) {
    // presenti.front() is the newest by elenca's order. A record from 23:50 and `adesso` at 00:10
    // the next day make one due; later the same day, none.
    if (presenti.empty()) return true;
    if (!ultimo) ultimo = presenti.front().timbro;
    return adesso < *ultimo || floor<days>(adesso) != floor<days>(*ultimo);
}

std::string data_e_ora(IstanteLocale quando) {
    const auto [giorno, ora] = scomponi(quando);
    char testo[32];
    std::snprintf(testo, sizeof testo, "%02u/%02u/%04d %02d:%02d",
                  static_cast<unsigned>(giorno.day()), static_cast<unsigned>(giorno.month()),
                  static_cast<int>(giorno.year()), static_cast<int>(ora.hours().count()),
                  static_cast<int>(ora.minutes().count()));
    // Seconds are dropped: 14:07:09 shows as "14:07".
    return testo;
}

EsitoBackupAutomatico esegui_backup_automatico(const RichiestaBackupAutomatico& richiesta) {
    using Stato = EsitoBackupAutomatico::Stato;
    const fs::path& cartella = richiesta.cartella;
    std::error_code ec;
    // create_directory makes only the last level; its error is ignored because the check below
    // reports any folder still missing.
    if (richiesta.crea_cartella) fs::create_directory(cartella, ec);
    if (!fs::is_directory(cartella, ec))
        return {Stato::fallito, "la cartella «" + cartella.string() +
                                    "» non esiste, non è raggiungibile o non è una cartella"};
    // Nothing is written or removed when no backup is due, not even the abandoned temporaries.
    if (!backup_automatico_dovuto(elenca_backup_automatici(cartella, richiesta.adesso),
                                  ultimo_registrato(), richiesta.adesso))
        return {Stato::non_dovuto, {}};

    rimuovi_temporanei_abbandonati(cartella, std::string(PREFISSO_BACKUP_AUTOMATICO) + "*.db");
    const fs::path file = cartella / nome_backup_automatico(richiesta.adesso);
    const EsitoBackup scritto = scrivi_backup(file);
    // A failed copy is not recorded, so the next start tries again.
    if (!scritto.ok && !scritto.danneggiato) return {Stato::fallito, scritto.testo};
    // A damaged database's copy is recorded too: another one each start would tell nothing new.
    registra(file);

    // A request of 0 or less keeps 1, so the newest intact backup is never removed.
    const auto da_tenere =
        static_cast<std::size_t>(std::clamp(richiesta.da_tenere, 1, BACKUP_AUTOMATICI_MASSIMO));
    // Listed again after writing, so the new file is among those kept.
    rimuovi_oltre(elenca_backup_automatici(cartella, richiesta.adesso), da_tenere);
    // Damaged copies are pruned by their own count, so they never push intact backups out.
    rimuovi_oltre(elenca_copie_danneggiate(cartella, richiesta.adesso), da_tenere);
    if (scritto.danneggiato) return {Stato::danneggiato, scritto.testo};
    return {Stato::scritto, scritto.testo};
}

} // namespace corvello
