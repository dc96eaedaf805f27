/*
 * Tests the route tools. dati_giro_da_salvare turns the collected form fields into the row to
 * store, putting the chosen client's id in place of its name, and analizza_giro prices a route for
 * a named vehicle and driver. The fixture's database holds one client, a stopped leased vehicle
 * and two drivers, one with a zero-hour day.
 */
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "calcolo/giro.h"

#include <gtest/gtest.h>

using namespace corvello;

namespace {

class Giro : public testing::Test {
protected:
    test::CartellaTemporanea cartella;
    void SetUp() override {
        setup_database();
        add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
        add_veicolo(Row{{"nome_profilo", "Fermo 1"},
                        {"stato", "Fermo"},
                        {"tipo_acquisizione", "Leasing/Noleggio"},
                        {"costo_mensile_canone", 1200.0},
                        {"consumo_l_100km", 20.0}});
        add_dipendente(Row{{"nome_dipendente", "Zero Ore"},
                           {"costo_aziendale_annuale", 36000.0},
                           {"giorni_lavorativi_annui", 240},
                           {"ore_lavorative_giornaliere", 0.0}});
        add_dipendente(Row{{"nome_dipendente", "Otto Ore"},
                           {"costo_aziendale_annuale", 38400.0},
                           {"giorni_lavorativi_annui", 240},
                           {"ore_lavorative_giornaliere", 8.0}});
    }
};

} // namespace

TEST_F(Giro, DatiDaSalvare) {
    Row raccolti{{"nome_giro", "Nord"},     {"nome_cliente_combo", "Alfa Trasporti"},
                 {"km_totali", 200.0},      {"ore_stimate", 4.0},
                 {"costi_accessori", 30.0}, {"prezzo_cliente", 400.0},
                 {"giri_mensili", 4.0}};
    // The combo's name is dropped and replaced by id_cliente 1, the only client's id. An empty,
    // unknown or differently-cased name leaves the id null.
    EXPECT_EQ(dati_giro_da_salvare(raccolti), (Row{{"nome_giro", "Nord"},
                                                   {"km_totali", 200.0},
                                                   {"ore_stimate", 4.0},
                                                   {"costi_accessori", 30.0},
                                                   {"prezzo_cliente", 400.0},
                                                   {"giri_mensili", 4.0},
                                                   {"id_cliente", 1}}));
    for (const char* nome : {"", "Nessuno", "alfa trasporti"}) {
        raccolti.set("nome_cliente_combo", nome);
        EXPECT_TRUE(dati_giro_da_salvare(raccolti)["id_cliente"].e_nullo()) << nome;
    }
}

TEST_F(Giro, Analisi) {
    const Row giro{{"nome_giro", "Nord"},
                   {"km_totali", 100.0},
                   {"ore_stimate", 10.0},
                   {"costi_accessori", 25.0},
                   {"prezzo_cliente", 400.0}};
    // An empty vehicle name, or a driver name in the wrong case, gives no analysis.
    EXPECT_FALSE(analizza_giro(giro, "", "Otto Ore"));
    EXPECT_FALSE(analizza_giro(giro, "Fermo 1", "otto ore"));

    // A stopped vehicle may be analysed; 10 hours against a day of 8: one whole day, every hour
    // paid.
    const auto a = analizza_giro(giro, "Fermo 1", "Otto Ore");
    ASSERT_TRUE(a);
    // 20 litres per 100 km is 0.2 per km; times 1.85, times 100 km, that gives 37.
    EXPECT_DOUBLE_EQ(a->costi.gasolio_gomme_manut, 0.2 * 1.85 * 100);
    // Twelve monthly fees of 1200 make 14400, which over 240 days is 60 for the route.
    EXPECT_DOUBLE_EQ(a->costi.quota_veicolo_fisso, 14400.0 / 240);
    // 38400 over 240 days is 160 a day, or 20 an hour for 8 hours, so 10 hours cost 200.
    EXPECT_DOUBLE_EQ(a->costi.autista, 200.0);
    EXPECT_DOUBLE_EQ(a->costi.autostrada, 25.0);
    EXPECT_DOUBLE_EQ(a->utile, 400.0 - a->costi.totale);

    // A driver with 0 daily hours costs nothing and leaves a day of 8 hours.
    const auto zero = analizza_giro(giro, "Fermo 1", "Zero Ore");
    EXPECT_DOUBLE_EQ(zero->costi.autista, 0.0);
    EXPECT_DOUBLE_EQ(zero->costi.quota_veicolo_fisso, 14400.0 / 240);
}
