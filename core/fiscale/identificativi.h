// The Italian tax identifiers that an electronic invoice carries: the VAT number (partita IVA)
// and the codice fiscale, checked as the revenue agency defines them, with the message that
// tells the user what is wrong.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvello {

// The VAT number as it is stored: the 11 digits, without blanks or a leading "IT".
std::string normalizza_partita_iva(std::string_view testo);
// Nothing when `testo` (blanks and a leading "IT" allowed) is an Italian VAT number: 11 digits
// whose last is the check digit of the first ten. Otherwise what is wrong, in Italian.
std::optional<std::string> errore_partita_iva(std::string_view testo);

// The codice fiscale as it is stored: upper case, without blanks.
std::string normalizza_codice_fiscale(std::string_view testo);
// Nothing when `testo` is a codice fiscale: a person's 16 characters (letters and digits in
// their places, digits possibly replaced by letters, the last the check character) or a
// company's 11 digits (a VAT number's form). Otherwise what is wrong, in Italian.
std::optional<std::string> errore_codice_fiscale(std::string_view testo);

} // namespace corvello
