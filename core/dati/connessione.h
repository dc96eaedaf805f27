// A connection to a database file, opened the way every connection of the program is opened:
// with a bounded wait for another process's lock, and a defensive configuration under which a
// file's own schema (triggers, views, functions in it) cannot run anything inside the
// program's statements, whatever file was put in place of the database.
#pragma once

#include "dati/database.h"
#include "dati/valore.h"

#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace corvello {

// How long a statement, a backup or a restore waits for another process's lock.
inline constexpr int ATTESA_LOCK_MS = 5000;

struct ChiudiConnessione {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connessione = std::unique_ptr<sqlite3, ChiudiConnessione>;

// Opens `percorso` with the `flag` of sqlite3_open_v2; nothing, with the reason in `errore`,
// when it cannot.
Connessione apri_connessione(const std::filesystem::path& percorso, int flag, std::string& errore);

// The text of a TEXT value as UTF-8, whatever the file's encoding; bytes that are not UTF-8 (a
// file written elsewhere) are shown replaced, so that no later step meets them.
std::string testo_colonna(sqlite3_stmt* st, int colonna);
// Its bytes as stored, for the checks that report text that is not UTF-8.
std::string_view byte_testo_colonna(sqlite3_stmt* st, int colonna);

struct FinalizzaStatement {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizzaStatement>;

// Runs `sql` (one or more statements without values); the engine's message in `errore` when
// it fails.
bool esegui_sql(sqlite3* db, const std::string& sql, std::string& errore);

// Whether the database `schema_db` ("main", or an attached one's name) of `db` has the table.
bool tabella_presente(sqlite3* db, const char* schema_db, std::string_view tabella);

// Runs one statement on `db` with `params` bound to its "?" placeholders; a failure carries the
// engine's message. Nothing is printed.
RisultatoQuery esegui_su(sqlite3* db, std::string_view query, const std::vector<Value>& params,
                         Fetch fetch);
// The statements of `db` as an Esecutore.
Esecutore esecutore_su(sqlite3* db);

// A column of the current row in its storage class.
Value valore_colonna(sqlite3_stmt* st, int colonna);
// Binds `valore` to the parameter at `posizione` (from 1); the engine's result code.
int lega_valore(sqlite3_stmt* st, int posizione, const Value& valore);

} // namespace corvello
