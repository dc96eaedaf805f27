/*
 * Builds the record that a fixed-route save writes and analyses one run of a route. Both look rows
 * up by name in the data layer. The save copies six columns as collected and turns the client name
 * into its id. The analysis finds the vehicle and driver, gathers the settings and structural
 * costs, and passes them to the trip cost model.
 */
#include "calcolo/giro.h"

#include "dati/database.h"

namespace corvello {

Row dati_giro_da_salvare(const Row& raccolti) {
    Row dati;
    for (const char* colonna : {"nome_giro", "km_totali", "ore_stimate", "costi_accessori",
                                "prezzo_cliente", "giri_mensili"})
        dati.set(colonna, raccolti[colonna]);
    const std::string nome_cliente = raccolti.testo("nome_cliente_combo");
    // An empty name skips the client lookup. A name that matches no ragione_sociale leaves
    // id_cliente null.
    const auto cliente = nome_cliente.empty()
                             ? std::nullopt
                             : prima_riga_con(get_all_clienti(), "ragione_sociale", nome_cliente);
    dati.set("id_cliente", cliente ? (*cliente)["id"] : Value());
    return dati;
}

std::optional<AnalisiGiro> analizza_giro(const Row& giro, std::string_view nome_veicolo,
                                         std::string_view nome_autista) {
    const auto veicolo = prima_riga_con(get_all_veicoli(), "nome_profilo", nome_veicolo);
    const auto autista = prima_riga_con(get_all_dipendenti(), "nome_dipendente", nome_autista);
    // Both rows are required here, while the quote save accepts a missing driver.
    if (!veicolo || !autista) return std::nullopt;
    const auto impostazioni = get_impostazioni();
    const auto costi_strutturali = get_all_costi_strutturali();
    const Row* imp = impostazioni ? &*impostazioni : nullptr;
    const double struttura = calcola_costi_strutturali_giornalieri(
        costi_strutturali ? &*costi_strutturali : nullptr, imp);
    // The vehicle was found above, so calcola_totale_viaggio returns a breakdown, and costi is
    // dereferenced below on that basis.
    const auto costi = calcola_totale_viaggio(giro.numero("km_totali"), giro.numero("ore_stimate"),
                                              giro.numero("costi_accessori"), &*veicolo, &*autista,
                                              struttura, imp);
    AnalisiGiro a{*costi, giro.numero("prezzo_cliente"), 0.0};
    // Profit is price minus total cost: a price of 900 with a total of 720 gives 180.
    a.utile = a.prezzo - a.costi.totale;
    return a;
}

} // namespace corvello
