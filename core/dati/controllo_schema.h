// Whether an open database file is one of the program's own: its tables and their columns, and
// nothing in it that would run SQL of its own (triggers, views, indexes on expressions).
#pragma once

#include <sqlite3.h>
#include <string>
#include <vector>

namespace corvello {

enum class Rigore {
    // A file about to replace the database: only what the program itself makes, in UTF-8.
    ripristino,
    // The database found at start-up: whatever the program needs is there. What the connection's
    // defensive configuration neutralises (triggers, views, foreign tables) is not reported.
    avvio,
};

// What is wrong with the database open on `db`, one text per problem, in Italian; empty when
// nothing is.
std::vector<std::string> problemi_schema(sqlite3* db, Rigore rigore);

// The problems as one sentence.
std::string elenca_problemi(const std::vector<std::string>& problemi);

} // namespace corvello
