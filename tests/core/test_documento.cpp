/*
 * Checks the JSON text of a saved calculation. scrivi_documento_calcolo writes the vehicle,
 * driver, km, hours and an optional cost block, and stringa_json escapes text.
 * leggi_documento_calcolo reads such an object back into member maps, in any order and with
 * members missing.
 */
#include "calcolo/documento.h"

#include <gtest/gtest.h>

using namespace corvello;

TEST(Documento, EsempioCompleto) {
    DocumentoCalcolo d{
        "Città 1", "Autista A", 500.0, 4.0,
        TripCostBreakdown{350.00000000000006, 40.0, 100.0, 120.0, 50.0, 660.0, false}};
    EXPECT_EQ(
        scrivi_documento_calcolo(d),
        R"({"veicolo": "Citt\u00e0 1", "autista": "Autista A", "km": 500.0, "ore": 4.0, )"
        R"("costi": {"gasolio_gomme_manut": 350.00000000000006, "quota_veicolo_fisso": 40.0, )"
        R"("autista": 100.0, "struttura": 120.0, "autostrada": 50.0, "totale": 660.0}})");
}

TEST(Documento, SenzaVeicoloESenzaAutista) {
    EXPECT_EQ(scrivi_documento_calcolo({"", "", 120.0, 3.5, std::nullopt}),
              R"({"veicolo": "", "autista": "", "km": 120.0, "ore": 3.5, "costi": null})");
    // Very small and very large values switch to exponent form, 1e-05 and 1e+16, while 120.0 keeps
    // its trailing .0.
    DocumentoCalcolo d{"X", "", 1e-5, 1e16, TripCostBreakdown{}};
    // With this flag set the driver cost is written as the integer 0, while the other costs stay
    // 0.0.
    d.costi->autista_intero = true;
    EXPECT_EQ(scrivi_documento_calcolo(d),
              R"({"veicolo": "X", "autista": "", "km": 1e-05, "ore": 1e+16, "costi": )"
              R"({"gasolio_gomme_manut": 0.0, "quota_veicolo_fisso": 0.0, "autista": 0, )"
              R"("struttura": 0.0, "autostrada": 0.0, "totale": 0.0}})");
}

TEST(Documento, EscapeDelleStringhe) {
    struct Caso {
        const char* testo;
        const char* json;
    };
    const Caso casi[] = {
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"€ è", R"("\u20ac \u00e8")"},
        {"🚚", R"("\ud83d\ude9a")"},
        {"\xff", R"("\ufffd")"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(stringa_json(c.testo), c.json) << c.testo;
}

TEST(Documento, LetturaTolleranteDellOrdineEDeiMembriMancanti) {
    const auto d = leggi_documento_calcolo(
        R"({"costi": {"totale": 660.0, "autista": 0}, "km": 500.0, "veicolo": "Citt\u00e0 1", "ore": 4})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->membri["veicolo"], Value("Città 1"));
    EXPECT_EQ(d->membri["km"], Value(500.0));
    EXPECT_EQ(d->membri["ore"], Value(4));
    EXPECT_FALSE(d->membri.has("autista"));
    ASSERT_TRUE(d->costi);
    EXPECT_EQ((*d->costi)["totale"], Value(660.0));
    EXPECT_EQ((*d->costi)["autista"], Value(0));
    EXPECT_FALSE(d->costi->has("autostrada"));

    const auto senza = leggi_documento_calcolo(R"({"veicolo": "", "costi": null})");
    ASSERT_TRUE(senza);
    EXPECT_FALSE(senza->costi);
    EXPECT_TRUE(leggi_documento_calcolo("{}"));
}

TEST(Documento, TestoNonValido) {
    // Empty text, truncated text, top levels that are not objects and a member with no value are
    // all refused.
    for (const char* testo : {"", "{", "non json", "[1, 2]", "42", "{\"km\": }"})
        EXPECT_FALSE(leggi_documento_calcolo(testo)) << testo;
}

TEST(Documento, IlTestoScrittoSiRileggeUguale) {
    // Quotes, an accented letter and a newline must survive writing and reading, and 1.0 / 3 must
    // read back equal.
    DocumentoCalcolo d{"Furgone \"Blu\" è", "Anna\nBianchi", 0.1, 2.5,
                       TripCostBreakdown{1.0 / 3, 2.0, 3.0, 4.0, 5.0, 15.333333333333334, false}};
    const auto letto = leggi_documento_calcolo(scrivi_documento_calcolo(d));
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->membri["veicolo"], Value(d.veicolo));
    EXPECT_EQ(letto->membri["autista"], Value(d.autista));
    EXPECT_EQ(letto->membri["km"], Value(0.1));
    EXPECT_EQ((*letto->costi)["gasolio_gomme_manut"], Value(1.0 / 3));
}
