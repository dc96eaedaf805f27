/*
 * Formats and parses numbers for display and input: amounts with a euro sign and two decimals, a
 * shortest round-trip layout for doubles, integers with thousands separators, cent counts in
 * Italian form, and strict parsing of typed numbers. All conversions use to_chars and from_chars,
 * so the output does not depend on the process locale.
 */
#include "testo/formato.h"

#include "dati/valore.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace corvello {

namespace {

constexpr std::string_view EURO = "€ ";

constexpr bool cifra(char c) {
    return c >= '0' && c <= '9';
}

// Inserts separators from the point leftwards, so earlier positions stay valid. For example,
// "-1234567.89" has inizio 1 and punto 8: a separator goes in at 5, then at 2, giving
// "-1,234,567.89".
std::string raggruppa_migliaia(std::string testo, char separatore = ',') {
    // testo: optional '-', integer digits, '.', decimals
    const std::size_t inizio = (!testo.empty() && testo[0] == '-') ? 1 : 0;
    std::size_t punto = testo.find('.');
    if (punto == std::string::npos) punto = testo.size();
    for (std::size_t pos = punto; pos > inizio + 3; pos -= 3)
        testo.insert(pos - 3, 1, separatore);
    return testo;
}

} // namespace

// NaN and infinities go to formatta_reale, which writes them as "nan", "inf" and "-inf". Otherwise
// the value is rounded from its binary form, so 2.675, stored just below that value, gives "2.67".
// The 400-character buffer holds the largest double written in full.
std::string due_decimali(double valore) {
    if (!std::isfinite(valore)) return formatta_reale(valore);
    std::array<char, 400> buf{};
    auto [fine, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), valore, std::chars_format::fixed, 2);
    if (ec != std::errc{}) return "nan";
    return std::string(buf.data(), fine);
}

std::string formatta_importo(double importo) {
    return std::string(EURO) + due_decimali(importo);
}

// For example, 1234567.5 gives "€ 1,234,567.50", with a comma for thousands and a point for
// decimals.
std::string formatta_importo_raggruppato(double importo) {
    if (!std::isfinite(importo)) return formatta_importo(importo);
    return std::string(EURO) + raggruppa_migliaia(due_decimali(importo));
}

std::string formatta_reale(double valore) {
    if (std::isnan(valore)) return "nan";
    if (std::isinf(valore)) return valore > 0 ? "inf" : "-inf";

    std::array<char, 64> buf{};
    const double assoluto = std::fabs(valore);
    auto [fine, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), assoluto, std::chars_format::scientific);
    if (ec != std::errc{}) return "nan";
    const std::string_view sci(buf.data(), static_cast<std::size_t>(fine - buf.data()));
    const std::size_t e = sci.find('e');
    std::string cifre(sci.substr(0, e));
    if (cifre.size() > 1) cifre.erase(1, 1); // the point after the first digit
    int esponente = 0;
    // from_chars for integers does not accept a leading '+', so the '+' is skipped.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    esponente);

    std::string risultato = std::signbit(valore) ? "-" : "";
    if (esponente < -4 || esponente >= 16) {
        risultato += cifre.substr(0, 1);
        if (cifre.size() > 1) {
            risultato += '.';
            risultato += cifre.substr(1);
        }
        risultato += sci.substr(e); // e-05, e+16: already at least two exponent digits
        return risultato;
    }
    if (esponente < 0) {
        risultato += "0." + std::string(static_cast<std::size_t>(-esponente - 1), '0') + cifre;
        return risultato;
    }
    // Digits before the point are exponent + 1; missing ones are padded with zeros.
    const auto interi = static_cast<std::size_t>(esponente) + 1;
    if (cifre.size() <= interi) {
        risultato += cifre + std::string(interi - cifre.size(), '0') + ".0";
    } else {
        risultato += cifre.substr(0, interi) + "." + cifre.substr(interi);
    }
    return risultato;
}

std::string formatta_intero(std::int64_t valore) {
    std::array<char, 24> buf{};
    auto [fine, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), valore);
    (void)ec; // 24 characters always hold an int64
    return std::string(buf.data(), fine);
}

