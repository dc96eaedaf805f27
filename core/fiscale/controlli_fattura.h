// What the electronic invoice requires of an invoice's data, checked before the file is built,
// with a message that names the field and where the user fills it.
#pragma once

#include "fiscale/fattura.h"

#include <optional>
#include <string>

namespace corvello {

// The invoice as the file writes it (every text in the characters and within the lengths the
// format allows, identifiers and codes normalised, the nature only on lines at 0 %), or the
// first thing the format would refuse, in Italian.
// Where the user fixes what the checks refused, beside the document itself: the company's data,
// the client's.
struct DoveCorreggere {
    bool azienda = false;
    bool cliente = false;
};

struct FatturaControllata {
    std::optional<Fattura> fattura;
    std::string errore;
    DoveCorreggere dove;
};
FatturaControllata controlla_fattura(const Fattura& fattura);

// A public administration's office code has six characters, every other recipient's seven.
bool pubblica_amministrazione(const Cessionario& cessionario);

// What the format means by "no recipient code": the invoice goes to the PEC address, or to the
// client's own area at the revenue agency.
inline constexpr std::string_view CODICE_DESTINATARIO_NESSUNO = "0000000";
// The recipient code of a client without an Italian identifier: the exchange system delivers
// nothing, and the courtesy copy is what reaches the client.
inline constexpr std::string_view CODICE_DESTINATARIO_ESTERO = "XXXXXXX";
// The postcode the format takes for an address abroad (five digits only); the foreign one goes
// before the town.
inline constexpr std::string_view CAP_ESTERO = "00000";

// The code of whoever sends the file: the company's codice fiscale when it has one, its VAT
// number otherwise. The file's name carries it too.
std::string codice_trasmittente(const Cedente& cedente);

} // namespace corvello
