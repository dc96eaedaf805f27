/*
 * Reads a number typed with Italian or English separators. The result is a number, a rejection, or
 * an ambiguous case where a single dot with three digits after it could mark thousands or
 * decimals. A second argument lets text the program itself showed be read back as it was meant,
 * and spiega_numero_ambiguo words the message for the ambiguous case.
 */
#include "testo/numero_digitato.h"

#include <gtest/gtest.h>

using namespace corvello;
using E = NumeroDigitato::Esito;

// A comma or more than one dot decides the reading. So do a leading zero and a group of other than
// three digits. A lone dot followed by exactly three digits stays ambiguous, sign and spaces
// aside.
TEST(NumeroDigitato, ComeLoScriveUnItaliano) {
    struct Caso {
        const char* testo;
        E esito;
        double valore = 0.0;
    };
    const Caso casi[] = {
        {"12,5", E::numero, 12.5},
        {"12.5", E::numero, 12.5},
        {"1234.5", E::numero, 1234.5},
        {"1.5", E::numero, 1.5},
        {"1.234,56", E::numero, 1234.56},
        {"1.200,50", E::numero, 1200.5},
        {"-1.234,5", E::numero, -1234.5},
        {"1.234.567", E::numero, 1234567.0},
        {"1.234.567,8", E::numero, 1234567.8},
        {" 30000 ", E::numero, 30000.0},
        {"0.125", E::numero, 0.125},
        {"1234.567", E::numero, 1234.567},
        {",5", E::numero, 0.5},
        {"1,5e3", E::numero, 1500.0},
        {"30.000", E::ambiguo},
        {"1.850", E::ambiguo},
        {"120.000", E::ambiguo},
        {"-1.500", E::ambiguo},
        {" 2.000 ", E::ambiguo},
        {"", E::non_valido},
        {"1,2,3", E::non_valido},
        {"12.5,3", E::non_valido},
        {"1.23,5", E::non_valido},
        {"0.123,5", E::non_valido},
        {"1,5.3", E::non_valido},
        {"abc", E::non_valido},
        {"1.2.3", E::non_valido},
        {"€ 12", E::non_valido},
    };
    for (const auto& c : casi) {
        const NumeroDigitato letto = leggi_numero_digitato(c.testo);
        EXPECT_EQ(letto.esito, c.esito) << '"' << c.testo << '"';
        if (c.esito == E::numero) EXPECT_DOUBLE_EQ(letto.valore, c.valore) << '"' << c.testo << '"';
    }
}

// A stored real that the program itself showed reads back unchanged, even where the same text
// typed anew would be ambiguous.
TEST(NumeroDigitato, IlTestoMostratoDalProgrammaSiRilegge) {
    // When the typed text equals the text the program displayed, it reads as that decimal. Any
    // difference, even of one digit, leaves it ambiguous.
    EXPECT_EQ(leggi_numero_digitato("1.125", "1.125").valore, 1.125);
    EXPECT_EQ(leggi_numero_digitato("1.125", "1.12").esito, E::ambiguo);
    EXPECT_EQ(leggi_numero_digitato("1.125").esito, E::ambiguo);
}

TEST(NumeroDigitato, IlMessaggioDiceComeScriverlo) {
    // The quoted number in the message is trimmed of the leading space it was typed with.
    EXPECT_EQ(spiega_numero_ambiguo("Costo Acquisto (€)", " 30.000"),
              "Il numero \"30.000\" nel campo 'Costo Acquisto (€)' si può leggere in due modi: "
              "per le migliaia scrivi 30000, per i decimali usa la virgola (30,000).");
}
