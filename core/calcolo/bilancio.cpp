/*
 * Builds the yearly balance from the registers: structural costs, the fixed costs of productive
 * vehicles, salaries, fixed revenues, and each fixed route's income and variable costs. It then
 * turns that balance into a monthly or yearly view with totals. leggi_registri reads every
 * register inside one LetturaCondivisa scope, and the computing overloads take a Registri so they
 * work on data read once. Routes are costed with the vehicle and driver chosen by
 * _get_default_veicolo_autista, and giri_non_conteggiati tells when that choice fails and the
 * routes are dropped.
 */
#include "calcolo/bilancio.h"

#include "calcolo/calcoli.h"
#include "calcolo/vocabolario.h"
#include "dati/database.h"
#include "testo/formato.h"

namespace corvello {

namespace {

// Only a text value can match; a number or a null never does.
bool testo_uguale(const Value& v, std::string_view atteso) {
    return v.e_testo() && v.testo() == atteso;
}

// somma is reset and then holds the sum of the divided amounts, so totals follow the lines shown:
// 1200 and 600 divided by 12 give 100 and 50, somma 150.
std::vector<BalanceLine> dividi(const std::vector<BalanceLine>& righe, double divisore,
                                double& somma) {
    std::vector<BalanceLine> risultato;
    risultato.reserve(righe.size());
    somma = 0.0;
    for (const auto& riga : righe) {
        risultato.push_back({riga.voce, riga.importo / divisore});
        somma += risultato.back().importo;
    }
    return risultato;
}

} // namespace

Registri leggi_registri() {
    const LetturaCondivisa insieme;
    return {get_all_costi_strutturali().value_or(Rows{}), get_all_veicoli().value_or(Rows{}),
            get_all_dipendenti().value_or(Rows{}),        get_all_ricavi_fissi().value_or(Rows{}),
            get_giri_fissi_completi().value_or(Rows{}),   get_impostazioni()};
}

std::pair<std::optional<Row>, std::optional<Row>> _get_default_veicolo_autista(const Registri& r) {
    std::optional<Row> veicolo;
    // Table order decides: the first vehicle whose state is the text PRODUTTIVO, and no other.
    for (const Row& v : r.veicoli) {
        if (testo_uguale(v["stato"], PRODUTTIVO)) {
            veicolo = v;
            break;
        }
    }
    std::optional<Row> autista;
    // The first driver is taken whatever its data.
    if (!r.dipendenti.empty()) autista = r.dipendenti.front();
    return {veicolo, autista};
}

// Reads only the two registers this choice needs.
std::pair<std::optional<Row>, std::optional<Row>> _get_default_veicolo_autista() {
    Registri r;
    r.veicoli = get_all_veicoli().value_or(Rows{});
    r.dipendenti = get_all_dipendenti().value_or(Rows{});
    return _get_default_veicolo_autista(r);
}

BilancioAnnuale calcola_bilancio_annuale(const Registri& r) {
    BilancioAnnuale b;
    for (const Row& costo : r.costi_strutturali)
        b.costi.push_back({costo.testo("voce_costo"), costo.numero("costo_annuale")});

    for (const Row& v : r.veicoli) {
        // Vehicles in any other state add no fixed cost line.
        if (!testo_uguale(v["stato"], PRODUTTIVO)) continue;
        double importo = v.numero("costo_bollo_annuale") + v.numero("costo_assicurazione_annuale");
        // Any type other than PROPRIETA, a missing one included, adds twelve lease payments: bollo
        // 300 + insurance 1200 + lease 500 gives 1500 + 6000 = 7500.
        if (!testo_uguale(v["tipo_acquisizione"], PROPRIETA))
            importo += v.numero("costo_mensile_canone") * 12;
        b.costi.push_back({"Fissi Mezzo: " + v.testo("nome_profilo"), importo});
    }

    for (const Row& d : r.dipendenti)
        b.costi.push_back(
            {"Stipendio: " + d.testo("nome_dipendente"), d.numero("costo_aziendale_annuale")});

    for (const Row& ricavo : r.ricavi_fissi)
        b.ricavi.push_back({ricavo.testo("voce_ricavo"), ricavo.numero("importo_annuale")});

    const auto [veicolo, autista] = _get_default_veicolo_autista(r);
    // Without both defaults, routes add neither income nor costs.
    if (veicolo && autista) {
        const Row* impostazioni = r.impostazioni ? &*r.impostazioni : nullptr;
        for (const Row& giro : r.giri_fissi) {
            const std::string nome = giro.testo("nome_giro");
            const double giri_mensili = giro.numero("giri_mensili");
            // The label shows the column as text, while the amount uses its number: price 200 × 10
            // a month × 12 = 24000 a year.
            b.ricavi.push_back({"Incasso: " + nome + " (x" + giro.testo("giri_mensili") + "/mese)",
                                giro.numero("prezzo_cliente") * giri_mensili * 12});
            // The structural share is 0 and only the per-km part and tolls are kept, because
            // structural costs, productive vehicles' fixed costs and salaries already have their
            // own yearly lines above.
            const auto viaggio = calcola_totale_viaggio(
                giro.numero("km_totali"), giro.numero("ore_stimate"),
                giro.numero("costi_accessori"), &*veicolo, &*autista, 0.0, impostazioni);
            if (viaggio)
                b.costi.push_back(
                    {"Costi Variabili: " + nome,
                     (viaggio->gasolio_gomme_manut + viaggio->autostrada) * giri_mensili * 12});
        }
    }
    return b;
}

std::optional<std::string> giri_non_conteggiati(const Registri& r) {
    // Without routes there is nothing left out, so no warning even when both defaults are missing.
    if (r.giri_fissi.empty()) return std::nullopt;
    const auto [veicolo, autista] = _get_default_veicolo_autista(r);
    if (veicolo && autista) return std::nullopt;
    const std::string motivo = !veicolo && !autista ? "nessun veicolo Produttivo e nessun autista"
                               : !veicolo           ? "nessun veicolo Produttivo"
                                                    : "nessun autista";
    return "Giri fissi non conteggiati nel bilancio: " + motivo;
}

BilancioAnnuale calcola_bilancio_annuale() {
    return calcola_bilancio_annuale(leggi_registri());
}

VistaBilancio calcola_vista_bilancio(const BilancioAnnuale& annuale, std::string_view modo) {
    // Only an exact match with MENSILE divides; any other text keeps yearly amounts.
    const double divisore = modo == MENSILE ? 12.0 : 1.0;
    VistaBilancio vista;
    vista.costi = dividi(annuale.costi, divisore, vista.totali.costi);
    vista.ricavi = dividi(annuale.ricavi, divisore, vista.totali.ricavi);
    // Positive when revenues exceed costs.
    vista.totali.risultato = vista.totali.ricavi - vista.totali.costi;
    return vista;
}

} // namespace corvello
