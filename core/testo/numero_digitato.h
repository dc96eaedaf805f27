// Numbers as an Italian office types them into an entry: a decimal comma, points grouping the
// thousands before it. A point followed by exactly three digits and no comma ("30.000") could
// mean either, and is refused rather than guessed.
#pragma once

#include <string>
#include <string_view>

namespace corvello {

struct NumeroDigitato {
    enum class Esito { numero, non_valido, ambiguo };
    Esito esito = Esito::non_valido;
    double valore = 0.0;

    bool letto() const { return esito == Esito::numero; }
};

// Reads `testo`, blanks around it ignored: "12,5" and "12.5" are 12.5, "1.234,56" is 1234.56,
// "1.234.567" is 1234567, "30.000" is ambiguous. An empty text is not a number here: each
// caller decides what an empty entry means. A text equal to `testo_mostrato`, the text the
// program itself put in the entry (a stored real such as "1.125"), is read as that number.
NumeroDigitato leggi_numero_digitato(std::string_view testo, std::string_view testo_mostrato = {});

// What to tell the user about an ambiguous text typed in the field labelled `etichetta`.
std::string spiega_numero_ambiguo(std::string_view etichetta, std::string_view testo);

} // namespace corvello
