// The quotes' yearly numbers: "2026/0001", counting from 1 in each year of creation (the local
// calendar's), never given twice. The id stays the quote's key; the number is what the client
// reads.
#pragma once

#include <cstdint>
#include <string>

namespace corvello {

// Gives every quote without a number the next one of its year, in order of creation (quotes
// without a readable creation time last, in the year `anno_senza_data`), and drops the numbers
// of quotes that are gone or whose id now names another quote. One transaction: all or nothing.
bool numera_preventivi(int anno_senza_data);
// The same, quotes without a creation time in the current local year.
bool numera_preventivi();

// Numbers the quote `id` alone, just written: what numera_preventivi would give it, without
// going through every quote.
bool numera_preventivo(std::int64_t id, int anno_senza_data);

// Whether quotes may lack their number: the newest quote is not the newest numbered one (an
// older file, or quotes written by another program). Cheap at any size, unlike a full check.
bool numerazione_da_rivedere();

// The year of today's local date.
int anno_corrente();

// "2026/0001"; more digits when a year has more than 9,999 quotes.
std::string formatta_numero_preventivo(std::int64_t anno, std::int64_t progressivo);

} // namespace corvello
