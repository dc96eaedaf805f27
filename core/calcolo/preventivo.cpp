/*
 * Applies the quote editor's rules to the texts the views hand over. numero_del_campo parses each
 * number: an empty field reads as 0, and the text shown when the quote was opened is passed to
 * leggi_numero_digitato. leggi_campo and the preview's lambda turn a failed read into a message
 * for the user. The preview and the save both look up the vehicle and driver by name and run the
 * trip cost model with the settings and the daily structural cost from the database. The save also
 * serialises the inputs and the breakdown as the calculation document, which campi_da_preventivo
 * reads back when a stored quote is reopened.
 */
#include "calcolo/preventivo.h"

#include "calcolo/calcoli.h"
#include "dati/database.h"
#include "calcolo/documento.h"
#include "testo/formato.h"
#include "testo/numero_digitato.h"

#include <optional>

namespace corvello {

namespace {

// Suggested-price rates in euro per km. The van rate applies when the vehicle type text contains
// "Furgone", the lorry rate otherwise.
constexpr double TARIFFA_FURGONE = 1.2;
constexpr double TARIFFA_CAMION = 1.6;

// Pairs the label used in messages with a pointer to the field's text member, so one reader serves
// all four numeric fields.
struct CampoNumerico {
    const char* nome;
    std::string CampiPreventivo::*testo;
};
constexpr CampoNumerico KM{"Km Totali", &CampiPreventivo::km};
constexpr CampoNumerico ORE{"Ore Totali", &CampiPreventivo::ore};
constexpr CampoNumerico PEDAGGI{"Pedaggi", &CampiPreventivo::pedaggi};
constexpr CampoNumerico PREZZO{"Prezzo al Cliente", &CampiPreventivo::prezzo};

// A field's text as a number; an empty text is 0.
NumeroDigitato numero_del_campo(const CampiPreventivo& c,
                                const std::optional<CampiPreventivo>& mostrati,
                                const CampoNumerico& campo) {
    const std::string& testo = c.*campo.testo;
    if (testo.empty()) return {NumeroDigitato::Esito::numero, 0.0};
    // The same field's text from mostrati is passed only when the quote was opened for editing.
    return leggi_numero_digitato(testo, mostrati ? std::string_view(*mostrati.*campo.testo) : "");
}

// A field's number, or the message that says what is wrong with it.
std::variant<double, std::string> leggi_campo(const CampiPreventivo& c,
                                              const std::optional<CampiPreventivo>& mostrati,
                                              const CampoNumerico& campo) {
    const NumeroDigitato n = numero_del_campo(c, mostrati, campo);
    const std::string& testo = c.*campo.testo;
    if (n.letto()) return n.valore;
    // An ambiguous number gets its own explanation. Any other unreadable text gets the generic
    // message, which quotes the text as typed.
    if (n.esito == NumeroDigitato::Esito::ambiguo) return spiega_numero_ambiguo(campo.nome, testo);
    return "Il campo \"" + std::string(campo.nome) + "\" non contiene un numero valido: '" + testo +
           "'";
}

// Trims the six ASCII whitespace characters from both ends. An empty or all-blank text gives an
// empty string.
std::string senza_spazi_esterni(std::string_view t) {
    constexpr std::string_view SPAZI = " \t\n\r\f\v";
    const auto inizio = t.find_first_not_of(SPAZI);
    if (inizio == std::string_view::npos) return {};
    // A non-blank character was found, so the length is at least 1. For "  ab ", inizio is 2, the
    // last non-blank is at 3, and the length is 2.
    return std::string(t.substr(inizio, t.find_last_not_of(SPAZI) - inizio + 1));
}

// Fetches the structural costs on every call. A missing list or missing settings is passed as a
// null pointer.
double strutturale_giornaliero(const std::optional<Row>& impostazioni) {
    const auto costi = get_all_costi_strutturali();
    return calcola_costi_strutturali_giornalieri(costi ? &*costi : nullptr,
                                                 impostazioni ? &*impostazioni : nullptr);
}

const Row* puntatore(const std::optional<Row>& r) {
    return r ? &*r : nullptr;
}

} // namespace

Anteprima calcola_anteprima(const CampiPreventivo& c,
                            const std::optional<CampiPreventivo>& mostrati) {
    // A bad number shows the one message of the preview, an ambiguous one its explanation.
    std::optional<Anteprima> errore;
    // Only the first failing field sets the message. The lambda still returns the value, so the
    // remaining fields are read anyway.
    auto leggi = [&](const CampoNumerico& campo) {
        const NumeroDigitato n = numero_del_campo(c, mostrati, campo);
        if (!n.letto() && !errore)
            errore = n.esito == NumeroDigitato::Esito::ambiguo
                         ? Anteprima{true, spiega_numero_ambiguo(campo.nome, c.*campo.testo)}
                         : Anteprima{true, "Errore: Inserisci numeri validi nei campi Km, Ore e "
                                           "Pedaggi."};
        return n.valore;
    };
    // Hours are read later, only when both vehicle and driver are found. A bad hours text
    // therefore shows no error while either one is missing.
    const double km = leggi(KM), pedaggi = leggi(PEDAGGI), prezzo = leggi(PREZZO);
    if (errore) return *errore;

    // For a van over 300 km with 40 in tolls, the suggestion is 300 × 1.2 + 40 = 400.
    const double tariffa =
        c.tipo_veicolo.find("Furgone") != std::string::npos ? TARIFFA_FURGONE : TARIFFA_CAMION;
    const double suggerito = km * tariffa + pedaggi;

    const auto veicolo = prima_riga_con(get_all_veicoli(), "nome_profilo", c.veicolo);
    const auto autista = prima_riga_con(get_all_dipendenti(), "nome_dipendente", c.autista);
    double costo = 0.0;
    // If either row is missing, the cost stays 0 and the profit shown equals the price.
    if (veicolo && autista) {
        const double ore = leggi(ORE);
        if (errore) return *errore;
        const auto impostazioni = get_impostazioni();
        const auto viaggio =
            calcola_totale_viaggio(km, ore, pedaggi, &*veicolo, &*autista,
                                   strutturale_giornaliero(impostazioni), puntatore(impostazioni));
        // The vehicle was found, so the breakdown is present.
        costo = viaggio->totale;
    }
    return {false, "SUGGERIMENTO PREZZO (Tariffa € " + formatta_reale(tariffa) +
                       "/km + Pedaggi): " + formatta_importo(suggerito) +
                       "\n\n--- ANALISI ECONOMICA ---\nCosto Totale Azienda (Stimato): " +
                       formatta_importo(costo) + "\nPrezzo Inserito: " + formatta_importo(prezzo) +
                       "\nUTILE PREVISTO: " + formatta_importo(prezzo - costo)};
}

std::variant<Row, std::string>
raccogli_dati_preventivo(const CampiPreventivo& c, const std::optional<CampiPreventivo>& mostrati) {
    Value id_cliente;
    // An empty client box is refused for a new quote, and also for an edited quote that was opened
    // with a client. Only an edited quote opened without a client keeps a null id.
    if (c.cliente.empty()) {
        if (!mostrati || !mostrati->cliente.empty()) return std::string("Seleziona un cliente");
    } else {
        const auto cliente = prima_riga_con(get_all_clienti(), "ragione_sociale", c.cliente);
        if (!cliente) return "Cliente non trovato: " + c.cliente;
        id_cliente = (*cliente)["id"];
    }

    // A missing driver is allowed and reaches the model as a null pointer. A missing vehicle
    // leaves costi null in the document.
    const auto veicolo = prima_riga_con(get_all_veicoli(), "nome_profilo", c.veicolo);
    const auto autista = prima_riga_con(get_all_dipendenti(), "nome_dipendente", c.autista);

    double numeri[4] = {};
    const CampoNumerico* campi[] = {&KM, &ORE, &PEDAGGI, &PREZZO};
    // The client is checked before the numbers, which are then checked in the order km, hours,
    // tolls, price. The first failure returns its message and nothing is saved.
    for (int i = 0; i < 4; ++i) {
        auto letto = leggi_campo(c, mostrati, *campi[i]);
        if (auto* messaggio = std::get_if<std::string>(&letto)) return std::move(*messaggio);
        numeri[i] = std::get<double>(letto);
    }
    const double km = numeri[0], ore = numeri[1], pedaggi = numeri[2], prezzo = numeri[3];

    const auto impostazioni = get_impostazioni();
    // The document stores the vehicle and driver names as typed, not their ids.
    DocumentoCalcolo documento{c.veicolo, c.autista, km, ore, std::nullopt};
    if (veicolo)
        documento.costi =
            calcola_totale_viaggio(km, ore, pedaggi, &*veicolo, puntatore(autista),
                                   strutturale_giornaliero(impostazioni), puntatore(impostazioni));

    return Row{{"id_cliente", id_cliente},
               {"descrizione_lavoro", senza_spazi_esterni(c.descrizione)},
               {"note_cliente", senza_spazi_esterni(c.note)},
               {"dati_calcolo_json", scrivi_documento_calcolo(documento)},
               {"prezzo_finale", prezzo}};
}

// Rebuilds the editor texts of a saved quote. Price, description and notes come from the row, and
// the vehicle type is always reset to the lorry option. Vehicle, driver and numbers come back from
// the stored document when it can be read.
CampiPreventivo campi_da_preventivo(const Row& p) {
    CampiPreventivo c;
    c.cliente = p.testo("nome_cliente");
    c.descrizione = p.testo("descrizione_lavoro");
    c.prezzo = p.testo("prezzo_finale");
    c.note = p.testo("note_cliente");
    c.tipo_veicolo = "Camion / Bilico (> 3.5t)";

    const Value& json = p["dati_calcolo_json"];
    const auto documento = json.e_testo() ? leggi_documento_calcolo(json.testo()) : std::nullopt;
    if (!documento) return c;
    const Row& m = documento->membri;
    c.veicolo = m.testo("veicolo");
    c.autista = m.testo("autista");
    // An absent km or ore member shows as "0".
    c.km = m.has("km") ? m.testo("km") : "0";
    c.ore = m.has("ore") ? m.testo("ore") : "0";
    // The document has no tolls member of its own, so tolls are read back from the breakdown's
    // autostrada. A document without costi gives "0".
    c.pedaggi = documento->costi && documento->costi->has("autostrada")
                    ? documento->costi->testo("autostrada")
                    : "0";
    return c;
}

} // namespace corvello
