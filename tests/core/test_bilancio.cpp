/*
 * Checks the yearly balance read from the database and the yearly or monthly view built from it.
 * Each fixture test first builds its temporary folder and then runs setup_database in SetUp, and
 * esempio() writes the reference data that calcola_bilancio_annuale then reads.
 * calcola_vista_bilancio takes the yearly lines and a period text, and only the exact text
 * "Mensile" divides them by 12. The last test skips the fixture to show that a failed read gives
 * an empty balance.
 */
#include "calcolo/bilancio.h"
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "esempi.h"

#include <gtest/gtest.h>

using namespace corvello;

namespace {

class Bilancio : public testing::Test {
protected:
    // Members are built before SetUp runs, so the folder already exists when setup_database is
    // called.
    test::CartellaTemporanea cartella;
    void SetUp() override { setup_database(); }

    static void esempio() { test::scrivi_bilancio_di_esempio(); }
};

// Keeps only the line names, in order, so the whole ordered list of lines can be compared in one
// expectation.
std::vector<std::string> voci(const std::vector<BalanceLine>& righe) {
    std::vector<std::string> v;
    for (const auto& r : righe)
        v.push_back(r.voce);
    return v;
}

} // namespace

TEST_F(Bilancio, EsempioDiRiferimentoNeiDueModi) {
    esempio();
    const BilancioAnnuale annuale = calcola_bilancio_annuale();
    EXPECT_EQ(voci(annuale.costi),
              (std::vector<std::string>{"Affitto Sede", "Energia Elettrica", "Telefonia/Internet",
                                        "Commercialista", "INPS", "INAIL", "Assicurazioni",
                                        "Manutenzione Ufficio", "Software", "Consulente Lavoro",
                                        "Fissi Mezzo: AB123CD", "Stipendio: Autista A",
                                        "Costi Variabili: Giro Nord"}));
    EXPECT_EQ(voci(annuale.ricavi),
              (std::vector<std::string>{"Contratto Logistica", "Incasso: Giro Nord (x4/mese)"}));
    // Index 10 is "Fissi Mezzo: AB123CD" and index 12 is the route's variable costs, 6240 a year,
    // which is 520 a month over 12.
    EXPECT_DOUBLE_EQ(annuale.costi[10].importo, 15000.0);
    EXPECT_DOUBLE_EQ(annuale.costi[12].importo, 6240.0);
    // The route's 19200 a year is 1600 a month, so 400 for each of its 4 monthly runs.
    EXPECT_DOUBLE_EQ(annuale.ricavi[1].importo, 19200.0);

    const VistaBilancio anno = calcola_vista_bilancio(annuale, "Annuale");
    EXPECT_NEAR(anno.totali.costi, 69240.0, 1e-6);
    EXPECT_NEAR(anno.totali.ricavi, 43200.0, 1e-6);
    // The result is revenue minus costs: 43200 − 69240 = −26040.
    EXPECT_NEAR(anno.totali.risultato, -26040.0, 1e-6);

    const VistaBilancio mese = calcola_vista_bilancio(annuale, "Mensile");
    // The monthly totals are the yearly ones divided by 12: 69240/12 = 5770, 43200/12 = 3600,
    // −26040/12 = −2170.
    EXPECT_NEAR(mese.totali.costi, 5770.0, 1e-6);
    EXPECT_NEAR(mese.totali.ricavi, 3600.0, 1e-6);
    EXPECT_NEAR(mese.totali.risultato, -2170.0, 1e-6);
    EXPECT_DOUBLE_EQ(mese.costi[10].importo, 1250.0);
    EXPECT_DOUBLE_EQ(mese.costi[12].importo, 520.0);
    // The yearly lines are left as they were.
    EXPECT_DOUBLE_EQ(annuale.costi[0].importo, 12000.0);
    // Any other text is the yearly view.
    EXPECT_NEAR(calcola_vista_bilancio(annuale, "mensile").totali.costi, 69240.0, 1e-6);
}

TEST_F(Bilancio, FileNuovo) {
    const VistaBilancio v = calcola_vista_bilancio(calcola_bilancio_annuale(), "Mensile");
    // With only setup_database and no example data there are still ten fixed cost lines, and
    // together they sum to zero.
    EXPECT_EQ(v.costi.size(), 10u);
    EXPECT_TRUE(v.ricavi.empty());
    EXPECT_EQ(v.totali.costi, 0.0);
    EXPECT_EQ(v.totali.ricavi, 0.0);
    EXPECT_EQ(v.totali.risultato, 0.0);
}

