// What start-up finds under the database's name, before the program uses it.
#pragma once

#include <optional>
#include <string>

namespace corvello {

struct DatabaseTrovato {
    // Nothing is there, or an empty file (the engine's empty database): the tables and the
    // initial rows are to be made.
    bool da_creare = false;
    // Why the file there cannot be used, in Italian; the file is left as it is.
    std::optional<std::string> problema;
};

DatabaseTrovato esamina_database();

// What a usable file gets that an older one or another program's may lack: the indexes, the
// program's own tables, the quotes' numbers (every quote checked when `completa`, otherwise
// only when quotes were added from outside).
enum class Revisione { rapida, completa };
void aggiorna_database(Revisione revisione = Revisione::rapida);

// The file examined and made ready: a missing or empty one gets the tables and the initial rows,
// a usable one what it lacks (see aggiorna_database), one that cannot be used is left untouched.
DatabaseTrovato prepara_database();

} // namespace corvello
