// The quote calculation document: the JSON text stored with every quote.
#pragma once

#include "calcolo/calcoli.h"
#include "dati/valore.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvello {

struct DocumentoCalcolo {
    std::string veicolo;
    std::string autista;
    double km = 0.0;
    double ore = 0.0;
    std::optional<TripCostBreakdown> costi;
};

// One line: {"veicolo": "Citt\u00e0 1", "autista": ..., "km": 500.0, "ore": 4.0, "costi": {...}}
// with non-ASCII characters as \u escapes and reals in their shortest form.
std::string scrivi_documento_calcolo(const DocumentoCalcolo& documento);

// A text as a JSON string literal, quotes included, escaped as above.
std::string stringa_json(std::string_view testo);

// The document as read back, in any member order, members possibly absent: the scalar members
// as they are (a missing one is absent from `membri`), and `costi` when it is an object.
struct DocumentoLetto {
    Row membri;
    std::optional<Row> costi;
};

// Nothing when the text is not valid JSON or not an object.
std::optional<DocumentoLetto> leggi_documento_calcolo(std::string_view testo);

} // namespace corvello
