/*
 * Tests the quote calculation that turns the text fields of a CampiPreventivo into a preview text,
 * into a database row, and back from a saved row into fields. SetUp gives each test a fresh
 * database holding the reference trip; the tests expect client "Logistica Esempio" with id 1,
 * vehicle "Città 1" and driver "Autista A" to be found there, and viaggio() names exactly these.
 * The cases cover Italian number formats, ambiguous numbers, error messages, the JSON stored in
 * dati_calcolo_json and the handling of an edited quote.
 */
#include "calcolo/preventivo.h"
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "esempi.h"

#include <gtest/gtest.h>

using namespace corvello;

namespace {

class Preventivo : public testing::Test {
protected:
    test::CartellaTemporanea cartella;

    void SetUp() override {
        setup_database();
        test::scrivi_viaggio_di_riferimento();
    }

    static CampiPreventivo viaggio() {
        CampiPreventivo c;
        c.cliente = "Logistica Esempio";
        c.tipo_veicolo = "Camion / Bilico (> 3.5t)";
        c.veicolo = "Città 1";
        c.autista = "Autista A";
        c.km = "500";
        c.ore = "4";
        c.pedaggi = "50";
        c.prezzo = "900";
        return c;
    }
};

// Builds the expected preview text. The tariff is printed only as "1.2" or "1.6", chosen by exact
// comparison with 1.2.
std::string anteprima(double tariffa, const char* suggerito, const char* costo, const char* prezzo,
                      const char* utile) {
    return std::string("SUGGERIMENTO PREZZO (Tariffa € ") + (tariffa == 1.2 ? "1.2" : "1.6") +
           "/km + Pedaggi): € " + suggerito +
           "\n\n--- ANALISI ECONOMICA ---\nCosto Totale Azienda (Stimato): € " + costo +
           "\nPrezzo Inserito: € " + prezzo + "\nUTILE PREVISTO: € " + utile;
}

} // namespace

TEST_F(Preventivo, Anteprima) {
    CampiPreventivo c;
    c.km = "100";
    c.pedaggi = "20";
    c.tipo_veicolo = "Furgone (< 3.5t)";
    // 100 km × 1.2 + 20 of tolls = 140; the truck gives 100 × 1.6 + 20 = 180. A type the code does
    // not recognise also gets 1.2. With no client or vehicle data, cost, price and profit are all
    // 0.00.
    EXPECT_EQ(calcola_anteprima(c).testo, anteprima(1.2, "140.00", "0.00", "0.00", "0.00"));
    c.tipo_veicolo = "Camion / Bilico (> 3.5t)";
    EXPECT_EQ(calcola_anteprima(c).testo, anteprima(1.6, "180.00", "0.00", "0.00", "0.00"));
    c.tipo_veicolo = "un Furgone qualsiasi";
    EXPECT_EQ(calcola_anteprima(c).testo, anteprima(1.2, "140.00", "0.00", "0.00", "0.00"));

    c = viaggio();
    // 500 × 1.6 + 50 = 850 suggested; the costs 350 + 40 + 100 + 120 + 50 = 660; profit 900 − 660
    // = 240.
    EXPECT_EQ(calcola_anteprima(c).testo, anteprima(1.6, "850.00", "660.00", "900.00", "240.00"));
    c.km = "500,0"; // the decimal comma is accepted
    EXPECT_FALSE(calcola_anteprima(c).errore);

    // A known vehicle without a driver: no cost, and the hours are not even read.
    c.autista = "";
    c.ore = "molte";
    EXPECT_EQ(calcola_anteprima(c).testo, anteprima(1.6, "850.00", "0.00", "900.00", "900.00"));

    const std::string errore = "Errore: Inserisci numeri validi nei campi Km, Ore e Pedaggi.";
    // Mixed separators such as "1.2,50" in any of the four numeric fields give the same generic
    // message.
    for (auto guasta : {&CampiPreventivo::km, &CampiPreventivo::pedaggi, &CampiPreventivo::prezzo,
                        &CampiPreventivo::ore}) {
        CampiPreventivo x = viaggio();
        x.*guasta = "1.2,50";
        const Anteprima a = calcola_anteprima(x);
        EXPECT_TRUE(a.errore);
        EXPECT_EQ(a.testo, errore);
    }
    c = viaggio();
    // "1.500" could be 1500 or 1.5, so it is refused with its own message, which starts by naming
    // the number and the field.
    c.km = "1.500";
    const Anteprima ambigua = calcola_anteprima(c);
    EXPECT_TRUE(ambigua.errore);
    EXPECT_EQ(ambigua.testo.rfind("Il numero \"1.500\" nel campo 'Km Totali'", 0), 0u);
}