// Uses '.' for thousands, as in Italian: 1234567 gives "1.234.567".
std::string formatta_conteggio(std::int64_t valore) {
    return raggruppa_migliaia(formatta_intero(valore), '.');
}

// For example, 1250 gives "12,5" and 1205 gives "12,05". 1200 gives "12", or "12,00" when
// due_decimali is set. -5 gives "-0,05".
std::string centesimi_con_virgola(std::int64_t centesimi, bool due_decimali) {
    const std::int64_t assoluto = centesimi < 0 ? -centesimi : centesimi;
    std::string testo = (centesimi < 0 ? "-" : "") + formatta_intero(assoluto / 100);
    const std::int64_t resto = assoluto % 100;
    if (resto == 0 && !due_decimali) return testo;
    testo += ',';
    testo += static_cast<char>('0' + resto / 10);
    if (due_decimali || resto % 10) testo += static_cast<char>('0' + resto % 10);
    return testo;
}

// The sign goes after the euro sign, and both decimals are always written: 123456789 gives "€
// 1.234.567,89" and -150 gives "€ -1,50".
std::string euro_italiano(std::int64_t centesimi) {
    const std::int64_t assoluto = centesimi < 0 ? -centesimi : centesimi;
    const std::int64_t resto = assoluto % 100;
    return "€ " + std::string(centesimi < 0 ? "-" : "") + formatta_conteggio(assoluto / 100) + "," +
           static_cast<char>('0' + resto / 10) + static_cast<char>('0' + resto % 10);
}

// Values of any other kind, null for example, give an empty string; a blob gives its raw bytes.
std::string testo_valore(const Value& valore) {
    if (valore.e_intero()) return formatta_intero(valore.intero());
    if (valore.e_reale()) return formatta_reale(valore.reale());
    if (valore.e_testo()) return valore.testo();
    if (valore.e_blob()) return valore.blob().byte;
    return {};
}

// Accepts an optional sign, digits with an optional point and fraction (".5" and "5." both pass),
// and an optional exponent that must have digits. Blanks around the number are ignored. The sign
// is removed before from_chars and applied at the end. For example, "  -3.5e2 " gives -350.
// Out-of-range text such as "1e999" gives nothing.
std::optional<double> leggi_numero(std::string_view testo) {
    constexpr std::string_view BLANCHI = " \t\n\r\f\v";
    const std::size_t primo = testo.find_first_not_of(BLANCHI);
    if (primo == std::string_view::npos) return std::nullopt;
    testo = testo.substr(primo, testo.find_last_not_of(BLANCHI) - primo + 1);

    bool negativo = false;
    if (testo.front() == '+' || testo.front() == '-') {
        negativo = testo.front() == '-';
        testo.remove_prefix(1);
    }
    // Shape check first: from_chars alone would also take "inf", "nan" and hex-like forms.
    std::size_t i = 0;
    int cifre = 0;
    while (i < testo.size() && cifra(testo[i]))
        ++i, ++cifre;
    if (i < testo.size() && testo[i] == '.') {
        ++i;
        while (i < testo.size() && cifra(testo[i]))
            ++i, ++cifre;
    }
    if (cifre == 0) return std::nullopt;
    if (i < testo.size() && (testo[i] == 'e' || testo[i] == 'E')) {
        ++i;
        if (i < testo.size() && (testo[i] == '+' || testo[i] == '-')) ++i;
        int cifre_esponente = 0;
        while (i < testo.size() && cifra(testo[i]))
            ++i, ++cifre_esponente;
        if (cifre_esponente == 0) return std::nullopt;
    }
    if (i != testo.size()) return std::nullopt;

    double valore = 0.0;
    auto [fine, ec] = std::from_chars(testo.data(), testo.data() + testo.size(), valore);
    if (ec != std::errc{} || fine != testo.data() + testo.size() || !std::isfinite(valore))
        return std::nullopt;
    return negativo ? -valore : valore;
}

// Every comma is replaced, not just the last one.
std::string virgola_in_punto(std::string_view testo) {
    std::string risultato(testo);
    for (char& c : risultato)
        if (c == ',') c = '.';
    return risultato;
}

} // namespace corvello
