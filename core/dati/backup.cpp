// Backup and restore of the whole database file.
#include "dati/avvio_database.h"
#include "dati/backup_server.h"
#include "dati/connessione.h"
#include "dati/controllo_schema.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/file_atomico.h"
#include "dati/schema.h"
#include "dati/tabelle_proprie.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace corvello {

namespace fs = std::filesystem;

namespace {

constexpr const char* OCCUPATO = "il database è in uso da un altro programma da più di 5 secondi: "
                                 "riprova quando l'altro programma ha finito";

std::string errore_di_sistema(int e, const fs::path& p) {
    return "[Errno " + std::to_string(e) + "] " + std::strerror(e) + ": '" + p.string() + "'";
}

// A file descriptor closed with its owner.
class Descrittore {
public:
    explicit Descrittore(int fd) : fd_(fd) {}
    ~Descrittore() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descrittore(const Descrittore&) = delete;
    Descrittore& operator=(const Descrittore&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Copies the database open on `da` into the one open on `a` through the engine's online backup,
// waiting for another process's lock no longer than a statement does.
Esito copia_pagine(sqlite3* da, sqlite3* a, const fs::path& destinazione) {
    sqlite3_backup* copia = sqlite3_backup_init(a, "main", da, "main");
    if (!copia) return {false, sqlite3_errmsg(a)};
    const auto limite =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ATTESA_LOCK_MS);
    int rc;
    while (((rc = sqlite3_backup_step(copia, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) &&
           std::chrono::steady_clock::now() < limite)
        sqlite3_sleep(50);
    sqlite3_backup_finish(copia);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return {false, OCCUPATO};
    // The engine's "disk I/O error" hides the cause (a full disk, a file too large): the
    // system's error names it.
    if (const int e = sqlite3_system_errno(a); rc != SQLITE_DONE && e != 0)
        return {false, errore_di_sistema(e, destinazione) + " (scrittura)"};
    if (rc != SQLITE_DONE) return {false, sqlite3_errstr(rc)};
    if (sqlite3_errcode(a) != SQLITE_OK) return {false, sqlite3_errmsg(a)};
    return {true, {}};
}

// A consistent copy of the database at `sorgente` written into the temporary file `tmp`, which
// stands for `destinazione` in messages.
Esito copia_in(const fs::path& sorgente, const FileTemporaneo& tmp, const fs::path& destinazione) {
    std::error_code ec;
    if (!fs::exists(sorgente, ec)) return {false, errore_di_sistema(ENOENT, sorgente)};
    if (!tmp.stato().ok) return {false, tmp.stato().errore};
    std::string errore;
    const Connessione da = apri_connessione(sorgente, SQLITE_OPEN_READONLY, errore);
    if (!da) return {false, errore};
    const Connessione a = apri_connessione(tmp.percorso(), SQLITE_OPEN_READWRITE, errore);
    if (!a) return {false, errore};
    // A copy that fails is thrown away whole, so its journal needs no file: a copy killed
    // part-way leaves a single file behind, which the next backup or start clears.
    sqlite3_exec(a.get(), "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    return copia_pagine(da.get(), a.get(), destinazione);
}

} // namespace

std::string timbro_backup(std::chrono::system_clock::time_point adesso) {
    const std::time_t t = std::chrono::system_clock::to_time_t(adesso);
    std::tm locale{};
    localtime_r(&t, &locale);
    std::array<char, 32> buf{};
    std::strftime(buf.data(), buf.size(), "%Y%m%d_%H%M%S", &locale);
    return buf.data();
}

namespace {

bool intestazione_sqlite(const fs::path& file) {
    std::array<char, 16> intestazione{};
    std::ifstream in(file, std::ios::binary);
    in.read(intestazione.data(), intestazione.size());
    return in && std::memcmp(intestazione.data(), "SQLite format 3\0", 16) == 0;
}

// Why the chosen file cannot be read as a backup, or nothing when it can.
std::optional<std::string> motivo_di_rifiuto(const fs::path& scelto, bool database_in_uso_ammesso) {
    std::error_code ec;
    if (!fs::is_regular_file(scelto, ec))
        return "Il file scelto non esiste o non è un file: " + scelto.string();
    if (!database_in_uso_ammesso && fs::exists(DATABASE_NAME, ec) &&
        fs::equivalent(scelto, DATABASE_NAME, ec))
        return "Il file scelto è il database in uso: scegli un file di backup.";
    if (!intestazione_sqlite(scelto)) return "Il file scelto non è un database SQLite valido.";
    return std::nullopt;
}

// Why the copy taken of the chosen file cannot become the database, or nothing.
std::optional<std::string> motivo_di_rifiuto_copia(const fs::path& copia) {
    std::string errore;
    const Connessione db = apri_connessione(copia, SQLITE_OPEN_READONLY, errore);
    if (!db) return "Il file scelto non si può aprire come database: " + errore;
    sqlite3_stmt* st = nullptr;
    std::string integrita = "ok";
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        integrita = testo_colonna(st, 0);
    else
        integrita = sqlite3_errmsg(db.get());
    sqlite3_finalize(st);
    if (integrita != "ok")
        return "Il file scelto è danneggiato (controllo di integrità fallito: " + integrita + ").";
    const auto problemi = problemi_schema(db.get(), Rigore::ripristino);
    if (!problemi.empty())
        return "Il file scelto non è un backup di questo programma: " + elenca_problemi(problemi) +
               ".";
    return std::nullopt;
}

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

// Makes the table in the database when it lacks it, then replaces its rows with those of the
// same table in the attached "nuovo", when that has it (the ten always do).
bool sostituisci_tabella(sqlite3* db, std::string_view tabella, std::string_view create_sql,
                         std::span<const std::string_view> nomi_colonne, std::string& errore) {
    const std::string nome(tabella), colonne = elenco_colonne(nomi_colonne);
    if (!tabella_presente(db, "main", nome) && !esegui_sql(db, std::string(create_sql), errore))
        return false;
    return !tabella_presente(db, "nuovo", nome) ||
           esegui_sql(db,
                      "DELETE FROM main." + nome + "; INSERT INTO main." + nome + " (" + colonne +
                          ") SELECT " + colonne + " FROM nuovo." + nome,
                      errore);
}

// Inside the open transaction of `db`, replaces every row of the database with the rows of
// the attached "nuovo", table by table; a table the database lacks is made first. The
// program's own tables go with the ten. A file from before them leaves the database's own rows,
// and the numbering after the restore keeps those of the quotes that are the same quote (id and
// creation time) in the file, drops the rest and numbers the quotes that have none.
bool sostituisci_righe(sqlite3* db, std::string& errore) {
    for (const auto& definizione : schema())
        if (!sostituisci_tabella(db, nome_tabella(definizione.tabella), definizione.create_sql,
                                 definizione.colonne, errore))
            return false;
    for (const TabellaPropria& propria : tabelle_proprie()) {
        if (propria.colonna_crescente.empty()) {
            if (!sostituisci_tabella(db, propria.nome, propria.create_sql, propria.colonne, errore))
                return false;
            continue;
        }
        const std::string nome(propria.nome), colonne = elenco_colonne(propria.colonne);
        if ((!tabella_presente(db, "main", nome) &&
             !esegui_sql(db, std::string(propria.create_sql), errore)) ||
            (tabella_presente(db, "nuovo", nome) &&
             !esegui_sql(db,
                         "INSERT INTO main." + nome + " (" + colonne + ") SELECT " + colonne +
                             " FROM nuovo." + nome + " WHERE true" +
                             al_conflitto_del_ripristino(propria, "MAX"),
                         errore)))
            return false;
    }
    // The counters of AUTOINCREMENT go with the rows they numbered.
    if (tabella_presente(db, "main", "sqlite_sequence") &&
        !esegui_sql(db, "DELETE FROM main.sqlite_sequence", errore))
        return false;
    if (tabella_presente(db, "nuovo", "sqlite_sequence") &&
        tabella_presente(db, "main", "sqlite_sequence") &&
        !esegui_sql(db, "INSERT INTO main.sqlite_sequence SELECT * FROM nuovo.sqlite_sequence",
                    errore))
        return false;
    return true;
}

// Copies the bytes of the file open on `da` into `a`.
bool copia_byte(int da, FileTemporaneo& a) {
    std::array<char, 1 << 16> blocco{};
    ssize_t letti;
    while ((letti = ::read(da, blocco.data(), blocco.size())) > 0)
        if (!a.scrivi({blocco.data(), static_cast<std::size_t>(letti)})) return false;
    return letti == 0;
}

// A damaged database is no reason to refuse a restore: the restore is what mends it.
bool danneggiato(sqlite3* db) {
    const int codice = sqlite3_errcode(db);
    return codice == SQLITE_NOTADB || codice == SQLITE_CORRUPT;
}

struct EsitoRipristino {
    Esito esito;
    bool danneggiato = false; // the engine cannot use the database: replace the file instead
};

// The database is usable: under its exclusive lock, from the safety copy to the last row
// written, its bytes go to the safety copy and the rows of `nuovo` replace its own. Another
// process that writes meanwhile waits for the lock or fails: its write lands either in the safety
// copy or after the restore, never in between.
EsitoRipristino ripristina_sotto_blocco(sqlite3* db, const fs::path& reale, const fs::path& nuovo) {
    std::string errore;
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS nuovo", -1, &st, nullptr);
    const std::string percorso_nuovo = nuovo.string();
    sqlite3_bind_text(st, 1, percorso_nuovo.c_str(), -1, SQLITE_TRANSIENT);
    const int attaccato = sqlite3_step(st);
    sqlite3_finalize(st);
    if (attaccato != SQLITE_DONE ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (sqlite3_errcode(db) == SQLITE_BUSY) return {{false, OCCUPATO}};
        return {{false, sqlite3_errmsg(db)}, danneggiato(db)};
    }
    // Closed only once the transaction has ended: closing any descriptor of the file drops the
    // process's locks on it.
    const Descrittore lettura(::open(reale.c_str(), O_RDONLY | O_CLOEXEC));
    const int errore_apertura = errno;
    FileTemporaneo sicurezza(COPIA_PRIMA_DEL_RIPRISTINO);
    const bool copiato = lettura.fd() >= 0 && copia_byte(lettura.fd(), sicurezza);
    const EsitoScrittura scritto = copiato ? sicurezza.conferma() : sicurezza.stato();
    if (!copiato || !scritto.ok) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        const std::string motivo =
            lettura.fd() < 0 ? errore_di_sistema(errore_apertura, reale) : scritto.errore;
        return {{false, "Impossibile salvare una copia del database attuale: " + motivo}};
    }
    if (!sostituisci_righe(db, errore) || !esegui_sql(db, "COMMIT", errore)) {
        const bool guasto = danneggiato(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return {{false, "Il ripristino non è riuscito, il database è rimasto com'era: " + errore},
                guasto};
    }
    return {{true, {}}};
}

// The database is missing or damaged: nobody can be using it. Its bytes, if any, are kept as
// they are, and the new file takes its place.
Esito sostituisci_file(const fs::path& reale, FileTemporaneo& nuovo) {
    std::error_code ec;
    if (fs::exists(reale, ec)) {
        const EsitoScrittura sicurezza = copia_file_atomica(reale, COPIA_PRIMA_DEL_RIPRISTINO);
        if (!sicurezza.ok)
            return {false,
                    "Impossibile salvare una copia del database attuale: " + sicurezza.errore};
    }
    // A journal left by the file being replaced must never be played back into the new one.
    for (const char* suffisso : {"-journal", "-wal", "-shm"})
        fs::remove(reale.string() + suffisso, ec);
    const EsitoScrittura messo = nuovo.conferma();
    if (!messo.ok) return {false, messo.errore};
    return {true, {}};
}

// On the server: the chosen file read and checked as on the file; then, in one transaction under
// the lock every PC's writes wait for, the server's content kept as the safety copy and every
// row replaced. A write of another PC lands either in the safety copy or after the restore.
Esito ripristina_sul_server(const fs::path& scelto) {
    // The chosen file is read first, so that choosing the safety copy undoes the last restore.
    FileTemporaneo copia(DATABASE_NAME);
    if (auto motivo = copia_da_ripristinare(scelto, copia, DATABASE_NAME, true))
        return {false, *motivo};
    const std::string non_riuscito =
        "Il ripristino non è riuscito, il database è rimasto com'era: ";
    {
        Transazione insieme;
        const Esito sicurezza = copia_server_in_file(_execute_query, COPIA_PRIMA_DEL_RIPRISTINO);
        if (!sicurezza.ok)
            return {false,
                    "Impossibile salvare una copia del database attuale: " + sicurezza.testo};
        const Esito copiato = copia_file_nel_server(_execute_query, copia.percorso());
        if (!copiato.ok) return {false, non_riuscito + copiato.testo};
        if (!insieme.conferma()) return {false, non_riuscito + ultimo_errore_database()};
    }
    aggiorna_database(Revisione::completa);
    std::error_code ec;
    return {true, fs::absolute(COPIA_PRIMA_DEL_RIPRISTINO, ec).string()};
}

} // namespace

std::optional<std::string> copia_da_ripristinare(const fs::path& scelto,
                                                 const FileTemporaneo& copia,
                                                 const fs::path& destinazione,
                                                 bool database_in_uso_ammesso) {
    if (auto motivo = motivo_di_rifiuto(scelto, database_in_uso_ammesso)) return motivo;
    if (const Esito letto = copia_in(scelto, copia, destinazione); !letto.ok)
        return "Il file scelto non si può leggere: " + letto.testo;
    return motivo_di_rifiuto_copia(copia.percorso());
}

Esito scrivi_backup(const fs::path& destinazione) {
    if (sul_server()) {
        // One snapshot of every table, whatever the other PCs write meanwhile.
        const LetturaCondivisa insieme;
        return copia_server_in_file(_execute_query, destinazione);
    }
    FileTemporaneo tmp(destinazione);
    if (const Esito copia = copia_in(DATABASE_NAME, tmp, destinazione); !copia.ok) return copia;
    const EsitoScrittura scritto = tmp.conferma();
    if (!scritto.ok) return {false, scritto.errore};
    return {true, destinazione.string()};
}

Esito esegui_backup(std::chrono::system_clock::time_point adesso) {
    // A backup killed part-way leaves its temporary copy: each backup clears those before it,
    // so that they never pile up.
    rimuovi_temporanei_abbandonati(".", "backup_trasporti_*.db");
    return scrivi_backup("backup_trasporti_" + timbro_backup(adesso) + ".db");
}

Esito esegui_backup() {
    return esegui_backup(std::chrono::system_clock::now());
}

Esito ripristina_backup(const fs::path& file_path) {
    if (sul_server()) return ripristina_sul_server(file_path);
    const fs::path reale = file_reale(DATABASE_NAME);

    // The chosen file is read first, whole, so that choosing the safety copy itself undoes the
    // last restore instead of copying the current database over it.
    FileTemporaneo nuovo(reale);
    if (auto motivo = copia_da_ripristinare(file_path, nuovo, reale, false))
        return {false, *motivo};

    std::error_code ec;
    const fs::path sicurezza = fs::absolute(COPIA_PRIMA_DEL_RIPRISTINO, ec);
    if (!fs::exists(reale, ec)) {
        const Esito messo = sostituisci_file(reale, nuovo);
        if (messo.ok) aggiorna_database(Revisione::completa);
        return messo.ok ? Esito{true, {}} : messo;
    }
    std::string errore;
    EsitoRipristino ripristino{{false, {}}, true};
    if (const Connessione db = apri_connessione(DATABASE_NAME, SQLITE_OPEN_READWRITE, errore))
        ripristino = ripristina_sotto_blocco(db.get(), reale, nuovo.percorso());
    const Esito esito = ripristino.danneggiato ? sostituisci_file(reale, nuovo) : ripristino.esito;
    if (!esito.ok) return esito;
    aggiorna_database(Revisione::completa);
    return {true, sicurezza.string()};
}

} // namespace corvello