TEST_F(Preventivo, RecordDellEsempioAlByte) {
    CampiPreventivo c = viaggio();
    c.descrizione = "\n  Trasporto bancali\nMilano - Verona  \n";
    c.note = "  Pagamento 30 gg\n\n";
    const auto risultato = raccogli_dati_preventivo(c);
    ASSERT_TRUE(std::holds_alternative<Row>(risultato)) << std::get<std::string>(risultato);
    const Row& r = std::get<Row>(risultato);
    EXPECT_EQ(
        r,
        (Row{
            {"id_cliente", 1},
            {"descrizione_lavoro", "Trasporto bancali\nMilano - Verona"},
            {"note_cliente", "Pagamento 30 gg"},
            {"dati_calcolo_json",
             R"({"veicolo": "Citt\u00e0 1", "autista": "Autista A", "km": 500.0, "ore": 4.0, )"
             R"("costi": {"gasolio_gomme_manut": 350.00000000000006, "quota_veicolo_fisso": 40.0, )"
             R"("autista": 100.0, "struttura": 120.0, "autostrada": 50.0, "totale": 660.0}})"},
            {"prezzo_finale", 900.0}}));
}

// Without a vehicle and a driver, costi is null, "3,5" reads as 3.5, and an empty price becomes
// 0.0.
TEST_F(Preventivo, RecordSenzaVeicoloOSenzaAutista) {
    CampiPreventivo c = viaggio();
    c.veicolo = "";
    c.autista = "";
    c.km = "120";
    c.ore = "3,5";
    c.prezzo = "";
    auto r = std::get<Row>(raccogli_dati_preventivo(c));
    EXPECT_EQ(r["dati_calcolo_json"],
              Value(R"({"veicolo": "", "autista": "", "km": 120.0, "ore": 3.5, "costi": null})"));
    EXPECT_EQ(r["prezzo_finale"], Value(0.0));

    c = viaggio();
    // The driver name "Nessuno" makes the driver cost exactly 0.
    c.autista = "Nessuno";
    r = std::get<Row>(raccogli_dati_preventivo(c));
    EXPECT_NE(r["dati_calcolo_json"].testo().find(R"("autista": 0, )"), std::string::npos);
}

// The client is checked before the numbers, so "abc" in km is never reported. The client lookup is
// case-sensitive, and number errors quote the field label and the text as typed.
TEST_F(Preventivo, ErroriDellaRaccolta) {
    struct Caso {
        const char* cliente;
        const char* km;
        const char* messaggio;
    };
    const Caso casi[] = {
        {"", "abc", "Seleziona un cliente"},
        {"Cliente Fantasma", "1", "Cliente non trovato: Cliente Fantasma"},
        {"logistica esempio", "1", "Cliente non trovato: logistica esempio"},
        {"Logistica Esempio", "1.2,50",
         "Il campo \"Km Totali\" non contiene un numero valido: '1.2,50'"},
        {"Logistica Esempio", "1.500",
         "Il numero \"1.500\" nel campo 'Km Totali' si può leggere in due modi: per le migliaia "
         "scrivi 1500, per i decimali usa la virgola (1,500)."},
    };
    for (const auto& caso : casi) {
        CampiPreventivo c = viaggio();
        c.cliente = caso.cliente;
        c.km = caso.km;
        const auto r = raccogli_dati_preventivo(c);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << caso.messaggio;
        EXPECT_EQ(std::get<std::string>(r), caso.messaggio);
    }
}

