#include "dati/ripristino.h"

#include "calcolo/utils.h"
#include "dati/avvio_database.h"
#include "dati/backup_server.h"
#include "dati/connessione.h"
#include "dati/copia_database.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/schema.h"
#include "dati/unione_contatori.h"
#include "dati/versioni.h"
#include "testo/formato.h"

#include <array>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace corvello {

namespace fs = std::filesystem;

namespace {

constexpr const char* NON_RIUSCITO =
    "Il ripristino non è riuscito, il database è rimasto com'era: ";
constexpr const char* SENZA_COPIA = "Impossibile salvare una copia del database attuale: ";

// The file the database's name stands for: a link is followed to its target, which is the file
// that gets restored.
fs::path file_reale(const fs::path& nome) {
    fs::path reale = nome;
    std::error_code ec;
    for (int salti = 0; salti < 40 && fs::is_symlink(reale, ec); ++salti) {
        const fs::path destinazione = fs::read_symlink(reale, ec);
        if (ec) break;
        reale = destinazione.is_absolute() ? destinazione : reale.parent_path() / destinazione;
    }
    return reale;
}

// Inside the open transaction of `db`, the rows of the attached "nuovo" (a prepared file) in place
// of its own, table by table, by the description: what the file holds beyond it never comes in.
bool copia_righe(sqlite3* db, const FileDaRipristinare& file, std::string& errore) {
    const Esecutore esegui = esecutore_su(db);
    for (const DescrizioneTabella& t : tabelle()) {
        if (!file.sostituisce(t)) continue;
        const std::string nome(t.nome), colonne = elenco_colonne(t);
        if (t.contatore()) {
            const auto dal_file =
                esegui("SELECT " + colonne + " FROM nuovo." + nome, {}, Fetch::tutti);
            if (!dal_file.ok) {
                errore = dal_file.errore;
                return false;
            }
            if (auto motivo = ripristina_contatori(esegui, t, dal_file.righe)) {
                errore = *motivo;
                return false;
            }
        } else if (!esegui_sql(db,
                               "DELETE FROM main." + nome + "; INSERT INTO main." + nome + " (" +
                                   colonne + ") SELECT " + colonne + " FROM nuovo." + nome,
                               errore)) {
            return false;
        }
    }
    // The counters of AUTOINCREMENT go with the rows they numbered; the engine never gives an id
    // below the highest one a table holds.
    std::string autoincremento;
    for (const DescrizioneTabella& t : tabelle())
        if (t.autoincremento())
            autoincremento += (autoincremento.empty() ? "'" : ", '") + std::string(t.nome) + "'";
    return esegui_sql(db,
                      "DELETE FROM main.sqlite_sequence; INSERT INTO main.sqlite_sequence (name, "
                      "seq) SELECT name, seq FROM nuovo.sqlite_sequence WHERE typeof(seq) = "
                      "'integer' AND name IN (" +
                          autoincremento + ")",
                      errore);
}

// The prepared file attached as "nuovo" to `db`.
bool attacca(sqlite3* db, const FileDaRipristinare& file, std::string& errore) {
    const auto r = esegui_su(db, "ATTACH DATABASE ? AS nuovo", {Value(file.percorso().string())},
                             Fetch::nessuno);
    errore = r.errore;
    return r.ok;
}

// Copies the bytes of `da` into `a`: a damaged database, which the engine cannot read, is kept
// as it is.
bool copia_byte(const fs::path& da, FileTemporaneo& a) {
    const int fd = ::open(da.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::array<char, 1 << 16> blocco{};
    ssize_t letti;
    while ((letti = ::read(fd, blocco.data(), blocco.size())) > 0)
        if (!a.scrivi({blocco.data(), static_cast<std::size_t>(letti)})) break;
    ::close(fd);
    return letti == 0 && a.stato().ok;
}

bool guasto(sqlite3* db) {
    const int codice = sqlite3_errcode(db);
    return codice == SQLITE_NOTADB || codice == SQLITE_CORRUPT;
}

// The safety copy kept, once the restore has committed; the restore's outcome, with the copy's
// path.
Esito tieni_la_copia(FileTemporaneo& sicurezza) {
    if (const EsitoScrittura tenuta = sicurezza.conferma(); !tenuta.ok)
        return {false, "Il database è stato ripristinato, ma la copia di quello di prima non si è "
                       "potuta salvare: " +
                           tenuta.errore};
    std::error_code ec;
    return {true, fs::absolute(COPIA_PRIMA_DEL_RIPRISTINO, ec).string()};
}

// The database is missing or damaged: nobody can be using it. A new file of the program's layout
// with the rows takes its place; its bytes, if any, are kept as they are.
Esito sostituisci_file(const fs::path& reale, const FileDaRipristinare& file) {
    FileTemporaneo nuovo(reale);
    if (!nuovo.stato().ok) return {false, NON_RIUSCITO + nuovo.stato().errore};
    {
        std::string errore;
        const Connessione db = apri_connessione(nuovo.percorso(), SQLITE_OPEN_READWRITE, errore);
        if (!db || !esegui_sql(db.get(), "BEGIN", errore)) return {false, NON_RIUSCITO + errore};
        const auto creato = crea_schema(esecutore_su(db.get()), Motore::file);
        if (creato || !attacca(db.get(), file, errore) || !copia_righe(db.get(), file, errore) ||
            !esegui_sql(db.get(), "COMMIT", errore))
            return {false, NON_RIUSCITO + creato.value_or(errore)};
    }
    std::error_code ec;
    const bool presente = fs::exists(reale, ec);
    FileTemporaneo sicurezza(COPIA_PRIMA_DEL_RIPRISTINO);
    if (presente && !copia_byte(reale, sicurezza))
        return {false, SENZA_COPIA + sicurezza.stato().errore};
    // A journal left by the file being replaced must never be played back into the new one.
    for (const char* suffisso : {"-journal", "-wal", "-shm"})
        fs::remove(reale.string() + suffisso, ec);
    if (const EsitoScrittura messo = nuovo.conferma(); !messo.ok)
        return {false, NON_RIUSCITO + messo.errore};
    if (!presente) return {true, {}};
    return tieni_la_copia(sicurezza);
}

struct EsitoSulFile {
    Esito esito;
    // The database is not one the program can change row by row (damaged, or a newer
    // program's): the file is replaced instead.
    bool da_sostituire = false;
};

// The database is usable: under its write lock, from the safety copy to the commit, the rows of
// the file replace its own. Another process that writes meanwhile waits for the lock or fails:
// its write lands either in the safety copy or after the restore, never in between. The safety
// copy is taken through the engine by a reader of its own, so that a database in WAL mode that
// another program holds open is copied with every committed row.
EsitoSulFile ripristina_sotto_blocco(const FileDaRipristinare& file) {
    std::string errore;
    const Connessione db = apri_connessione(DATABASE_NAME, SQLITE_OPEN_READWRITE, errore);
    if (!db) return {{false, NON_RIUSCITO + errore}, true};
    if (!attacca(db.get(), file, errore) || !esegui_sql(db.get(), "BEGIN IMMEDIATE", errore)) {
        if (sqlite3_errcode(db.get()) == SQLITE_BUSY) return {{false, DATABASE_OCCUPATO}};
        return {{false, NON_RIUSCITO + errore}, guasto(db.get())};
    }
    // A damaged database is no reason to refuse a restore: the restore is what mends it. One of
    // a newer program's layout is replaced whole, so that it takes the restored file's version.
    const LetturaVersione versione = leggi_versione(esecutore_su(db.get()), Motore::file);
    if (danno_del_database(db.get()) || !versione.versione ||
        versione_non_utilizzabile(*versione.versione)) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return {{false, {}}, true};
    }
    FileTemporaneo sicurezza(COPIA_PRIMA_DEL_RIPRISTINO);
    if (const Esito copiata = copia_in(DATABASE_NAME, sicurezza, COPIA_PRIMA_DEL_RIPRISTINO);
        !copiata.ok) {
        const bool danneggiato = copiata.testo == sqlite3_errstr(SQLITE_CORRUPT) ||
                                 copiata.testo == sqlite3_errstr(SQLITE_NOTADB);
        return {{false, SENZA_COPIA + copiata.testo}, danneggiato};
    }
    if (!copia_righe(db.get(), file, errore) || !esegui_sql(db.get(), "COMMIT", errore)) {
        const bool danneggiato = guasto(db.get());
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return {{false, NON_RIUSCITO + errore}, danneggiato};
    }
    // Only now is the previous safety copy replaced: a restore refused part-way kept it.
    return {tieni_la_copia(sicurezza)};
}

Esito ripristina_sul_file(const FileDaRipristinare& file) {
    const fs::path reale = file_reale(DATABASE_NAME);
    std::error_code ec;
    if (!fs::exists(reale, ec)) return sostituisci_file(reale, file);
    const EsitoSulFile sotto_blocco = ripristina_sotto_blocco(file);
    return sotto_blocco.da_sostituire ? sostituisci_file(reale, file) : sotto_blocco.esito;
}

// On the server: in one transaction under the lock every PC's writes wait for, the server's
// content kept as the safety copy and every row replaced. A write of another PC lands either in
// the safety copy or after the restore.
Esito ripristina_sul_server(const FileDaRipristinare& file) {
    FileTemporaneo sicurezza(COPIA_PRIMA_DEL_RIPRISTINO);
    Transazione insieme;
    if (const Esito copiata = copia_server_in_file(_execute_query, sicurezza); !copiata.ok)
        return {false, SENZA_COPIA + copiata.testo};
    if (const Esito copiato = copia_file_nel_server(_execute_query, file); !copiato.ok)
        return {false, NON_RIUSCITO + copiato.testo};
    if (!insieme.conferma()) return {false, NON_RIUSCITO + ultimo_errore_database()};
    return tieni_la_copia(sicurezza);
}

// The quotes (id and creation time: an id may be given again) and the invoices (ids never given
// twice) of a database, each with its creation time.
struct Documenti {
    std::map<std::pair<std::string, std::string>, std::string> preventivi;
    std::map<std::string, std::string> fatture;