TEST_F(Bilancio, GiriSoloConVeicoloProduttivoEAutista) {
    esempio();
    // Removing employee 1 drops both the salary line and the route's income, so costs go from 13
    // lines to 11.
    delete_dipendente(1);
    auto b = calcola_bilancio_annuale();
    EXPECT_EQ(voci(b.ricavi), (std::vector<std::string>{"Contratto Logistica"}));
    EXPECT_EQ(b.costi.size(), 11u); // no salary, no route

    // The new employee adds a salary line, but routes still give nothing because the lower-case
    // status does not match.
    add_dipendente(Row{{"nome_dipendente", "B"}, {"costo_aziendale_annuale", 1.0}});
    update_veicolo(1, Row{{"stato", "produttivo"}}); // compared exactly
    b = calcola_bilancio_annuale();
    EXPECT_EQ(voci(b.ricavi), (std::vector<std::string>{"Contratto Logistica"}));
    EXPECT_EQ(b.costi.back().voce, "Stipendio: B");
}

TEST_F(Bilancio, IlPrimoVeicoloProduttivoCostaOgniGiro) {
    esempio();
    add_veicolo(Row{{"nome_profilo", "ZZ000ZZ"},
                    {"stato", "Produttivo"},
                    {"tipo_acquisizione", "proprietà"},
                    {"costo_mensile_canone", 10.0},
                    {"consumo_l_100km", 100.0}});
    add_giro_fisso(Row{{"nome_giro", "Alfa"},
                       {"km_totali", 10.0},
                       {"prezzo_cliente", 100.0},
                       {"giri_mensili", 2.5}});
    // The default vehicle is the reference AB123CD, not the newly added ZZ000ZZ.
    const auto [veicolo, autista] = _get_default_veicolo_autista();
    ASSERT_TRUE(veicolo && autista);
    EXPECT_EQ((*veicolo)["nome_profilo"], Value("AB123CD"));

    const auto b = calcola_bilancio_annuale();
    // Lower-case "proprietà" is not owned: its fee counts.
    EXPECT_EQ(b.costi[11].voce, "Fissi Mezzo: ZZ000ZZ");
    // 120 is the monthly fee of 10 times 12.
    EXPECT_DOUBLE_EQ(b.costi[11].importo, 120.0);
    // Routes by name in byte order: "Alfa" before "Giro Nord"; 2.5 runs a month as written.
    EXPECT_EQ(voci(b.ricavi),
              (std::vector<std::string>{"Contratto Logistica", "Incasso: Alfa (x2.5/mese)",
                                        "Incasso: Giro Nord (x4/mese)"}));
    // 100 per run × 2.5 runs a month × 12 months = 3000.
    EXPECT_DOUBLE_EQ(b.ricavi[1].importo, 3000.0);
    EXPECT_EQ(b.costi[13].voce, "Costi Variabili: Alfa");
    // 0.5 × 10 km × 2.5 runs × 12 months = 150.
    EXPECT_DOUBLE_EQ(b.costi[13].importo, 0.5 * 10 * 2.5 * 12);
}

TEST_F(Bilancio, MensileSenzaArrotondamenti) {
    // The balance is built in memory, so no database is involved.
    BilancioAnnuale b{{{"X", 1000.0}}, {}};
    EXPECT_DOUBLE_EQ(calcola_vista_bilancio(b, "Mensile").costi[0].importo, 1000.0 / 12);
}

// This is a plain TEST with no fixture, so no database is set up and the read fails. The error
// goes to stdout and counts as an empty balance.
TEST(BilancioSenzaTabelle, UnaLetturaFallitaContaComeVuota) {
    test::CartellaTemporanea cartella;
    const auto uscita = test::cattura_stdout([] {
        const auto b = calcola_bilancio_annuale();
        EXPECT_TRUE(b.costi.empty());
        EXPECT_TRUE(b.ricavi.empty());
    });
    EXPECT_NE(uscita.find("Errore Database: unable to open database file"), std::string::npos);
}
