// The invoice's two parties from the stored rows: the company (its row and its fiscal row) and a
// client (its row and its fiscal row); and back and forth to the text the invoice keeps them in.
#pragma once

#include "dati/valore.h"
#include "fiscale/fattura.h"

#include <optional>
#include <string>

namespace corvello {

// The word a client's fiscal row holds when it pays under split payment.
inline constexpr std::string_view SCISSIONE_SI = "Sì";

Cedente cedente_da(const Row& azienda, const Row& fiscali);
Cessionario cessionario_da(const Row& cliente, const Row& fiscali);

// The parties as an invoice keeps them once sent (JSON).
std::string parti_in_testo(const Cedente& cedente, const Cessionario& cessionario);
// False when `testo` is not such a text; fields it lacks keep their values.
bool parti_da_testo(const std::string& testo, Cedente& cedente, Cessionario& cessionario);

} // namespace corvello