    std::string ultimo() const {
        std::string u;
        for (const auto& [k, quando] : preventivi)
            u = std::max(u, quando);
        for (const auto& [k, quando] : fatture)
            u = std::max(u, quando);
        return u;
    }
};

std::optional<Documenti> documenti(const Esecutore& esegui) {
    const auto preventivi = esegui("SELECT id, data_creazione FROM preventivi", {}, Fetch::tutti);
    const auto fatture = esegui("SELECT id, creata_il FROM fatture", {}, Fetch::tutti);
    if (!preventivi.ok || !fatture.ok) return std::nullopt;
    Documenti d;
    for (const Row& r : preventivi.righe)
        d.preventivi.emplace(std::pair{r.testo("id"), r.testo("data_creazione")},
                             r.testo("data_creazione"));
    for (const Row& r : fatture.righe)
        d.fatture.emplace(r.testo("id"), r.testo("creata_il"));
    return d;
}

// How many of `attuali` the file lacks, and the earliest creation time among them.
template <typename Chiave>
std::pair<std::int64_t, std::string> mancanti(const std::map<Chiave, std::string>& attuali,
                                              const std::map<Chiave, std::string>& nel_file) {
    std::int64_t n = 0;
    std::string primo;
    for (const auto& [k, quando] : attuali)
        if (!nel_file.count(k)) {
            primo = n++ == 0 ? quando : std::min(primo, quando);
        }
    return {n, primo};
}

} // namespace

