// The result of an operation that can fail at the program's boundary (store, files, mail).
#pragma once

#include <string>

namespace corvello {

// On success `testo` holds a file name or a confirmation, on failure the error's description.
struct Esito {
    bool ok = true;
    std::string testo;
};

} // namespace corvello
