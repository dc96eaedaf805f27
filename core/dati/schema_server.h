// The file's tables in the server's terms: the same columns in the same order, the same
// constraints and defaults, and the values read back in the storage classes the file gives.
#pragma once

#include <string>
#include <string_view>

namespace corvello {

// The creation statement of a table of the file (its own CREATE TABLE text) as the server takes
// it: an INTEGER column becomes NUMERIC (a whole number reads back as an integer, anything else as
// a real, as the file keeps them) and BIGINT for ids; REAL a double; TEXT and the creation
// instant text compared byte by byte (COLLATE "C"), the instant defaulting to the same UTC
// "YYYY-MM-DD HH:MM:SS" text; BLOB bytes; an `id` key an identity column. The file's engine
// never enforced its FOREIGN KEY clauses (a client can be deleted with its quotes), so the
// server does not either.
std::string tabella_per_server(std::string_view create_sql);

} // namespace corvello
