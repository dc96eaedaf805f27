/*
 * Builds test rows by chaining setters that each write columns into one Row through con, and
 * writes fixed data sets through the program's data functions. Each builder can stand in as its
 * const Row&. fattura_emessa saves a draft and then numbers it, turning each failure into a
 * non-fatal expectation.
 */
#include "esempi.h"

#include "dati/database.h"
#include "dati/dati_fiscali.h"

#include <gtest/gtest.h>

namespace corvello::test {

// A new row holds only its name column; every other column stays absent until a setter writes it.
EsempioVeicolo::EsempioVeicolo(std::string nome) : riga_{{"nome_profilo", std::move(nome)}} {}

EsempioVeicolo& EsempioVeicolo::produttivo() {
    return con("stato", "Produttivo");
}
EsempioVeicolo& EsempioVeicolo::fermo() {
    return con("stato", "Fermo");
}

EsempioVeicolo& EsempioVeicolo::di_proprieta(double costo, double residuo, double km_vita,
                                             int anni) {
    // The monthly fee is written as 0.0 here rather than left absent.
    return con("tipo_acquisizione", "Proprietà")
        .con("costo_mensile_canone", 0.0)
        .con("costo_mezzo", costo)
        .con("valore_residuo", residuo)
        .con("km_vita_utile", km_vita)
        .con("anni_ammortamento", anni);
}

EsempioVeicolo& EsempioVeicolo::a_noleggio(double canone_mensile) {
    // Only the acquisition type and the fee are written: cost, residual value, useful life and
    // depreciation years stay absent.
    return con("tipo_acquisizione", "Leasing/Noleggio").con("costo_mensile_canone", canone_mensile);
}

EsempioVeicolo& EsempioVeicolo::bollo_e_assicurazione(double bollo, double assicurazione) {
    return con("costo_bollo_annuale", bollo).con("costo_assicurazione_annuale", assicurazione);
}

EsempioVeicolo& EsempioVeicolo::gomme(double costo, double ogni_km) {
    return con("costo_gomme", costo).con("km_gomme", ogni_km);
}

EsempioVeicolo& EsempioVeicolo::manutenzione(double costo, double ogni_km) {
    return con("costo_manutenzione", costo).con("km_manutenzione", ogni_km);
}

EsempioVeicolo& EsempioVeicolo::consumo(double litri_100km) {
    return con("consumo_l_100km", litri_100km);
}

// Every setter ends here; returning *this is what lets the calls chain on the same object.
EsempioVeicolo& EsempioVeicolo::con(std::string_view colonna, Value valore) {
    riga_.set(colonna, std::move(valore));
    return *this;
}

EsempioAutista::EsempioAutista(std::string nome) : riga_{{"nome_dipendente", std::move(nome)}} {}

EsempioAutista& EsempioAutista::costo(double annuale, int giorni, double ore) {
    return con("costo_aziendale_annuale", annuale)
        .con("giorni_lavorativi_annui", giorni)
        .con("ore_lavorative_giornaliere", ore);
}

EsempioAutista& EsempioAutista::con(std::string_view colonna, Value valore) {
    riga_.set(colonna, std::move(valore));
    return *this;
}

EsempioVeicolo veicolo_di_riferimento() {
    // The chain yields an EsempioVeicolo&, so without std::move the return would copy the row
    // instead of moving it.
    return std::move(veicolo("Città 1")
                         .produttivo()
                         .di_proprieta(120000.0, 20000.0, 1000000.0, 5)
                         .bollo_e_assicurazione(1000.0, 5000.0)
                         .gomme(3000.0, 100000.0)
                         .manutenzione(600.0, 30000.0)
                         .consumo(30.0));
}

EsempioAutista autista_di_riferimento() {
    return std::move(autista("Autista A").costo(40000.0, 200, 8.0));
}

void scrivi_viaggio_di_riferimento() {
    update_impostazioni(200, 2.0);
    // The balance example writes 12,000 with the same first argument 1, so the two examples set
    // the same structural cost.
    update_costo_strutturale(1, Row{{"costo_annuale", 48000.0}});
    add_cliente(Row{{"ragione_sociale", "Logistica Esempio"}});
    add_veicolo(veicolo_di_riferimento());
    add_dipendente(autista_di_riferimento());
}

void scrivi_bilancio_di_esempio() {
    update_costo_strutturale(1, Row{{"costo_annuale", 12000.0}});
    // Tyres at 3,000 € every 100,000 km come to 0.03 €/km, and maintenance at 1,000 € every 10,000
    // km comes to 0.10 €/km.
    add_veicolo(veicolo("AB123CD")
                    .produttivo()
                    .a_noleggio(1000.0)
                    .bollo_e_assicurazione(600.0, 2400.0)
                    .consumo(20.0)
                    .gomme(3000.0, 100000.0)
                    .manutenzione(1000.0, 10000.0));
    // 999 matches no other amount written here, so a total that includes the stopped vehicle
    // stands out.
    add_veicolo(veicolo("EF456GH").fermo().con("costo_bollo_annuale", 999.0));
    add_dipendente(autista("Autista A").costo(36000.0, 220, 8.0));
    add_ricavo_fisso(Row{{"voce_ricavo", "Contratto Logistica"}, {"importo_annuale", 24000.0}});
    // At 400 € a run and 4 runs a month, the route brings 1,600 € a month, or 19,200 € a year.
    add_giro_fisso(Row{{"nome_giro", "Giro Nord"},
                       {"km_totali", 200.0},
                       {"ore_stimate", 4.0},
                       {"costi_accessori", 30.0},
                       {"prezzo_cliente", 400.0},
                       {"giri_mensili", 4}});
}

std::int64_t scrivi_azienda_e_cliente_per_fatture() {
    update_azienda({{"ragione_sociale", "Trasporti Rossi Srl"}, {"piva", "01234567897"}});
    update_dati_fiscali_azienda({{"via", "Via Emilia"},
                                 {"civico", "10"},
                                 {"cap", "40100"},
                                 {"comune", "Bologna"},
                                 {"provincia", "BO"},
                                 {"codice_fiscale", "01234567897"}});
    // The client's VAT number carries an "IT " prefix with a space, unlike the company's bare
    // digits; .value() takes the id out of the result.
    return add_cliente_con_dati_fiscali(
               {{"ragione_sociale", "Bianchi Logistica"}, {"piva", "IT 12345678903"}},
               {{"via", "Via Roma"},
                {"cap", "20100"},
                {"comune", "Milano"},
                {"provincia", "MI"},
                {"codice_destinatario", "ABC1234"}})
        .value();
}

std::int64_t fattura_emessa(const DatiFattura& dati) {
    const Inserimento bozza = add_fattura(dati);
    EXPECT_TRUE(bozza) << bozza.testo;
    // Returning 0 here keeps numera_fattura from being called without a draft.
    if (!bozza) return 0;
    const Esito numerata = numera_fattura(*bozza);
    EXPECT_TRUE(numerata.ok) << numerata.testo;
    // A failed numbering only records its expectation; the draft's id is still returned.
    return *bozza;
}

} // namespace corvello::test