// Dots as thousands separators together with a comma for decimals are accepted: "1.500,5" gives
// 1500.5 and "1.234,56" gives 1234.56.
TEST_F(Preventivo, NumeriAllItaliana) {
    CampiPreventivo c = viaggio();
    c.km = "1.500,5";
    c.prezzo = "1.234,56";
    const Row r = std::get<Row>(raccogli_dati_preventivo(c));
    EXPECT_EQ(r["prezzo_finale"], Value(1234.56));
    EXPECT_NE(r["dati_calcolo_json"].testo().find(R"("km": 1500.5)"), std::string::npos);
}

// An edited quote: numbers still showing their stored text read back as stored, and a quote
// whose client was deleted keeps a null client until one is chosen.
TEST_F(Preventivo, UnPreventivoModificatoTieneCiòCheMostrava) {
    // mostrati holds the fields as first shown. The value "1.125" would be ambiguous if typed, but
    // it is accepted because it matches the shown text, and an empty client gives a null
    // id_cliente only because the shown client was empty too. Without mostrati the empty client is
    // refused, and a changed "2.125" is checked like new input.
    CampiPreventivo mostrati = viaggio();
    mostrati.cliente = "";
    mostrati.ore = "1.125";
    CampiPreventivo c = mostrati;
    const auto r = raccogli_dati_preventivo(c, mostrati);
    ASSERT_TRUE(std::holds_alternative<Row>(r)) << std::get<std::string>(r);
    EXPECT_TRUE(std::get<Row>(r)["id_cliente"].e_nullo());
    EXPECT_NE(std::get<Row>(r)["dati_calcolo_json"].testo().find(R"("ore": 1.125)"),
              std::string::npos);

    EXPECT_EQ(std::get<std::string>(raccogli_dati_preventivo(c)), "Seleziona un cliente");
    c.ore = "2.125";
    EXPECT_TRUE(std::holds_alternative<std::string>(raccogli_dati_preventivo(c, mostrati)));
    c = mostrati;
    c.cliente = "Logistica Esempio";
    EXPECT_EQ(std::get<Row>(raccogli_dati_preventivo(c, mostrati))["id_cliente"], Value(1));
}

// Reading a saved quote back prints the stored doubles with ".0". With costi null, tolls and hours
// become "0". With unreadable JSON, km and tolls stay empty while the text fields and the price
// are still read.
TEST_F(Preventivo, CampiDiUnPreventivoSalvato) {
    add_preventivo(std::get<Row>(raccogli_dati_preventivo(viaggio())));
    auto c = campi_da_preventivo(get_preventivi_completi()->front());
    EXPECT_EQ(c.cliente, "Logistica Esempio");
    EXPECT_EQ(c.veicolo, "Città 1");
    EXPECT_EQ(c.km, "500.0");
    EXPECT_EQ(c.ore, "4.0");
    EXPECT_EQ(c.pedaggi, "50.0");
    EXPECT_EQ(c.prezzo, "900.0");

    Row senza_costi{{"nome_cliente", Value()},
                    {"prezzo_finale", 10.0},
                    {"dati_calcolo_json", R"({"veicolo": "", "km": 120.0, "costi": null})"}};
    c = campi_da_preventivo(senza_costi);
    EXPECT_EQ(c.cliente, "");
    EXPECT_EQ(c.pedaggi, "0");
    EXPECT_EQ(c.ore, "0");
    EXPECT_EQ(c.autista, "");

    Row guasto{{"nome_cliente", "Logistica Esempio"},
               {"descrizione_lavoro", "Trasloco"},
               {"note_cliente", "Nota"},
               {"prezzo_finale", 10.0},
               {"dati_calcolo_json", "{rotto"}};
    c = campi_da_preventivo(guasto);
    EXPECT_EQ(c.descrizione, "Trasloco");
    EXPECT_EQ(c.note, "Nota");
    EXPECT_EQ(c.prezzo, "10.0");
    EXPECT_EQ(c.km, "");
    EXPECT_EQ(c.pedaggi, "");
}
