/*
 * Turns cell texts into a spreadsheet table and writes it. The cella_* functions format each value
 * first: formula-like text is escaped, numbers get a decimal comma, and days become DD/MM/YYYY.
 * testo_csv then puts the byte-order mark first, joins each row's fields with ";", ends every row
 * with CRLF and quotes only the fields that need it. scrivi_csv hands the finished text to one
 * whole-file write.
 */
#include "documenti/csv.h"

#include "calcolo/utils.h"
#include "dati/file_atomico.h"
#include "testo/formato.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace corvello {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";
constexpr std::string_view FINE_RIGA = "\r\n";

// The first characters that make a spreadsheet read a cell as a formula.
bool apre_formula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string con_virgola(std::string testo) {
    std::replace(testo.begin(), testo.end(), '.', ',');
    return testo;
}

std::string giorno(const std::optional<std::chrono::year_month_day>& data,
                   std::string_view altrimenti) {
    // A text that did not parse as a day still passes through cella_testo, so it is escaped like
    // any free text.
    return data ? formatta_giorno(*data) : cella_testo(altrimenti);
}

// A field without separators or line breaks goes as it is; otherwise it is quoted. For example,
// a"b;c becomes "a""b;c".
void aggiungi_campo(std::string& testo, std::string_view campo) {
    if (campo.find_first_of(";\"\r\n") == std::string_view::npos) {
        testo += campo;
        return;
    }
    testo += '"';
    for (char c : campo) {
        if (c == '"') testo += '"';
        testo += c;
    }
    testo += '"';
}

void aggiungi_riga(std::string& testo, const std::vector<std::string>& campi) {
    for (std::size_t i = 0; i < campi.size(); ++i) {
        if (i > 0) testo += ';';
        aggiungi_campo(testo, campi[i]);
    }
    testo += FINE_RIGA;
}

} // namespace

std::string cella_testo(std::string_view testo) {
    // Leading apostrophes are skipped before the check. For example, ''=1 has its first other
    // character at 2, '=', and becomes '''=1. An empty text, or one of apostrophes only, finds
    // nothing and is returned unchanged.
    const std::size_t dopo_apostrofi = testo.find_first_not_of('\'');
    if (dopo_apostrofi == std::string_view::npos || !apre_formula(testo[dopo_apostrofi]))
        return std::string(testo);
    return "'" + std::string(testo);
}

std::string cella_importo(double importo) {
    std::string testo = con_virgola(due_decimali(importo));
    // What rounds to zero has no sign.
    if (testo == "-0,00") testo.erase(0, 1);
    return testo;
}

std::string cella_numero(double numero) {
    if (numero == 0) numero = 0.0; // no "-0"
    // Fixed notation needs up to ~330 characters for the smallest and largest doubles.
    std::array<char, 400> buf{};
    const auto [fine, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), numero, std::chars_format::fixed);
    // A conversion that fails leaves the cell empty.
    if (ec != std::errc{}) return {};
    // to_chars with a format and no precision gives the shortest text that reads back exactly, so
    // 0.1 gives "0.1", then "0,1".
    return con_virgola(std::string(buf.data(), fine));
}

std::string cella_data(std::string_view data) {
    if (data.empty()) return {};
    return giorno(leggi_data(data), data);
}

std::string cella_giorno_di_utc(std::string_view istante) {
    if (istante.empty()) return {};
    return giorno(giorno_locale_di_utc(istante), istante);
}

std::string testo_csv(const TabellaCsv& tabella) {
    std::string testo(BOM);
    aggiungi_riga(testo, tabella.intestazioni);
    for (const auto& riga : tabella.righe)
        aggiungi_riga(testo, riga);
    return testo;
}

Esito scrivi_csv(const std::filesystem::path& file, const TabellaCsv& tabella) {
    return spiega_scrittura(file, scrivi_file_atomico(file, testo_csv(tabella)));
}

} // namespace corvello
