// The trip cost model: what one trip costs the company, per working day.
#pragma once

#include "dati/valore.h"

#include <optional>

namespace corvello {

// The cost of one trip in euro. `autista` is the integer 0 when no driver was given
// (`autista_intero`), which the stored document writes as 0 rather than 0.0.
struct TripCostBreakdown {
    double gasolio_gomme_manut = 0.0;
    double quota_veicolo_fisso = 0.0;
    double autista = 0.0;
    double struttura = 0.0;
    double autostrada = 0.0;
    double totale = 0.0;
    bool autista_intero = false;
};

// A null pointer or an empty row counts as a missing input.
double calcola_costi_variabili_km(const Row* veicolo, const Row* impostazioni);
double calcola_costo_orario_dipendente(const Row* autista);
double calcola_costo_fisso_giornaliero_veicolo(const Row* veicolo, const Row* impostazioni);
double calcola_costi_strutturali_giornalieri(const Rows* costi, const Row* impostazioni);

// Nothing when the vehicle is missing.
std::optional<TripCostBreakdown> calcola_totale_viaggio(double km, double ore, double pedaggi,
                                                        const Row* veicolo, const Row* autista,
                                                        double costo_strutturale_giornaliero,
                                                        const Row* impostazioni);

} // namespace corvello
