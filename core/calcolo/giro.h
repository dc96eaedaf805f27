// Fixed routes: what a save writes, and the cost analysis of one run.
#pragma once

#include "calcolo/calcoli.h"
#include "dati/valore.h"

#include <optional>
#include <string_view>

namespace corvello {

// The columns a route save writes, from the values the form collected: the client's name under
// `nome_cliente_combo` becomes `id_cliente` (null when empty or naming no client).
Row dati_giro_da_salvare(const Row& raccolti);

struct AnalisiGiro {
    TripCostBreakdown costi;
    double prezzo = 0.0;
    double utile = 0.0;
};

// One run of the route with the vehicle and driver named exactly so (any state), or nothing
// when either name matches no row.
std::optional<AnalisiGiro> analizza_giro(const Row& giro, std::string_view veicolo,
                                         std::string_view autista);

} // namespace corvello
