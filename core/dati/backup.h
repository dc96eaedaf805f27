// Backups: consistent copies of the whole database, checked page by page before they are called
// backups. A copy of a damaged database is kept under a name that says so, never counted as one.
#pragma once

#include "dati/esito.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace corvello {

struct EsitoBackup : Esito {
    // The database was damaged: the copy was kept as `nome_backup_danneggiato`, and `testo` says
    // what to do.
    bool danneggiato = false;
};

// A consistent copy of the database, "backup_trasporti_{YYYYmmdd_HHMMSS}.db" in the working
// directory; the stamp is `adesso` in local time. The temporary copies of earlier backups that
// were killed part-way are deleted first. Another process's lock is waited for as long as a
// statement waits; then the backup fails and leaves no file.
EsitoBackup esegui_backup(std::chrono::system_clock::time_point adesso);
EsitoBackup esegui_backup();
// The same consistent copy written as `destinazione`, whole or not at all, and checked; on
// success `testo` is `destinazione`. On the server, one snapshot of every table.
EsitoBackup scrivi_backup(const std::filesystem::path& destinazione);

// "backup_x.db" → "backup_x_danneggiato.db": a copy of a damaged database.
std::filesystem::path nome_backup_danneggiato(const std::filesystem::path& file);

// "YYYYmmdd_HHMMSS" in local time, the stamp of the backups' names.
std::string timbro_backup(std::chrono::system_clock::time_point adesso);

} // namespace corvello
