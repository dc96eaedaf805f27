// Backup and restore when the data live on the server. A backup is the same database file a
// backup of the file gives, so that any backup restores on either; a restore loads such a file
// into the server.
#pragma once

#include "dati/database.h"
#include "dati/file_atomico.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace corvello {

// Runs one statement on the server: through the data store, or on a connection of its own.
using EsecutoreServer =
    std::function<RisultatoQuery(std::string_view, const std::vector<Value>&, Fetch)>;

// The server's tables, as `esegui` reads them inside the caller's transaction (one snapshot),
// written as a new database file at `destinazione`, whole or not at all.
Esito copia_server_in_file(const EsecutoreServer& esegui,
                           const std::filesystem::path& destinazione);

// Inside the caller's write transaction, the rows of the checked database file `file` in place
// of the server's: the ten tables and those of the program's own the file has (a counter keeps
// the higher of the two values), the server's numbering going on after the highest id.
Esito copia_file_nel_server(const EsecutoreServer& esegui, const std::filesystem::path& file);

// The program's tables made on the server where missing.
bool crea_tabelle_sul_server(const EsecutoreServer& esegui);

// The chosen file read into `copia` and checked as every restore checks it (a database of the
// program's, whole, nothing foreign in it); why it cannot be restored, or nothing. The database
// in use may be chosen when it is not the one being replaced (a move to the server).
// `destinazione` names the copy in messages.
std::optional<std::string> copia_da_ripristinare(const std::filesystem::path& scelto,
                                                 const FileTemporaneo& copia,
                                                 const std::filesystem::path& destinazione,
                                                 bool database_in_uso_ammesso);

// "YYYYmmdd_HHMMSS" in local time, the stamp of the backups' names.
std::string timbro_backup(std::chrono::system_clock::time_point adesso);

} // namespace corvello
