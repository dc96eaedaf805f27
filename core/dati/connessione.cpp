#include "dati/connessione.h"

namespace corvello {

Connessione apri_connessione(const std::filesystem::path& percorso, int flag, std::string& errore) {
    sqlite3* grezzo = nullptr;
    const int rc = sqlite3_open_v2(percorso.c_str(), &grezzo, flag, nullptr);
    Connessione db(grezzo);
    if (rc != SQLITE_OK) {
        errore = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(db.get(), ATTESA_LOCK_MS);
    // The program's own schema has no triggers or views and calls no function from it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    return db;
}

std::string testo_colonna(sqlite3_stmt* st, int colonna) {
    const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(st, colonna));
    const int n = sqlite3_column_bytes(st, colonna);
    return std::string(testo ? testo : "", static_cast<std::size_t>(n));
}

} // namespace corvello
