// Consistent copies of a database file through the engine's online backup: what every backup,
// safety copy and chosen file is read with, so that a file in WAL mode or written meanwhile by
// another program is copied with every committed row.
#pragma once

#include "dati/esito.h"
#include "dati/file_atomico.h"

#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace corvello {

inline constexpr const char* DATABASE_OCCUPATO =
    "il database è in uso da un altro programma da più di 5 secondi: riprova quando l'altro "
    "programma ha finito";

// Copies the database open on `da` into the one open on `a`, waiting for another process's lock
// no longer than a statement does; `destinazione` names the copy in messages.
Esito copia_pagine(sqlite3* da, sqlite3* a, const std::filesystem::path& destinazione);

// A consistent copy of the database at `sorgente` written into the temporary file `tmp`, which
// stands for `destinazione` in messages. Nothing is committed.
Esito copia_in(const std::filesystem::path& sorgente, const FileTemporaneo& tmp,
               const std::filesystem::path& destinazione);

// The engine's check of every page of the file open on `db` (`PRAGMA quick_check`, or
// `integrity_check` when `completo`): nothing when it is whole, else what it found.
std::optional<std::string> danno_del_database(sqlite3* db, bool completo = false);

// "[Errno 28] No space left on device: 'file'".
std::string errore_di_sistema(int e, const std::filesystem::path& p);

} // namespace corvello
