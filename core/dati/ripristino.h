// A restore: the rows of a chosen file, made ready (file_da_ripristinare.h), in place of the
// database's, as one state: every table the file's, the counters at the higher of the two values,
// the database's own state (its version, its last automatic backup) kept. The database's content
// before it is kept as a safety copy, written only once the restore has committed; until then the
// previous safety copy stays.
#pragma once

#include "dati/esito.h"
#include "dati/file_da_ripristinare.h"

#include <filesystem>
#include <string>

namespace corvello {

inline constexpr const char* COPIA_PRIMA_DEL_RIPRISTINO = "trasporti_be.db.prima_del_ripristino";

// The chosen file made ready for the engine in use.
Preparazione prepara_ripristino(const std::filesystem::path& scelto);

// What the database has that the file lacks, for the question before the restore: "Le 12 fatture
// e i 40 preventivi salvati dopo il 01/11/2026 non ci saranno più: restano nella copia di
// sicurezza."; empty when the file holds every quote and invoice of the database.
std::string cosa_si_perde(const FileDaRipristinare& file);

// Puts the file's rows in place of the database's. On the file, under the database's write lock
// from the safety copy to the commit (another program's write lands either in the safety copy or
// after the restore); a damaged or missing database is replaced by a new file of the program's
// layout holding the rows, a damaged one kept byte for byte; a database that is a link is
// restored into its target. On the server, in one transaction under the writers' lock. On
// success `testo` is the absolute path of the safety copy (empty when there was no database).
Esito ripristina(const FileDaRipristinare& file);

// prepara_ripristino and ripristina together.
Esito ripristina_backup(const std::filesystem::path& scelto);

} // namespace corvello
