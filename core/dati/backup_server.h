// Backup and restore when the data live on the server. A backup is the same database file a
// backup of the file gives, so that any backup restores on either; a restore loads such a file
// into the server.
#pragma once

#include "dati/database.h"
#include "dati/file_atomico.h"
#include "dati/file_da_ripristinare.h"

#include <filesystem>

namespace corvello {

// The server's tables, as `esegui` reads them inside the caller's transaction (one snapshot),
// written into `tmp` as a database file of the program's layout; `tmp` is left to the caller to
// commit.
Esito copia_server_in_file(const Esecutore& esegui, const FileTemporaneo& tmp);

// Inside the caller's write transaction, the rows of the prepared file `file` in place of the
// server's: every table it replaces, a counter kept at the higher of the two values, the server's
// numbering going on after the highest id.
Esito copia_file_nel_server(const Esecutore& esegui, const FileDaRipristinare& file);

} // namespace corvello
