// The outcome of an operation that can fail at the boundary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvello {

// On success `testo` holds a file name or a confirmation, on failure the error's description.
struct Esito {
    bool ok = true;
    std::string testo;
    // A failed update found no row to change: the record was deleted meanwhile.
    bool record_mancante = false;
};

// The outcome of an insert: the new row's id, or the engine's reason for refusing the row. It
// reads like the id it may hold (`if (!add_…)`, `*add_…`).
struct Inserimento {
    std::optional<std::int64_t> id;
    std::string testo;

    explicit operator bool() const { return id.has_value(); }
    bool has_value() const { return id.has_value(); }
    std::int64_t operator*() const { return *id; }
    std::int64_t value() const { return id.value(); }
    operator std::optional<std::int64_t>() const { return id; }
    Esito esito() const { return {id.has_value(), testo}; }
    bool operator==(std::int64_t altro) const { return id == altro; }
    bool operator==(std::nullopt_t) const { return !id; }
    bool operator==(const std::optional<std::int64_t>& altro) const { return id == altro; }
};

// A refused write told one way everywhere: what did not happen, then the engine's own reason in
// brackets on a line of its own (left out when the engine gave none); a reason the program
// already explained, on lines of its own, follows as it is.
inline std::string spiega_rifiuto(std::string_view cosa, std::string_view motivo) {
    std::string testo(cosa);
    if (motivo.find('\n') != std::string_view::npos)
        testo.append("\n").append(motivo);
    else if (!motivo.empty())
        testo.append("\n(").append(motivo).append(")");
    return testo;
}

} // namespace corvello
