#include "calcolo/calcoli.h"
#include "esempi.h"

#include <gtest/gtest.h>

using namespace corvello;

namespace {

// The worked example: an owned vehicle, a driver, 200 working days at 2.00 €/l.
const Row IMPOSTAZIONI{{"id", 1}, {"giorni_lavorativi_annui", 200}, {"costo_carburante_l", 2.0}};
const Row VEICOLO = test::veicolo_di_riferimento();
const Row AUTISTA = test::autista_di_riferimento();
const double STRUTTURA_GIORNALIERA = 240.0;

Row con(Row r, std::string_view colonna, Value v) {
    r.set(colonna, std::move(v));
    return r;
}

TripCostBreakdown viaggio(double km, double ore, const Row& veicolo = VEICOLO,
                          const Row* autista = &AUTISTA, const Row* impostazioni = &IMPOSTAZIONI,
                          double struttura = STRUTTURA_GIORNALIERA) {
    return *calcola_totale_viaggio(km, ore, 50.0, &veicolo, autista, struttura, impostazioni);
}

double fisso(const Row& v, const Row& imp = IMPOSTAZIONI) {
    return calcola_costo_fisso_giornaliero_veicolo(&v, &imp);
}
double per_km(const Row& v) {
    return calcola_costi_variabili_km(&v, &IMPOSTAZIONI);
}

void atteso(const TripCostBreakdown& c, std::array<double, 6> valori) {
    EXPECT_NEAR(c.gasolio_gomme_manut, valori[0], 1e-9);
    EXPECT_NEAR(c.quota_veicolo_fisso, valori[1], 1e-9);
    EXPECT_NEAR(c.autista, valori[2], 1e-9);
    EXPECT_NEAR(c.struttura, valori[3], 1e-9);
    EXPECT_NEAR(c.autostrada, valori[4], 1e-9);
    EXPECT_NEAR(c.totale, valori[5], 1e-9);
}

} // namespace

TEST(Calcoli, EsempioDiRiferimento) {
    EXPECT_NEAR(calcola_costi_variabili_km(&VEICOLO, &IMPOSTAZIONI), 0.70, 1e-12);
    EXPECT_DOUBLE_EQ(calcola_costo_fisso_giornaliero_veicolo(&VEICOLO, &IMPOSTAZIONI), 80.0);
    EXPECT_DOUBLE_EQ(calcola_costo_orario_dipendente(&AUTISTA), 25.0);
    const Rows costi{Row{{"costo_annuale", 40000.0}}, Row{{"costo_annuale", 8000.0}}};
    EXPECT_DOUBLE_EQ(calcola_costi_strutturali_giornalieri(&costi, &IMPOSTAZIONI), 240.0);

    const auto c = viaggio(500, 4);
    EXPECT_EQ(c.gasolio_gomme_manut, 350.00000000000006); // the exact double the document stores
    atteso(c, {350, 40, 100, 120, 50, 660});
    EXPECT_FALSE(c.autista_intero);

    atteso(viaggio(500, 10), {350, 80, 250, 240, 50, 970}); // a day at most, every hour paid

    const Row noleggio =
        test::veicolo_di_riferimento().di_proprieta(0.0, 0.0, 0.0, 0).a_noleggio(1000.0).riga();
    EXPECT_NEAR(calcola_costi_variabili_km(&noleggio, &IMPOSTAZIONI), 0.65, 1e-12);
    EXPECT_DOUBLE_EQ(calcola_costo_fisso_giornaliero_veicolo(&noleggio, &IMPOSTAZIONI), 90.0);
}

