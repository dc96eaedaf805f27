/*
 * Tests the helpers that turn values into CSV cells and write the file. Free text that a
 * spreadsheet could read as a formula gets a leading apostrophe; amounts and numbers use a decimal
 * comma; stored dates and UTC instants become day/month/year cells; testo_csv joins cells into the
 * whole text, and scrivi_csv writes that text to disk. A failed write leaves any earlier file as
 * it was and returns a message naming the path.
 */
#include "cartella_temporanea.h"
#include "documenti/csv.h"
#include "fuso_orario.h"
#include "limite_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

using namespace corvello;
namespace fs = std::filesystem;

TEST(Csv, TestoLiberoProtettoDalleFormule) {
    struct Caso {
        const char* testo;
        const char* cella;
    };
    const Caso casi[] = {
        {"Rossi Trasporti", "Rossi Trasporti"},
        {"", ""},
        {"=SOMMA(A1:A9)", "'=SOMMA(A1:A9)"},
        {"+39 035 123456", "'+39 035 123456"},
        {"-12", "'-12"},
        {"@utente", "'@utente"},
        {"\tTab", "'\tTab"},
        {"\rA capo", "'\rA capo"},
        {"'=già protetto", "''=già protetto"},
        {"''-due", "'''-due"},
        {"'citazione", "'citazione"},
        {"'", "'"},
        {"A=B", "A=B"},
        {" =spazio", " =spazio"},
        {"\nriga", "\nriga"},
    };
    for (const Caso& c : casi) {
        const std::string cella = cella_testo(c.testo);
        EXPECT_EQ(cella, c.cella) << '"' << c.testo << '"';
        // The reader's rule gives the text back: one apostrophe less where apostrophes lead
        // to a formula's first character.
        const std::size_t dopo = cella.find_first_not_of('\'');
        // The reader counts a cell as protected when one or more apostrophes lead and the first
        // other character starts a formula, and then drops exactly one apostrophe. E.g. "''=già
        // protetto" has dopo 2 and '=' there, so one apostrophe goes and "'=già protetto" comes
        // back. "'citazione" has 'c' after its apostrophe and stays whole, and "'" alone has no
        // other character (npos), so it stays whole too.
        const bool protetta = dopo != std::string::npos && dopo > 0 &&
                              std::string_view("=+-@\t\r").find(cella[dopo]) != std::string::npos;
        EXPECT_EQ(protetta ? cella.substr(1) : cella, c.testo) << '"' << c.testo << '"';
    }
}

TEST(Csv, NumeriConLaVirgola) {
    struct Caso {
        double valore;
        const char* importo;
        const char* numero;
    };
    const Caso casi[] = {
        {1234.5, "1234,50", "1234,5"},
        {0.0, "0,00", "0"},
        {-0.0, "0,00", "0"},
        {-0.001, "0,00", "-0,001"},
        {-12.0, "-12,00", "-12"},
        {1234567.891, "1234567,89", "1234567,891"},
        {0.125, "0,12", "0,125"}, // exact binary value: ties round to even
        {0.1, "0,10", "0,1"},
        {1500.0, "1500,00", "1500"},
        {1e16, "10000000000000000,00", "10000000000000000"},
        {std::numeric_limits<double>::infinity(), "inf", "inf"},
    };
    for (const Caso& c : casi) {
        // Amounts always get two decimals, while numbers get as few as they need. Both negative
        // zero and -0.001 give "0,00" as an amount, yet cella_numero keeps "-0,001" and writes
        // negative zero as "0".
        EXPECT_EQ(cella_importo(c.valore), c.importo) << c.valore;
        EXPECT_EQ(cella_numero(c.valore), c.numero) << c.valore;
    }
    EXPECT_EQ(cella_numero(5e-324).size(), 326u); // "0," and 324 decimals: nothing cut
}

