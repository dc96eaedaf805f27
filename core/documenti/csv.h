// Tables for a spreadsheet as Italian users open them: fields separated by ";", decimal comma,
// DD/MM/YYYY dates, UTF-8 with a byte-order mark so that the spreadsheet knows the encoding.
#pragma once

#include "dati/esito.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvello {

// One header row, then the rows; each cell already made by one of the cella_* below.
struct TabellaCsv {
    std::vector<std::string> intestazioni;
    std::vector<std::vector<std::string>> righe;
};

// Free text as the user typed it. A spreadsheet runs a cell that begins with "=", "+", "-",
// "@", a tab or a carriage return as a formula: such a text, also after leading apostrophes,
// gets one more apostrophe in front. Dropping one leading apostrophe wherever apostrophes are
// followed by one of those characters gives back the text as it was.
std::string cella_testo(std::string_view testo);
// An amount: "1234,50", "-12,00" (two decimals, decimal comma, no grouping).
std::string cella_importo(double importo);
// Any other number, in its shortest exact form: "1500", "0,1", "-87,5".
std::string cella_numero(double numero);
// A date the registers store as DD/MM/YYYY, written "05/03/2026"; a text that is not such a
// date goes as free text.
std::string cella_data(std::string_view data);
// The local day of an instant stored in UTC as "YYYY-MM-DD HH:MM:SS", as DD/MM/YYYY; a text
// that is not such an instant goes as free text.
std::string cella_giorno_di_utc(std::string_view istante);

// The whole file: byte-order mark, header row, rows, each line ended by CRLF. A field holding
// ";", a double quote, CR or LF is quoted, its quotes doubled.
std::string testo_csv(const TabellaCsv& tabella);

// Writes the table whole or not at all: an earlier file of that name stays as it was on any
// failure, whose text says why in Italian.
Esito scrivi_csv(const std::filesystem::path& file, const TabellaCsv& tabella);

} // namespace corvello
