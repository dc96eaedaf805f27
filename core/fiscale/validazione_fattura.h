// The invoice file checked against the schema compiled into the program, before anything is
// handed on or written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvello {

// Nothing when `xml` is an invoice the schema accepts; otherwise, in Italian, the element
// where it fails (its path below the header or the body, "CessionarioCommittente/Sede/CAP")
// and the validator's own message. The schema is compiled once, at the first call, from any
// thread.
std::optional<std::string> errore_schema_fattura(std::string_view xml);

} // namespace corvello
