// Backup and restore of the whole database file.
#include "database.h"
#include "file_atomico.h"
#include "schema.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sqlite3.h>
#include <system_error>

namespace corvello {

namespace fs = std::filesystem;

namespace {

struct ChiudiConnessione {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connessione = std::unique_ptr<sqlite3, ChiudiConnessione>;

std::string errore_di_sistema(int e, const fs::path& p) {
    return "[Errno " + std::to_string(e) + "] " + std::strerror(e) + ": '" + p.string() + "'";
}

Connessione apri(const fs::path& percorso, int flag, std::string& errore) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(percorso.c_str(), &db, flag, nullptr);
    Connessione c(db);
    if (rc != SQLITE_OK) {
        errore = c ? sqlite3_errmsg(c.get()) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(c.get(), 5000);
    return c;
}

// A consistent copy of the database at `sorgente` through the engine's online backup, written
// beside `destinazione` and renamed over it only when complete.
Esito copia_consistente(const fs::path& sorgente, const fs::path& destinazione) {
    std::error_code ec;
    if (!fs::exists(sorgente, ec)) return {false, errore_di_sistema(ENOENT, sorgente)};
    std::string errore;
    Connessione da = apri(sorgente, SQLITE_OPEN_READONLY, errore);
    if (!da) return {false, errore};

    FileTemporaneo tmp(destinazione);
    if (!tmp.stato().ok) return {false, tmp.stato().errore};
    {
        Connessione a = apri(tmp.percorso(), SQLITE_OPEN_READWRITE, errore);
        if (!a) return {false, errore};
        // A copy that fails is thrown away whole, so it needs no rollback journal: without one,
        // a copy killed part-way leaves a single file behind, which the next backup clears.
        sqlite3_exec(a.get(), "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* copia = sqlite3_backup_init(a.get(), "main", da.get(), "main");
        if (!copia) return {false, sqlite3_errmsg(a.get())};
        int rc;
        while ((rc = sqlite3_backup_step(copia, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
        sqlite3_backup_finish(copia);
        // The engine's "disk I/O error" hides the cause (a full disk, a file too large): the
        // system's error names it.
        if (const int e = sqlite3_system_errno(a.get()); rc != SQLITE_DONE && e != 0)
            return {false, errore_di_sistema(e, destinazione) + " (scrittura)"};
        if (rc != SQLITE_DONE) return {false, sqlite3_errstr(rc)};
        if (sqlite3_errcode(a.get()) != SQLITE_OK) return {false, sqlite3_errmsg(a.get())};
    }
    const EsitoScrittura scritto = tmp.conferma();
    if (!scritto.ok) return {false, scritto.errore};
    return {true, destinazione.filename().string()};
}

std::string timbro(std::chrono::system_clock::time_point adesso) {
    const std::time_t t = std::chrono::system_clock::to_time_t(adesso);
    std::tm locale{};
    localtime_r(&t, &locale);
    std::array<char, 32> buf{};
    std::strftime(buf.data(), buf.size(), "%Y%m%d_%H%M%S", &locale);
    return buf.data();
}

// Why the chosen file cannot replace the database, or nothing when it can.
std::optional<std::string> motivo_di_rifiuto(const fs::path& scelto) {
    std::error_code ec;
    if (!fs::is_regular_file(scelto, ec))
        return "Il file scelto non esiste o non è un file: " + scelto.string();
    if (fs::exists(DATABASE_NAME, ec) && fs::equivalent(scelto, DATABASE_NAME, ec))
        return "Il file scelto è il database in uso: scegli un file di backup.";

    std::array<char, 16> intestazione{};
    std::ifstream in(scelto, std::ios::binary);
    in.read(intestazione.data(), intestazione.size());
    if (!in || std::memcmp(intestazione.data(), "SQLite format 3\0", 16) != 0)
        return "Il file scelto non è un database SQLite valido.";

    std::string errore;
    Connessione db = apri(scelto, SQLITE_OPEN_READONLY, errore);
    if (!db) return "Il file scelto non si può aprire come database: " + errore;

    sqlite3_stmt* st = nullptr;
    std::string integrita = "ok";
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        integrita = testo ? testo : "";
    } else {
        integrita = sqlite3_errmsg(db.get());
    }
    sqlite3_finalize(st);
    if (integrita != "ok")
        return "Il file scelto è danneggiato (controllo di integrità fallito: " + integrita + ").";

    std::string mancanti;
    for (const auto& tabella : schema()) {
        st = nullptr;
        bool presente = false;
        if (sqlite3_prepare_v2(db.get(),
                               "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                               &st, nullptr) == SQLITE_OK) {
            const auto nome = nome_tabella(tabella.tabella);
            sqlite3_bind_text(st, 1, nome.data(), static_cast<int>(nome.size()), SQLITE_STATIC);
            presente = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
        if (!presente)
            mancanti += (mancanti.empty() ? "" : ", ") + std::string(nome_tabella(tabella.tabella));
    }
    if (!mancanti.empty())
        return "Il file scelto non è un backup di questo programma: mancano le tabelle " +
               mancanti + ".";
    return std::nullopt;
}

} // namespace

Esito esegui_backup(std::chrono::system_clock::time_point adesso) {
    // A backup killed part-way leaves its temporary copy: each backup clears those before it,
    // so that they never pile up.
    rimuovi_temporanei_abbandonati(".", "backup_trasporti_*.db");
    return copia_consistente(DATABASE_NAME, "backup_trasporti_" + timbro(adesso) + ".db");
}

Esito esegui_backup() {
    return esegui_backup(std::chrono::system_clock::now());
}

Esito ripristina_backup(const fs::path& file_path) {
    if (auto motivo = motivo_di_rifiuto(file_path)) return {false, *motivo};

    std::error_code ec;
    if (fs::exists(DATABASE_NAME, ec)) {
        const Esito sicurezza = copia_consistente(DATABASE_NAME, COPIA_PRIMA_DEL_RIPRISTINO);
        if (!sicurezza.ok)
            return {false,
                    "Impossibile salvare una copia del database attuale: " + sicurezza.testo};
    }
    // A journal left by the database being replaced must never be played back into the new one.
    for (const char* suffisso : {"-journal", "-wal", "-shm"})
        fs::remove(std::string(DATABASE_NAME) + suffisso, ec);
    const Esito copia = copia_consistente(file_path, DATABASE_NAME);
    if (!copia.ok) return copia;
    return {true, "Ripristino completato"};
}

} // namespace corvello
