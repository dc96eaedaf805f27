/*
 * Wraps the SQLite C API for the data layer. esegui_su prepares a statement, binds each Value with
 * lega_valore, and builds each Row with valore_colonna, which reads text through testo_colonna.
 * esecutore_su hands that function to callers as an Esecutore. Connessione and Statement own their
 * handles, so every early return closes or finalizes them.
 */
#include "dati/connessione.h"

#include "testo/utf8.h"

namespace corvello {

// sqlite3_open_v2 can return a handle even when it fails, so the handle is wrapped first and
// closed on the error return. The handle's own message is preferred; sqlite3_errstr of the code is
// used only when no handle came back.
Connessione apri_connessione(const std::filesystem::path& percorso, int flag, std::string& errore) {
    sqlite3* grezzo = nullptr;
    const int rc = sqlite3_open_v2(percorso.c_str(), &grezzo, flag, nullptr);
    Connessione db(grezzo);
    if (rc != SQLITE_OK) {
        errore = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        return nullptr;
    }
    // Set before anything runs, so every statement on this handle waits up to ATTESA_LOCK_MS (5000
    // ms) for another process's lock before it reports busy.
    sqlite3_busy_timeout(db.get(), ATTESA_LOCK_MS);
    // The program's own schema has no triggers or views and calls no function from it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    return db;
}

// The text pointer is fetched before the byte count, so the count is the length of that same text.
// A null pointer, as for a NULL column, is replaced by an empty literal. The view lasts only until
// the next step.
std::string_view byte_testo_colonna(sqlite3_stmt* st, int colonna) {
    const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(st, colonna));
    const int n = sqlite3_column_bytes(st, colonna);
    return {testo ? testo : "", static_cast<std::size_t>(n)};
}

std::string testo_colonna(sqlite3_stmt* st, int colonna) {
    const std::string_view byte = byte_testo_colonna(st, colonna);
    return utf8_valido(byte) ? std::string(byte) : utf8_riparato(byte);
}

// No callback is passed, so any rows are discarded. sqlite3_exec stops at the first statement that
// fails, and the statements before it stay run.
bool esegui_sql(sqlite3* db, const std::string& sql, std::string& errore) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    errore = sqlite3_errmsg(db);
    return false;
}

// A schema name cannot be bound, so it is spliced into the text, while the table name is bound. A
// prepare that fails, such as one on an unknown schema, reads as the table being absent.
bool tabella_presente(sqlite3* db, const char* schema_db, std::string_view tabella) {
    const std::string sql = std::string("SELECT 1 FROM ") + schema_db +
                            ".sqlite_master WHERE type = 'table' AND name = ?";
    sqlite3_stmt* grezzo = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &grezzo, nullptr) != SQLITE_OK) return false;
    const Statement st(grezzo);
    sqlite3_bind_text(st.get(), 1, tabella.data(), static_cast<int>(tabella.size()), SQLITE_STATIC);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

