// What an open database file is, against the description of the program's tables: whether the
// program can use it, its version, and what it holds that the program does not know.
#pragma once

#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace corvello {

enum class Rigore {
    // A file about to replace the database: in UTF-8, and what it holds beyond the program's
    // tables and columns is listed, to be left out.
    ripristino,
    // The database found at start-up: whatever the program needs is there. What the connection's
    // defensive configuration neutralises (triggers, views, foreign tables) is not looked for.
    avvio,
};

// Something in a file that the program does not know: a restore leaves it out.
struct Estraneo {
    // "table", "view", "trigger", "index", or "column" (of `tabella`).
    std::string tipo;
    std::string nome;
    std::string tabella;
    // "la tabella estranea «x»", "la colonna «y» della tabella «clienti»".
    std::string descrizione() const;
};

struct EsameSchema {
    // Why the file cannot be used, in Italian, one text each; empty when it can.
    std::vector<std::string> problemi;
    // Why its version cannot be used (a newer program's), when it cannot.
    std::optional<std::string> problema_versione;
    // The version its layout records (0 before versions were recorded).
    std::int64_t versione = 0;
    // Only for a restore.
    std::vector<Estraneo> estranei;
};

EsameSchema esamina_schema(sqlite3* db, Rigore rigore);

// A list as one sentence: "a, b, c".
std::string elenca_problemi(const std::vector<std::string>& problemi);

} // namespace corvello
