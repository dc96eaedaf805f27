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
// Each quote e-mail that went out or failed, with the number the client read and the PDF
// attached. The quote's creation time keys it with the id, as for the numbers; the PDF comes
// last, so reads without it never touch its pages.
constexpr std::array<std::string_view, 10> COLONNE_INVII = {
    "id",           "id_preventivo", "data_creazione", "numero",        "data_invio",
    "destinatario", "riuscito",      "errore",         "nome_allegato", "pdf"};

constexpr std::array<TabellaPropria, 3> TABELLE = {{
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
     COLONNE_CONTATORI,
     // Going back to a backup does not take back the numbers given since: they may be on
     // documents already sent. Each year keeps the higher of the two counters.
     "INSERT INTO main.contatori_preventivi (anno, ultimo) SELECT anno, ultimo FROM "
     "nuovo.contatori_preventivi WHERE true ON CONFLICT (anno) DO UPDATE SET ultimo = "
     "MAX(ultimo, excluded.ultimo)"},
    {"invii_preventivi",
     "CREATE TABLE IF NOT EXISTS invii_preventivi ("
     "id INTEGER PRIMARY KEY, "
     "id_preventivo INTEGER NOT NULL, "
     "data_creazione TEXT, "
     "numero TEXT, "
     "data_invio TEXT NOT NULL, "
     "destinatario TEXT, "
     "riuscito INTEGER NOT NULL, "
     "errore TEXT, "
     "nome_allegato TEXT, "
     "pdf BLOB)",
     COLONNE_INVII},
}};

// A quote's sends and its last one (the archive's list) found without reading the others.
constexpr std::array<std::string_view, 1> INDICI = {
    "CREATE INDEX IF NOT EXISTS indice_invii_preventivo ON invii_preventivi (id_preventivo, "
    "data_invio)"};

} // namespace

std::span<const TabellaPropria> tabelle_proprie() {
    return TABELLE;
}

bool crea_tabelle_proprie() {
    bool tutte = true;
    for (const TabellaPropria& t : TABELLE)
        tutte = _execute_query(t.create_sql).ok && tutte;
    for (const std::string_view indice : INDICI)
        tutte = _execute_query(indice).ok && tutte;
    return tutte;
}

} // namespace corvello