RisultatoQuery esegui_su(sqlite3* db, std::string_view query, const std::vector<Value>& params,
                         Fetch fetch) {
    RisultatoQuery risultato;
    sqlite3_stmt* st_grezzo = nullptr;
    if (sqlite3_prepare_v2(db, query.data(), static_cast<int>(query.size()), &st_grezzo, nullptr) !=
        SQLITE_OK) {
        risultato.errore = sqlite3_errmsg(db);
        return risultato;
    }
    Statement st(st_grezzo);
    if (!st) {
        risultato.errore = "empty statement";
        return risultato;
    }
    // Placeholders count from 1, so params[i] binds to position i + 1. Passing more values than
    // placeholders makes the bind fail.
    for (std::size_t i = 0; i < params.size(); ++i)
        if (lega_valore(st.get(), static_cast<int>(i) + 1, params[i]) != SQLITE_OK) {
            risultato.errore = sqlite3_errmsg(db);
            return risultato;
        }

    const int colonne = sqlite3_column_count(st.get());
    // The names once per statement, shared by all its rows: a long register is read without
    // a name allocated per row.
    auto nomi = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < colonne; ++i)
        nomi->emplace_back(sqlite3_column_name(st.get(), i));
    // The check runs once per statement, on names only. With a duplicate, as in SELECT a.id, b.id,
    // which gives two columns named id, rows are built by name instead of sharing the vector.
    bool distinti = true;
    for (std::size_t i = 0; i < nomi->size() && distinti; ++i)
        for (std::size_t j = i + 1; j < nomi->size() && distinti; ++j)
            distinti = (*nomi)[i] != (*nomi)[j];
    int passo;
    // A statement that returns its row (INSERT … RETURNING id) gives the id it returned, or none
    // when a trigger dropped the row: the connection's last id would be another row's.
    std::optional<Value> restituito;
    // Fetch::nessuno still steps through every row so that the statement completes, keeping only
    // the first column of the first row.
    while ((passo = sqlite3_step(st.get())) == SQLITE_ROW) {
        if (fetch == Fetch::nessuno) {
            if (!restituito) restituito = valore_colonna(st.get(), 0);
            continue;
        }
        Row riga;
        if (distinti) {
            std::vector<Value> valori;
            valori.reserve(nomi->size());
            for (int i = 0; i < colonne; ++i)
                valori.push_back(valore_colonna(st.get(), i));
            riga = Row(nomi, std::move(valori));
        } else {
            // A name repeated in the result keeps its first place and its last value.
            for (int i = 0; i < colonne; ++i)
                riga.set((*nomi)[static_cast<std::size_t>(i)], valore_colonna(st.get(), i));
        }
        risultato.righe.push_back(std::move(riga));
        if (fetch == Fetch::uno) break;
    }
    // After the break for Fetch::uno, passo is SQLITE_ROW and counts as success. Any other code
    // drops the rows read so far.
    if (passo != SQLITE_ROW && passo != SQLITE_DONE) {
        risultato.errore = sqlite3_errmsg(db);
        risultato.righe.clear();
        return risultato;
    }
    // With no result columns, the connection's last rowid is taken. With columns, only an integer
    // first value counts, so a RETURNING of a text key leaves ultimo_id unset.
    if (fetch == Fetch::nessuno) {
        if (colonne == 0)
            risultato.ultimo_id = sqlite3_last_insert_rowid(db);
        else if (restituito && restituito->e_intero())
            risultato.ultimo_id = restituito->intero();
        risultato.modificate = sqlite3_changes64(db);
    }
    risultato.ok = true;
    return risultato;
}

// The lambda holds the raw handle, so the Esecutore must not outlive the Connessione it came from.
Esecutore esecutore_su(sqlite3* db) {
    return [db](std::string_view query, const std::vector<Value>& params, Fetch fetch) {
        return esegui_su(db, query, params, fetch);
    };
}

// The default branch is SQLITE_BLOB. A zero-length blob gives a null pointer, which becomes an
// empty Blob.
Value valore_colonna(sqlite3_stmt* st, int colonna) {
    switch (sqlite3_column_type(st, colonna)) {
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, colonna)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(st, colonna));
    case SQLITE_NULL:
        return Value();
    case SQLITE_TEXT:
        return Value(testo_colonna(st, colonna));
    default: {
        const auto* dati = static_cast<const char*>(sqlite3_column_blob(st, colonna));
        const int n = sqlite3_column_bytes(st, colonna);
        return Value(Blob{std::string(dati ? dati : "", static_cast<std::size_t>(n))});
    }
    }
}

// With SQLITE_TRANSIENT, SQLite copies text and bytes, so the Value may go away before the step. A
// Value of none of the four kinds binds as NULL.
int lega_valore(sqlite3_stmt* st, int posizione, const Value& v) {
    if (v.e_intero()) return sqlite3_bind_int64(st, posizione, v.intero());
    if (v.e_reale()) return sqlite3_bind_double(st, posizione, v.reale());
    if (v.e_testo())
        return sqlite3_bind_text(st, posizione, v.testo().data(),
                                 static_cast<int>(v.testo().size()), SQLITE_TRANSIENT);
    if (v.e_blob())
        return sqlite3_bind_blob64(st, posizione, v.blob().byte.data(), v.blob().byte.size(),
                                   SQLITE_TRANSIENT);
    return sqlite3_bind_null(st, posizione);
}

} // namespace corvello
