// The quotes' yearly numbers: "2026/0001", counting from 1 in each year of creation (the local
// calendar's), never given twice. The id stays the quote's key; the number is what the client
// reads.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvello {

// Gives every quote without a number the next one of its year, in order of creation (quotes
// without a readable creation time last, in the year `anno_senza_data`), and drops the numbers
// and the sends of quotes that are gone or whose id now names another quote. One transaction:
// all or nothing. A counter or a number that is not a whole number (another program's) stops
// it, named: a number is never given twice.
Esito numera_preventivi(int anno_senza_data);
// The same, quotes without a creation time in the current local year.
Esito numera_preventivi();

// Numbers the quote `id` alone, just written: what numera_preventivi would give it, without
// going through every quote. Inside the caller's transaction, when there is one.
Esito numera_preventivo(std::int64_t id, int anno_senza_data);

// Whether the newest quotes may lack their number: the newest quote is not the newest numbered
// one (an older file, or quotes another program added). Cheap at any size: what start-up and the
// archive ask before they show anything.
bool numerazione_da_rivedere();
// The same as an expression, true when the newest quotes may lack their number.
inline constexpr const char* NUMERAZIONE_DA_RIVEDERE =
    "(SELECT MAX(id) FROM preventivi) IS DISTINCT FROM (SELECT MAX(id_preventivo) FROM "
    "numeri_preventivi)";

// Whether any quote lacks its number, wherever it is (another program removed a number, or
// wrote a quote under a reused id): one query, a look-up in the numbers' key per quote, about
// 50 ms at 100,000 quotes; start-up asks it after its first frame.
bool preventivi_senza_numero();

// The year of today's local date.
int anno_corrente();

// "2026/0001"; more digits when a year has more than 9,999 quotes.
std::string formatta_numero_preventivo(std::int64_t anno, std::int64_t progressivo);

// The number as a file name carries it: "2026-0001".
std::string numero_per_file(std::string numero);

// The number the client reads for a quote row: its "numero" column when the read joined it,
// else the number stored for its id and creation time, else (a quote not numbered yet) its id.
std::string numero_preventivo(const Row& preventivo);

// The number of the joined reads: a number stored for another quote under the same id (written
// by another program since the last check) is not joined.
// "2026/0001" from the joined row `n`, written the same way for the file and the server.
inline constexpr std::string_view NUMERO_UNITO =
    "CASE WHEN n.anno IS NULL THEN NULL ELSE n.anno || '/' || CASE WHEN n.progressivo < 10 THEN "
    "'000' WHEN n.progressivo < 100 THEN '00' WHEN n.progressivo < 1000 THEN '0' ELSE '' END || "
    "n.progressivo END";
inline const std::string COLONNA_NUMERO = std::string(NUMERO_UNITO) + " AS numero";
inline constexpr std::string_view UNIONE_NUMERO =
    "LEFT JOIN numeri_preventivi n ON n.id_preventivo = p.id AND "
    "n.data_creazione IS NOT DISTINCT FROM p.data_creazione ";

} // namespace corvello