Preparazione prepara_ripristino(const fs::path& scelto) {
    // The copy lies beside the file it is restored into, in the same file system.
    const fs::path destinazione =
        sul_server() ? fs::path(DATABASE_NAME) : file_reale(DATABASE_NAME);
    // What a restore killed part-way left: its copy of the chosen file and its safety copy.
    const fs::path cartella = destinazione.has_parent_path() ? destinazione.parent_path() : ".";
    rimuovi_temporanei_abbandonati(cartella, destinazione.filename().string());
    rimuovi_temporanei_abbandonati(".", COPIA_PRIMA_DEL_RIPRISTINO);
    return prepara_file_da_ripristinare(scelto, destinazione, motore_in_uso(), false);
}

std::string cosa_si_perde(const FileDaRipristinare& file) {
    std::string errore;
    const Connessione db = apri_connessione(file.percorso(), SQLITE_OPEN_READONLY, errore);
    if (!db) return {};
    const auto attuali = documenti(_execute_query);
    const auto nel_file = documenti(esecutore_su(db.get()));
    if (!attuali || !nel_file) return {};
    const auto [fatture, prima_fattura] = mancanti(attuali->fatture, nel_file->fatture);
    const auto [preventivi, primo_preventivo] = mancanti(attuali->preventivi, nel_file->preventivi);
    if (fatture + preventivi == 0) return {};
    std::string frase;
    if (fatture > 0)
        frase = fatture == 1 ? "La fattura" : "Le " + formatta_intero(fatture) + " fatture";
    if (preventivi > 0)
        frase += (frase.empty() ? (preventivi == 1 ? "Il" : "I")
                                : (preventivi == 1 ? " e il" : " e i")) +
                 (preventivi == 1 ? std::string(" preventivo")
                                  : " " + formatta_intero(preventivi) + " preventivi");
    const bool uno = fatture + preventivi == 1;
    const bool femminile = preventivi == 0;
    // "Saved after" the file's newest record only when every one of them is newer than it.
    const std::string ultimo_nel_file = nel_file->ultimo();
    const std::string primo_perso = fatture == 0      ? primo_preventivo
                                    : preventivi == 0 ? prima_fattura
                                                      : std::min(prima_fattura, primo_preventivo);
    const auto giorno = giorno_locale_di_utc(ultimo_nel_file);
    if (giorno && primo_perso > ultimo_nel_file)
        frase += std::string(uno ? (femminile ? " salvata" : " salvato")
                                 : (femminile ? " salvate" : " salvati")) +
                 " dopo il " + formatta_giorno(*giorno);
    else
        frase += uno ? " che non è nel file scelto" : " che non sono nel file scelto";
    return frase + (uno ? " non ci sarà più: resta" : " non ci saranno più: restano") +
           " nella copia di sicurezza.";
}

Esito ripristina(const FileDaRipristinare& file) {
    const Esito esito = sul_server() ? ripristina_sul_server(file) : ripristina_sul_file(file);
    if (!esito.ok) return esito;
    aggiorna_database(Revisione::completa);
    return esito;
}

Esito ripristina_backup(const fs::path& scelto) {
    const Preparazione preparato = prepara_ripristino(scelto);
    if (!preparato.file) return {false, preparato.rifiuto};
    return ripristina(*preparato.file);
}

} // namespace corvello
