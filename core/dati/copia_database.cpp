#include "dati/copia_database.h"

#include "dati/connessione.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace corvello {

namespace fs = std::filesystem;

std::string errore_di_sistema(int e, const fs::path& p) {
    return "[Errno " + std::to_string(e) + "] " + std::strerror(e) + ": '" + p.string() + "'";
}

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
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return {false, DATABASE_OCCUPATO};
    // The engine's "database or disk is full" names neither the disk nor the file.
    if (rc == SQLITE_FULL) return {false, errore_di_sistema(ENOSPC, destinazione) + " (scrittura)"};
    // The engine's "disk I/O error" hides the cause (a full disk, a file too large): the
    // system's error names it.
    if (const int e = sqlite3_system_errno(a); rc != SQLITE_DONE && e != 0)
        return {false, errore_di_sistema(e, destinazione) + " (scrittura)"};
    if (rc != SQLITE_DONE) return {false, sqlite3_errstr(rc)};
    if (sqlite3_errcode(a) != SQLITE_OK) return {false, sqlite3_errmsg(a)};
    return {true, {}};
}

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

std::optional<std::string> danno_del_database(sqlite3* db, bool completo) {
    sqlite3_stmt* grezzo = nullptr;
    if (sqlite3_prepare_v2(db, completo ? "PRAGMA integrity_check" : "PRAGMA quick_check", -1,
                           &grezzo, nullptr) != SQLITE_OK)
        return std::string(sqlite3_errmsg(db));
    const Statement st(grezzo);
    std::string trovato;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const std::string riga = testo_colonna(st.get(), 0);
        if (riga == "ok") return std::nullopt;
        if (trovato.size() < 300) trovato.append(trovato.empty() ? "" : "; ").append(riga);
    }
    if (rc != SQLITE_DONE) return std::string(sqlite3_errmsg(db));
    return trovato.empty() ? std::string("nessuna risposta dal controllo") : trovato;
}

} // namespace corvello
