/*
 * Tests the VAT number and fiscal code checks against tables of inputs. Each input carries the
 * start of its expected message, or an empty string when it is valid. Also tested is the
 * normalisation, which strips spaces and the IT prefix and upper-cases letters.
 */
#include "fiscale/identificativi.h"

#include <gtest/gtest.h>

using namespace corvello;

namespace {

struct Caso {
    const char* testo;
    // Empty when the identifier is valid; otherwise the start of the message.
    const char* errore;
};

// Valid identifiers, as typed and as stored, and each way of getting them wrong.
constexpr Caso PARTITE_IVA[] = {
    {"01234567897", ""},
    {"IT 012 345 678 97", ""},
    {"it01234567897", ""},
    {"01234567890", "La partita IVA non è valida: l'ultima cifra"},
    {"0123456789", "La partita IVA deve avere 11 cifre (ne ha 10)."},
    {"0123456789A", "La partita IVA deve contenere solo cifre."},
    {"   ", "La partita IVA è vuota."},
};

// An 11-digit code is accepted as a company's, but it must pass the same check digit, so
// 01234567890 fails here just as in the VAT table.
constexpr Caso CODICI_FISCALI[] = {
    {"RSSMRA85T10A562S", ""},
    {"rssmra 85t10 a562s", ""},
    {"01234567897", ""}, // a company's, with a VAT number's form
    {"01234567890", "Il codice fiscale di 11 cifre non è valido"},
    {"RSSMRA85T10A562T", "Il codice fiscale non è valido: l'ultimo carattere"},
    {"RSSMRA85Z10A562S", "Il codice fiscale non ha la forma giusta: la nona lettera («Z»)"},
    {"RSSMRA8XT10A562S", "Il codice fiscale non ha la forma giusta: il carattere 8 («X») "
                         "dovrebbe essere una cifra."},
    {"R5SMRA85T10A562S", "Il codice fiscale non ha la forma giusta: il carattere 2 («5») "
                         "dovrebbe essere una lettera."},
    {"RSSMRA85T10A562", "Il codice fiscale deve avere 16 caratteri (o 11 cifre per una "
                        "società); ne ha 15."},
    {"", "Il codice fiscale è vuoto."},
};

// The ASSERT returns only from this helper, so a missing message skips the prefix check and the
// caller's loop goes on with the next case.
void controlla(const Caso& c, const std::optional<std::string>& errore) {
    if (*c.errore == '\0') {
        EXPECT_FALSE(errore) << c.testo << ": " << errore.value_or("");
    } else {
        ASSERT_TRUE(errore) << c.testo;
        EXPECT_TRUE(errore->starts_with(c.errore)) << c.testo << ": " << *errore;
    }
}

} // namespace

TEST(Identificativi, PartitaIva) {
    for (const Caso& c : PARTITE_IVA)
        controlla(c, errore_partita_iva(c.testo));
    EXPECT_EQ(normalizza_partita_iva("IT 012 345 678 97"), "01234567897");
}

TEST(Identificativi, CodiceFiscale) {
    for (const Caso& c : CODICI_FISCALI)
        controlla(c, errore_codice_fiscale(c.testo));
    EXPECT_EQ(normalizza_codice_fiscale("rssmra 85t10 a562s"), "RSSMRA85T10A562S");
}

// Every single digit changed in a valid VAT number is caught by its check digit.
TEST(Identificativi, UnaCifraSbagliataSiVede) {
    // Eleven positions times nine other digits gives 99 variants, and each must be rejected.
    const std::string buona = "01234567897";
    for (std::size_t i = 0; i < buona.size(); ++i)
        for (char d = '0'; d <= '9'; ++d) {
            if (d == buona[i]) continue;
            std::string sbagliata = buona;
            sbagliata[i] = d;
            EXPECT_TRUE(errore_partita_iva(sbagliata)) << sbagliata;
        }
}
