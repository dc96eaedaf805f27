/*
 * Unit cost formulas for a trip: a vehicle's variable cost per km, a driver's hourly cost, the
 * daily fixed cost of a vehicle and of the company structure, and the breakdown of one trip built
 * from them. Rows come by pointer, and a null or empty row makes its part 0; a trip without a
 * vehicle has no result at all. Daily figures divide yearly amounts by the settings' working days,
 * or by 240 when that setting is 0.
 */
#include "calcolo/calcoli.h"

#include "calcolo/vocabolario.h"

#include <algorithm>

namespace corvello {

namespace {

constexpr double GIORNI_LAVORATIVI_PREDEFINITI = 240.0;
constexpr double ORE_GIORNATA_PREDEFINITE = 8.0;
constexpr double ANNI_AMMORTAMENTO_PREDEFINITI = 5.0;

// Null or a row with no columns.
bool manca(const Row* r) {
    return r == nullptr || r->empty();
}

bool di_proprieta(const Row& veicolo) {
    const Value& tipo = veicolo["tipo_acquisizione"];
    return tipo.e_testo() && tipo.testo() == PROPRIETA;
}

// A distance that is not positive counts as 1 km, so the whole amount falls on each km.
double distanza(const Row& r, std::string_view colonna) {
    // With km_gomme 0 and tyres at 800, the cost per km is 800.
    const double km = r.numero(colonna);
    return km > 0 ? km : 1.0;
}

double giorni_lavorativi(const Row& impostazioni) {
    // Only exactly 0 is replaced; any other value is used as read.
    const double giorni = impostazioni.numero("giorni_lavorativi_annui");
    return giorni == 0 ? GIORNI_LAVORATIVI_PREDEFINITI : giorni;
}

} // namespace

double calcola_costi_variabili_km(const Row* veicolo, const Row* impostazioni) {
    if (manca(veicolo) || manca(impostazioni)) return 0.0;
    const Row& v = *veicolo;
    // Litres per 100 km over 100, times the price: 10 L at 1.8 a litre gives 0.18 a km.
    const double carburante =
        v.numero("consumo_l_100km") / 100 * impostazioni->numero("costo_carburante_l");
    const double gomme = v.numero("costo_gomme") / distanza(v, "km_gomme");
    const double manutenzione = v.numero("costo_manutenzione") / distanza(v, "km_manutenzione");
    double svalutazione = 0.0;
    // Owned vehicles spread half the depreciable value over their useful km: (40000 − 10000) × 0.5
    // / 300000 = 0.05 a km. The other half goes into the daily fixed cost.
    if (di_proprieta(v))
        svalutazione = (v.numero("costo_mezzo") - v.numero("valore_residuo")) * 0.5 /
                       distanza(v, "km_vita_utile");
    return carburante + gomme + manutenzione + svalutazione;
}

double calcola_costo_orario_dipendente(const Row* autista) {
    if (manca(autista)) return 0.0;
    const double giorni = autista->numero("giorni_lavorativi_annui");
    const double ore = autista->numero("ore_lavorative_giornaliere");
    // Zero or negative days or hours give 0 instead of a division; 36000 / 240 / 8 = 18.75 an
    // hour.
    if (giorni <= 0 || ore <= 0) return 0.0;
    return autista->numero("costo_aziendale_annuale") / giorni / ore;
}

double calcola_costo_fisso_giornaliero_veicolo(const Row* veicolo, const Row* impostazioni) {
    if (manca(veicolo) || manca(impostazioni)) return 0.0;
    const Row& v = *veicolo;
    double base = v.numero("costo_bollo_annuale") + v.numero("costo_assicurazione_annuale");
    const double canone = v.numero("costo_mensile_canone");
    // A leased vehicle with no lease payment adds nothing beyond tax and insurance.
    if (!di_proprieta(v) && canone > 0) {
        base += canone * 12;
    } else if (di_proprieta(v)) {
        double anni = v.numero("anni_ammortamento", ANNI_AMMORTAMENTO_PREDEFINITI);
        // A non-positive number of years also falls back to 5: (40000 − 10000) × 0.5 / 5 = 3000 a
        // year.
        if (anni <= 0) anni = ANNI_AMMORTAMENTO_PREDEFINITI;
        base += (v.numero("costo_mezzo") - v.numero("valore_residuo")) * 0.5 / anni;
    }
    // Yearly 4500 over 240 days gives 18.75 a day.
    return base / giorni_lavorativi(*impostazioni);
}

double calcola_costi_strutturali_giornalieri(const Rows* costi, const Row* impostazioni) {
    if (manca(impostazioni) || costi == nullptr || costi->empty()) return 0.0;
    double totale = 0.0;
    for (const Row& costo : *costi)
        totale += costo.numero("costo_annuale");
    return totale / giorni_lavorativi(*impostazioni);
}

std::optional<TripCostBreakdown> calcola_totale_viaggio(double km, double ore, double pedaggi,
                                                        const Row* veicolo, const Row* autista,
                                                        double costo_strutturale_giornaliero,
                                                        const Row* impostazioni) {
    if (manca(veicolo)) return std::nullopt;
    TripCostBreakdown c;
    // 0 when there are no settings, since the per-km cost is then 0.
    c.gasolio_gomme_manut = calcola_costi_variabili_km(veicolo, impostazioni) * km;

    double durata_giornata = ORE_GIORNATA_PREDEFINITE;
    if (!manca(autista)) {
        const double ore_giornaliere = autista->numero("ore_lavorative_giornaliere");
        if (ore_giornaliere != 0) durata_giornata = ore_giornaliere;
    }
    // Capped at one day: 4 hours of an 8-hour day give 0.5, while 12 hours give 1, so daily fixed
    // costs never exceed one day.
    const double quota_giornata = std::min(ore / durata_giornata, 1.0);

    c.quota_veicolo_fisso =
        calcola_costo_fisso_giornaliero_veicolo(veicolo, impostazioni) * quota_giornata;
    c.autista_intero = manca(autista);
    // The driver's cost uses the full hours, not the capped share; with no driver, autista_intero
    // is true and the cost is 0.
    c.autista = c.autista_intero ? 0.0 : calcola_costo_orario_dipendente(autista) * ore;
    c.struttura = costo_strutturale_giornaliero * quota_giornata;
    c.autostrada = pedaggi;
    c.totale =
        c.gasolio_gomme_manut + c.quota_veicolo_fisso + c.autista + c.struttura + c.autostrada;
    return c;
}

} // namespace corvello
