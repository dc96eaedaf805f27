// The outcome of an operation that can fail at the boundary.
#pragma once

#include <string>

namespace corvello {

// On success `testo` holds a file name or a confirmation, on failure the error's description.
struct Esito {
    bool ok = true;
    std::string testo;
    // A failed update found no row to change: the record was deleted meanwhile.
    bool record_mancante = false;
};

} // namespace corvello
