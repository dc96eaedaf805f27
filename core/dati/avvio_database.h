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

// What a usable database gets that an older one or another program's may lack: its layout
// brought to the program's version in one transaction (all of it or nothing), the quotes'
// numbers (every quote checked when `completa`, otherwise only when the newest lack theirs),
// the fiscal rows of clients that are gone dropped. Why the layout could not be brought forward, or
// nothing.
enum class Revisione { rapida, completa };
std::optional<std::string> aggiorna_database(Revisione revisione = Revisione::rapida);

// The database examined and made ready: a missing or empty one gets the tables and the initial
// rows, a usable one what it lacks (see aggiorna_database), one that cannot be used (a newer
// program's among them) is left untouched.
DatabaseTrovato prepara_database();

} // namespace corvello
