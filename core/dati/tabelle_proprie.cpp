#include "dati/tabelle_proprie.h"

#include "dati/database.h"

#include <array>

namespace corvello {

namespace {

// The yearly number of each quote ("2026/0001"). The creation time is the quote's as it was
// numbered: a quote deleted and its id given to a new one (by this program or another) is told
// apart, and numbered anew.
constexpr std::array<std::string_view, 4> COLONNE_NUMERI = {"id_preventivo", "anno", "progressivo",
                                                            "data_creazione"};
// The last number given in each year, kept when its quote is deleted: a number is never given
// twice.
constexpr std::array<std::string_view, 2> COLONNE_CONTATORI = {"anno", "ultimo"};

constexpr std::array<TabellaPropria, 2> TABELLE = {{
    {"numeri_preventivi",
     "CREATE TABLE IF NOT EXISTS numeri_preventivi ("
     "id_preventivo INTEGER PRIMARY KEY, "
     "anno INTEGER NOT NULL, "
     "progressivo INTEGER NOT NULL, "
     "data_creazione TEXT, "
     "UNIQUE (anno, progressivo))",
     COLONNE_NUMERI},
    {"contatori_preventivi",
     "CREATE TABLE IF NOT EXISTS contatori_preventivi ("
     "anno INTEGER PRIMARY KEY, "
     "ultimo INTEGER NOT NULL)",
     COLONNE_CONTATORI},
}};

} // namespace

std::span<const TabellaPropria> tabelle_proprie() {
    return TABELLE;
}

bool crea_tabelle_proprie() {
    bool tutte = true;
    for (const TabellaPropria& t : TABELLE)
        tutte = _execute_query(t.create_sql).ok && tutte;
    return tutte;
}

} // namespace corvello
