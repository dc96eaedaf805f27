// Numbers as the program shows, stores and reads them, independent of the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvello {

class Value;

// "€ 1234.50"; a negative amount keeps its sign after the blank: "€ -12.00".
std::string formatta_importo(double importo);
// "€ 1,234.50": thousands separated by commas.
std::string formatta_importo_raggruppato(double importo);
// The amount with two decimals and no euro sign: "1234.50".
std::string due_decimali(double valore);

// The shortest text that reads back as the same double, with at least one decimal:
// 1500.0, 0.1, 0.0001, 1000000000000000.0, and the exponent form outside that range
// (1e-05, 1e+16, 1.2345678901234568e+17). Not finite: "inf", "-inf", "nan".
std::string formatta_reale(double valore);
std::string formatta_intero(std::int64_t valore);
// A count as Italian text shows it: "10.000".
std::string formatta_conteggio(std::int64_t valore);
// Hundredths (a quantity, a rate) with a decimal comma, as typed in an entry: "1,5", "22",
// "-0,05"; with `due_decimali`, always two: "1200,00".
std::string centesimi_con_virgola(std::int64_t centesimi, bool due_decimali = false);
// An amount in cents as Italians write it: "€ 1.234,50", "€ -12,00".
std::string euro_italiano(std::int64_t centesimi);

// A value as an entry or a label shows it: null as "", an integer without decimals,
// a real by formatta_reale, a text as it is; a blob as its bytes, as text once showed a blob
// that another program wrote in a text column.
std::string testo_valore(const Value& valore);

// Reads a decimal number: optional sign, digits with at most one decimal point, optional
// exponent, blanks around it ignored. Commas are not accepted here (the callers that allow
// a decimal comma replace it first). A text that is not such a number, or whose value is not
// finite, gives nothing.
std::optional<double> leggi_numero(std::string_view testo);

// Replaces every comma with a point: the decimal comma that users type.
std::string virgola_in_punto(std::string_view testo);

} // namespace corvello
