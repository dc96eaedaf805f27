// What a record's typed value must be for both engines to store it the same: a text without the
// null character and valid as UTF-8, and a unique text short enough for the server to index.
// Checked before the statement, so that the refusal names the field.
#pragma once

#include "dati/schema.h"
#include "dati/valore.h"

#include <cstddef>
#include <optional>
#include <string>

namespace corvello {

// The characters a unique text (a client's, a vehicle's, a route's name) may have: at four bytes
// each, still within what the server's index takes.
inline constexpr std::size_t LUNGHEZZA_MASSIMA_NOME = 500;

// How many characters the column takes, when it has a limit.
std::optional<std::size_t> lunghezza_massima(const Colonna& colonna);

// Why `valore` cannot be stored in `colonna`, naming it; nothing when it can.
std::optional<std::string> valore_non_salvabile(const Colonna& colonna, const Value& valore);

} // namespace corvello
