/*
 * Tests how numbers and money become text and how typed numbers are read back. Covered: amounts
 * with a decimal point and optional comma grouping, reals in their shortest form, counts and euro
 * amounts written the Italian way, a Value as text, and the parsing of typed numbers. The last
 * test switches to a locale with a decimal comma to show that none of these forms follows the
 * process's locale.
 */
#include "dati/valore.h"
#include "testo/formato.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

using namespace corvello;

TEST(Formato, Importi) {
    struct Caso {
        double valore;
        const char* semplice;
        const char* raggruppato;
    };
    // Rounding happens before grouping, so 999.999 becomes 1000.00 and gains a separator. The
    // minus sign sits between the euro sign and the digits.
    const Caso casi[] = {
        {1234.5, "€ 1234.50", "€ 1,234.50"},
        {0.0, "€ 0.00", "€ 0.00"},
        {-12.0, "€ -12.00", "€ -12.00"},
        {-2170.0, "€ -2170.00", "€ -2,170.00"},
        {999.999, "€ 1000.00", "€ 1,000.00"},
        {1234567.891, "€ 1234567.89", "€ 1,234,567.89"},
        {-26040.0, "€ -26040.00", "€ -26,040.00"},
        {100.0, "€ 100.00", "€ 100.00"},
        {0.125, "€ 0.12", "€ 0.12"}, // exact binary value: ties round to even
        {83.33333333333333, "€ 83.33", "€ 83.33"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(formatta_importo(c.valore), c.semplice) << c.valore;
        EXPECT_EQ(formatta_importo_raggruppato(c.valore), c.raggruppato) << c.valore;
    }
}

TEST(Formato, RealeNellaFormaPiuBreve) {
    struct Caso {
        double valore;
        const char* testo;
    };
    // Whole values keep a trailing .0, and negative zero keeps its sign. The plain form holds from
    // 0.0001 up to 1e15, while 0.00001 and 1e16 switch to an exponent. 350.00000000000006 shows
    // that all the digits needed to tell the value apart are kept.
    const Caso casi[] = {
        {1500.0, "1500.0"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.85, "1.85"},
        {500.0, "500.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {123456789012345678.0, "1.2345678901234568e+17"},
        {350.00000000000006, "350.00000000000006"},
        {-87.5, "-87.5"},
        {1.5e-10, "1.5e-10"},
        {1e100, "1e+100"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(formatta_reale(c.valore), c.testo);
}

TEST(Formato, ConteggiConIPuntiDelleMigliaia) {
    EXPECT_EQ(formatta_conteggio(0), "0");
    EXPECT_EQ(formatta_conteggio(999), "999");
    EXPECT_EQ(formatta_conteggio(10000), "10.000");
    EXPECT_EQ(formatta_conteggio(1234567), "1.234.567");
    EXPECT_EQ(formatta_conteggio(-1000), "-1.000");
}

TEST(Formato, CentesimiConLaVirgola) {
    // The flag asks for both decimals. Without it, trailing zeros go, so 150 cents gives 1,5 and
    // 2200 gives 22.
    const std::tuple<std::int64_t, bool, const char*> casi[] = {
        {150, false, "1,5"}, {2200, false, "22"},       {-5, false, "-0,05"},
        {0, false, "0"},     {120000, true, "1200,00"}, {-150, true, "-1,50"},
        {1, true, "0,01"},   {123456, false, "1234,56"}};
    for (const auto& [centesimi, due, atteso] : casi)
        EXPECT_EQ(centesimi_con_virgola(centesimi, due), atteso) << centesimi;
}

// Money as an Italian reads it: thousands with points, cents after a comma, the sign after the
// euro sign.
TEST(Formato, EuroAllItaliana) {
    const std::pair<std::int64_t, const char*> casi[] = {
        {0, "€ 0,00"},
        {5, "€ 0,05"},
        {149500, "€ 1.495,00"},
        {-1200, "€ -12,00"},
        {123450, "€ 1.234,50"},
        {100000000, "€ 1.000.000,00"},
        {-103700, "€ -1.037,00"},
    };
    for (const auto& [centesimi, atteso] : casi)
        EXPECT_EQ(euro_italiano(centesimi), atteso) << centesimi;
}

TEST(Formato, TestoDiUnValore) {
    EXPECT_EQ(testo_valore(Value()), "");
    EXPECT_EQ(testo_valore(Value(5)), "5");
    EXPECT_EQ(testo_valore(Value(1500.0)), "1500.0");
    EXPECT_EQ(testo_valore(Value("Alfa")), "Alfa");
}

TEST(Formato, LetturaDiNumeri) {
    struct Caso {
        const char* testo;
        std::optional<double> atteso;
    };
    // Accepted: spaces and tabs around the number, a sign, an exponent, and a bare leading or
    // trailing point. A decimal comma, infinities, NaN, a value out of range like 1e400, hex,
    // separators or any trailing text give no value.
    const Caso casi[] = {
        {"12.5", 12.5},   {" 12.5 ", 12.5}, {"-3", -3.0},      {"+4", 4.0},    {"1e3", 1000.0},
        {"2.5E-1", 0.25}, {".5", 0.5},      {"5.", 5.0},       {"\t7\n", 7.0}, {"12,5", {}},
        {"1.200,50", {}}, {"", {}},         {"   ", {}},       {"abc", {}},    {"1.2.3", {}},
        {"inf", {}},      {"nan", {}},      {"-infinity", {}}, {"1e400", {}},  {"0x10", {}},
        {"1e", {}},       {"--1", {}},      {"1 2", {}},       {".", {}},      {"1_000", {}},
        {"+", {}},
    };
    for (const auto& c : casi)
        EXPECT_EQ(leggi_numero(c.testo), c.atteso) << '"' << c.testo << '"';
}

TEST(Formato, IndipendenteDallaLocaleDelProcesso) {
    // The pointer setlocale returns may be overwritten by the next call, so the name is copied
    // before switching.
    const char* precedente = std::setlocale(LC_ALL, nullptr);
    const std::string salvata = precedente ? precedente : "C";
    bool impostata = false;
    for (const char* nome : {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, nome)) {
            impostata = true;
            break;
        }
    EXPECT_EQ(formatta_importo_raggruppato(1234.5), "€ 1,234.50");
    EXPECT_EQ(formatta_reale(0.1), "0.1");
    EXPECT_EQ(leggi_numero("2.5"), 2.5);
    // The locale is restored before the skip, which returns from the test, so later tests run
    // under the original one.
    std::setlocale(LC_ALL, salvata.c_str());
    if (!impostata) GTEST_SKIP() << "no locale with a decimal comma installed";
}