TEST(Calcoli, IngressiMancanti) {
    EXPECT_FALSE(calcola_totale_viaggio(500, 4, 50, nullptr, &AUTISTA, 240, &IMPOSTAZIONI));
    const Row vuota;
    EXPECT_FALSE(calcola_totale_viaggio(500, 4, 50, &vuota, &AUTISTA, 240, &IMPOSTAZIONI));

    // Without settings the vehicle costs nothing; driver, structure and tolls remain.
    atteso(viaggio(500, 4, VEICOLO, &AUTISTA, nullptr), {0, 0, 100, 120, 50, 270});

    // Without a driver: the integer 0 and a day of 8 hours.
    const auto senza = viaggio(500, 4, VEICOLO, nullptr);
    EXPECT_TRUE(senza.autista_intero);
    atteso(senza, {350, 40, 0, 120, 50, 560});

    EXPECT_EQ(calcola_costi_strutturali_giornalieri(nullptr, &IMPOSTAZIONI), 0.0);
    const Rows nessuno;
    EXPECT_EQ(calcola_costi_strutturali_giornalieri(&nessuno, &IMPOSTAZIONI), 0.0);
    const Rows uno{Row{{"costo_annuale", 2400.0}}};
    EXPECT_EQ(calcola_costi_strutturali_giornalieri(&uno, nullptr), 0.0);
}

TEST(Calcoli, OreDellAutista) {
    struct Caso {
        const char* nome;
        Value ore_giornaliere;
        Value giorni;
        double ore_viaggio;
        std::array<double, 6> valori;
    };
    const Caso casi[] = {
        // 0 or null daily hours: nothing paid, a day of 8 hours.
        {"ore 0", 0.0, 200, 4, {350, 40, 0, 120, 50, 560}},
        {"ore null", Value(), 200, 4, {350, 40, 0, 120, 50, 560}},
        // Negative daily hours: nothing paid, a negative day share.
        {"ore negative", -8.0, 200, 4, {350, -40, 0, -120, 50, 240}},
        // 0 working days: nothing paid, the driver's own day length.
        {"giorni 0", 4.0, 0, 4, {350, 80, 0, 240, 50, 720}},
        // 0 hours: no shares, variable and tolls still charged.
        {"viaggio di 0 ore", 8.0, 200, 0, {350, 0, 0, 0, 50, 400}},
        // Negative hours give negative shares and a negative driver cost.
        {"ore negative del viaggio", 8.0, 200, -4, {350, -40, -100, -120, 50, 140}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const Row autista = con(con(AUTISTA, "ore_lavorative_giornaliere", c.ore_giornaliere),
                                "giorni_lavorativi_annui", c.giorni);
        atteso(viaggio(500, c.ore_viaggio, VEICOLO, &autista), c.valori);
    }
}

TEST(Calcoli, ValoriLimiteDelVeicoloEDelleImpostazioni) {
    // A tyre life of 0 km charges the whole set on every km.
    EXPECT_NEAR(per_km(con(VEICOLO, "km_gomme", 0.0)), 0.6 + 3000 + 0.02 + 0.05, 1e-9);
    // 0 or null working days count as 240; a negative count is used as it is.
    for (Value giorni : {Value(0), Value()})
        EXPECT_DOUBLE_EQ(fisso(VEICOLO, con(IMPOSTAZIONI, "giorni_lavorativi_annui", giorni)),
                         16000.0 / 240);
    EXPECT_DOUBLE_EQ(fisso(VEICOLO, con(IMPOSTAZIONI, "giorni_lavorativi_annui", -100)), -160.0);
    // Amortisation years 0, negative or null count as 5.
    for (Value anni : {Value(0), Value(-3), Value()})
        EXPECT_DOUBLE_EQ(fisso(con(VEICOLO, "anni_ammortamento", anni)), 80.0);
    // An owned vehicle never adds a fee; a leased one with fee 0 adds only tax and insurance.
    EXPECT_DOUBLE_EQ(fisso(con(VEICOLO, "costo_mensile_canone", 500.0)), 80.0);
    EXPECT_DOUBLE_EQ(fisso(con(VEICOLO, "tipo_acquisizione", "Leasing/Noleggio")), 30.0);
    // The ownership word is compared exactly.
    const Row minuscolo = con(VEICOLO, "tipo_acquisizione", "proprietà");
    EXPECT_DOUBLE_EQ(fisso(minuscolo), 30.0);
    EXPECT_NEAR(per_km(minuscolo), 0.65, 1e-12);
}