TEST(Csv, Date) {
    // The date cases run under the Europe/Rome zone, whose winter and summer offsets the UTC cases
    // below rely on.
    const test::FusoOrario roma("Europe/Rome");
    struct Caso {
        const char* memorizzata;
        const char* cella;
    };
    const Caso registri[] = {
        {"05/03/2026", "05/03/2026"},
        {"5/3/2026", "05/03/2026"},
        {" 5/03/2026", "05/03/2026"},
        {"01/01/0001", "01/01/0001"},
        {"", ""},
        {"31/02/2026", "31/02/2026"}, // not a day: kept as the text it is
        {"-1/2/2026", "'-1/2/2026"},
    };
    // A day/month/year text gets a two-digit day and month, and a leading blank is dropped. A text
    // that is not a real day stays as it is, and one starting with "-" gets the same apostrophe as
    // free text.
    for (const Caso& c : registri)
        EXPECT_EQ(cella_data(c.memorizzata), c.cella) << '"' << c.memorizzata << '"';
    const Caso istanti[] = {
        {"2026-01-15 22:59:59", "15/01/2026"},
        {"2026-01-15 23:00:00", "16/01/2026"}, // winter: UTC+1
        {"2026-07-15 22:00:00", "16/07/2026"}, // summer: UTC+2
        {"2026-12-31 23:30:00", "01/01/2027"},
        {"", ""},
        {"ieri", "ieri"},
    };
    // An instant in UTC becomes the local calendar day, so 23:00 UTC on 15 January is already the
    // 16th in Rome. A text that is not an instant comes back unchanged.
    for (const Caso& c : istanti)
        EXPECT_EQ(cella_giorno_di_utc(c.memorizzata), c.cella) << '"' << c.memorizzata << '"';
}

TEST(Csv, TestoDelFile) {
    const TabellaCsv tabella{{"Ragione Sociale", "Importo (€)"},
                             {{"Rossi; Figli", "1234,50"},
                              {"Il \"Grande\" Trasporto", "-12,00"},
                              {"Città\nsu due righe", ""},
                              {"A capo\r", "0,00"},
                              {"", ""}}};
    // Cells are joined with ";" and each row ends in "\r\n", with fixed leading bytes before the
    // header. A cell that holds ";", a double quote, "\n" or "\r" is wrapped in quotes, and the
    // quotes inside it are doubled. The last row of two empty cells becomes a lone ";".
    EXPECT_EQ(testo_csv(tabella), "\xEF\xBB\xBF"
                                  "Ragione Sociale;Importo (€)\r\n"
                                  "\"Rossi; Figli\";1234,50\r\n"
                                  "\"Il \"\"Grande\"\" Trasporto\";-12,00\r\n"
                                  "\"Città\nsu due righe\";\r\n"
                                  "\"A capo\r\";0,00\r\n"
                                  ";\r\n");
    // A header with no rows gives the header line alone.
    EXPECT_EQ(testo_csv({{"Solo"}, {}}), "\xEF\xBB\xBFSolo\r\n");
}

TEST(Csv, ScritturaIntera) {
    const test::CartellaTemporanea cartella;
    const TabellaCsv tabella{{"Nome"}, {{"Alfa"}}};
    const Esito scritto = scrivi_csv("clienti.csv", tabella);
    ASSERT_TRUE(scritto.ok) << scritto.testo;
    EXPECT_EQ(test::leggi_file("clienti.csv"), testo_csv(tabella));

    // A failed write leaves the earlier file as it was and says why.
    {
        const test::LimiteDimensioneFile disco_pieno(4);
        const Esito pieno = scrivi_csv("clienti.csv", {{"Nome"}, {{"Beta"}}});
        EXPECT_FALSE(pieno.ok);
        EXPECT_NE(pieno.testo.find("Il file «clienti.csv» non è stato scritto."), std::string::npos)
            << pieno.testo;
    }
    // This is checked after disco_pieno's scope ends: the failed write left the earlier table's
    // text in the file, not a partial one.
    EXPECT_EQ(test::leggi_file("clienti.csv"), testo_csv(tabella));

    // A path into a folder that does not exist fails as well, and the message names the path as it
    // was given.
    const Esito manca = scrivi_csv("manca/clienti.csv", tabella);
    EXPECT_FALSE(manca.ok);
    EXPECT_NE(manca.testo.find("«manca/clienti.csv» non è stato scritto"), std::string::npos);
}

TEST(Csv, PermessoNegato) {
    const test::CartellaTemporanea cartella;
    std::ofstream("clienti.csv") << "precedente";
    // root writes anywhere: a file that may not be replaced stands for a protected folder.
    if (::geteuid() == 0)
        fs::permissions("clienti.csv", fs::perms::owner_read);
    else
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    const Esito esito = scrivi_csv("clienti.csv", {{"Nome"}, {{"Alfa"}}});
    // Permissions are restored before any expectation, so the folder is writable again whatever
    // the checks below find.
    fs::permissions(".", fs::perms::owner_all);
    EXPECT_FALSE(esito.ok);
    EXPECT_EQ(esito.testo, "Il file «clienti.csv» non è stato scritto: il file o la sua cartella "
                           "sono protetti da scrittura. Scegli un'altra cartella.");
    // The refused write must leave the old content in place.
    EXPECT_EQ(test::leggi_file("clienti.csv"), "precedente");
}
