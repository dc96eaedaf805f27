/*
 * Builds a quote from the form's text fields in three ways: a preview text with a suggested price
 * and the estimated profit, the row to save, and the fields read back from a saved row. Typed
 * numbers go through numero_digitato. Vehicle and driver are found by name in their tables, and
 * the cost comes from calcola_totale_viaggio with the daily structural cost and the settings. The
 * inputs and costs are stored as JSON by scrivi_documento_calcolo, and campi_da_preventivo reads
 * them back with leggi_documento_calcolo.
 */
#include "preventivo.h"

#include "calcoli.h"
#include "database.h"
#include "documento.h"
#include "formato.h"

#include <optional>

namespace corvello {

namespace {

// Per-km rates for the suggested price, km × rate + tolls. For example, 100 km by van with 20 in
// tolls gives 100 × 1.2 + 20 = 140.
constexpr double TARIFFA_FURGONE = 1.2;
constexpr double TARIFFA_CAMION = 1.6;

// An empty text is 0; a decimal comma is accepted.
std::optional<double> numero_digitato(std::string_view testo) {
    if (testo.empty()) return 0.0;
    return leggi_numero(virgola_in_punto(testo));
}

// Text made only of blanks gives an empty string.
std::string senza_spazi_esterni(std::string_view t) {
    constexpr std::string_view SPAZI = " \t\n\r\f\v";
    const auto inizio = t.find_first_not_of(SPAZI);
    if (inizio == std::string_view::npos) return {};
    return std::string(t.substr(inizio, t.find_last_not_of(SPAZI) - inizio + 1));
}

// A missing cost list or settings row is passed on as a null pointer rather than stopping the
// calculation.
double strutturale_giornaliero(const std::optional<Row>& impostazioni) {
    const auto costi = get_all_costi_strutturali();
    return calcola_costi_strutturali_giornalieri(costi ? &*costi : nullptr,
                                                 impostazioni ? &*impostazioni : nullptr);
}

const Row* puntatore(const std::optional<Row>& r) {
    return r ? &*r : nullptr;
}

} // namespace

// Hours are read only when both the vehicle and the driver are found. Otherwise a bad hours field
// is ignored, the cost stays 0 and the expected profit equals the price.
Anteprima calcola_anteprima(const CampiPreventivo& c) {
    const Anteprima errore{true, "Errore: Inserisci numeri validi nei campi Km, Ore e Pedaggi."};
    const auto km = numero_digitato(c.km);
    const auto pedaggi = numero_digitato(c.pedaggi);
    const auto prezzo = numero_digitato(c.prezzo);
    if (!km || !pedaggi || !prezzo) return errore;

    // Any vehicle type whose text lacks "Furgone" gets the truck rate.
    const double tariffa =
        c.tipo_veicolo.find("Furgone") != std::string::npos ? TARIFFA_FURGONE : TARIFFA_CAMION;
    const double suggerito = *km * tariffa + *pedaggi;

    const auto veicolo = prima_riga_con(get_all_veicoli(), "nome_profilo", c.veicolo);
    const auto autista = prima_riga_con(get_all_dipendenti(), "nome_dipendente", c.autista);
    double costo = 0.0;
    if (veicolo && autista) {
        const auto ore = numero_digitato(c.ore);
        if (!ore) return errore;
        const auto impostazioni = get_impostazioni();
        const auto viaggio =
            calcola_totale_viaggio(*km, *ore, *pedaggi, &*veicolo, &*autista,
                                   strutturale_giornaliero(impostazioni), puntatore(impostazioni));
        costo = viaggio->totale;
    }
    return {false, "SUGGERIMENTO PREZZO (Tariffa € " + formatta_reale(tariffa) +
                       "/km + Pedaggi): " + formatta_importo(suggerito) +
                       "\n\n--- ANALISI ECONOMICA ---\nCosto Totale Azienda (Stimato): " +
                       formatta_importo(costo) + "\nPrezzo Inserito: " + formatta_importo(*prezzo) +
                       "\nUTILE PREVISTO: " + formatta_importo(*prezzo - costo)};
}

// Gives the row to save, or an Italian message for the first problem found. The client is
// required; the vehicle and driver are not.
std::variant<Row, std::string> raccogli_dati_preventivo(const CampiPreventivo& c) {
    if (c.cliente.empty()) return std::string("Seleziona un cliente");
    const auto cliente = prima_riga_con(get_all_clienti(), "ragione_sociale", c.cliente);
    if (!cliente) return "Cliente non trovato: " + c.cliente;

    const auto veicolo = prima_riga_con(get_all_veicoli(), "nome_profilo", c.veicolo);
    const auto autista = prima_riga_con(get_all_dipendenti(), "nome_dipendente", c.autista);

    // Each entry keeps a reference to the form's text, so the error message can quote exactly what
    // was typed.
    struct Campo {
        const char* nome;
        const std::string& testo;
        double valore = 0.0;
    };
    Campo numeri[] = {{"Km Totali", c.km},
                      {"Ore Totali", c.ore},
                      {"Pedaggi", c.pedaggi},
                      {"Prezzo al Cliente", c.prezzo}};
    // The fields are checked in the order Km, Ore, Pedaggi, Prezzo, and only the first bad one is
    // reported.
    for (Campo& campo : numeri) {
        const auto valore = numero_digitato(campo.testo);
        if (!valore)
            return "Il campo \"" + std::string(campo.nome) + "\" non contiene un numero valido: '" +
                   campo.testo + "'";
        campo.valore = *valore;
    }
    const double km = numeri[0].valore, ore = numeri[1].valore, pedaggi = numeri[2].valore,
                 prezzo = numeri[3].valore;

    const auto impostazioni = get_impostazioni();
    // Costs are computed only when the vehicle is found, with a null driver allowed; otherwise the
    // document carries no costs.
    DocumentoCalcolo documento{c.veicolo, c.autista, km, ore, std::nullopt};
    if (veicolo)
        documento.costi =
            calcola_totale_viaggio(km, ore, pedaggi, &*veicolo, puntatore(autista),
                                   strutturale_giornaliero(impostazioni), puntatore(impostazioni));

    return Row{{"id_cliente", (*cliente)["id"]},
               {"descrizione_lavoro", senza_spazi_esterni(c.descrizione)},
               {"note_cliente", senza_spazi_esterni(c.note)},
               {"dati_calcolo_json", scrivi_documento_calcolo(documento)},
               {"prezzo_finale", prezzo}};
}

// Fills the form back from a saved quote row. The vehicle type is not stored, so it is always set
// to the truck entry.
CampiPreventivo campi_da_preventivo(const Row& p) {
    CampiPreventivo c;
    c.cliente = p.testo("nome_cliente");
    c.descrizione = p.testo("descrizione_lavoro");
    c.prezzo = p.testo("prezzo_finale");
    c.note = p.testo("note_cliente");
    c.tipo_veicolo = "Camion / Bilico (> 3.5t)";

    const Value& json = p["dati_calcolo_json"];
    const auto documento = json.is_text() ? leggi_documento_calcolo(json.as_text()) : std::nullopt;
    // When the JSON is missing or unreadable, vehicle, driver, km, hours and tolls keep the
    // defaults of CampiPreventivo.
    if (!documento) return c;
    const Row& m = documento->membri;
    c.veicolo = m.testo("veicolo");
    c.autista = m.testo("autista");
    c.km = m.has("km") ? m.testo("km") : "0";
    c.ore = m.has("ore") ? m.testo("ore") : "0";
    // Tolls come back from the "autostrada" entry of the computed costs, so a quote saved without
    // costs reopens with tolls "0".
    c.pedaggi = documento->costi && documento->costi->has("autostrada")
                    ? documento->costi->testo("autostrada")
                    : "0";
    return c;
}

} // namespace corvello
