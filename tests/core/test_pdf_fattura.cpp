/*
 * Tests the courtesy PDF copy of an invoice or credit note made by genera_pdf_fattura. fattura()
 * builds one standard invoice that each test alters: it has a company client, two lines taxed at
 * 22% and one export line under N3.1. Each test writes the file into a per-test temporary folder
 * and reads it back with PdfLetto. ovunque and righe_con turn the read words into whole lines, so
 * the expectations compare visible lines. The tests also cover the stamp duty note, split payment,
 * paging of many lines, characters the fonts cannot encode, write and date failures, and opening
 * in a viewer.
 */
#include "cartella_temporanea.h"
#include "documenti/pdf_fattura.h"
#include "pdf_letto.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace corvello;
using namespace corvello::test;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

const std::string H = "Helvetica";
const std::string HB = "Helvetica-Bold";

// The IBAN is given as a null value, while the phone, email and footer note have text.
const Row AZIENDA{{"ragione_sociale", "Trasporti Bianchi S.r.l."},
                  {"indirizzo", "Via Torino 5, Milano"},
                  {"piva", "01234567890"},
                  {"telefono", "02 1234567"},
                  {"email", "info@bianchi.it"},
                  {"iban", nullptr},
                  {"note_footer", "Grazie per averci scelto."}};

// Quantities are in hundredths (100 prints as "1", 150 as "1,5"), prices in cents (185000 as "€
// 1.850,00") and rates in hundredths of a percent (2200 as "22%"). natura stays empty for taxed
// lines and takes a code such as "N3.1" at a zero rate.
RigaFattura riga(std::string descrizione, std::int64_t quantita, std::int64_t prezzo,
                 std::int64_t aliquota = 2200, std::string natura = "") {
    return {std::move(descrizione), quantita, prezzo, aliquota, std::move(natura)};
}

// Worked totals: 1 × 1850,00 plus 1,5 × 40,00 = 60,00 gives 1.910,00 at 22%, so VAT is 420,20.
// With the 500,00 export, the taxable base is 2.410,00 and the document total 2.830,20.
Fattura fattura() {
    Fattura f;
    f.anno = 2026;
    f.numero = 1;
    f.data = 2026y / December / 16;
    f.cedente.denominazione = "Trasporti Bianchi S.r.l.";
    f.cedente.iban = "IT60X0542811101000000123456";
    f.cedente.banca = "Banca Popolare di Milano";
    f.cessionario.denominazione = "Rossi Logistica S.p.A.";
    f.cessionario.partita_iva = "09876543210";
    f.cessionario.codice_fiscale = "09876543210";
    f.cessionario.sede = {"Via Roma", "1", "20100", "Milano", "MI"};
    f.cessionario.codice_destinatario = "ABC1234";
    f.righe = {riga("Trasporto Milano-Napoli", 100, 185000), riga("Sosta oraria", 150, 4000),
               riga("Trasporto per esportazione", 100, 50000, 0, "N3.1")};
    f.scadenza = 2027y / January / 15;
    return f;
}

// The last argument false leaves the file unopened.
EsitoPdf genera(const Fattura& f, const fs::path& file = "fattura.pdf") {
    return genera_pdf_fattura(f, AZIENDA, file, false);
}

// Every place in the document where `testo` stands: its page and where.
std::vector<std::pair<int, Parola>> ovunque(const PdfLetto& pdf, std::string_view testo) {
    std::vector<std::pair<int, Parola>> r;
    for (int p = 0; p < pdf.pagine(); ++p)
        for (const Parola& w : pdf.trova(p, testo))
            r.emplace_back(p, w);
    return r;
}

// The whole lines, words in order with one blank between them, on which `testo` stands: one
// for each time it stands in the document, in order.
std::vector<std::string> righe_con(const PdfLetto& pdf, std::string_view testo) {
    std::vector<std::string> righe;
    for (const auto& [pagina, trovata] : ovunque(pdf, testo)) {
        // The words on the match's baseline come back in no order the tests rely on, so they are
        // sorted left to right before joining.
        auto parole = pdf.sulla_riga(pagina, trovata.base);
        std::ranges::sort(parole, {}, &Parola::x0);
        std::string riga;
        for (const Parola& p : parole)
            riga += (riga.empty() ? "" : " ") + p.testo;
        righe.push_back(riga);
    }
    return righe;
}

using Righe = std::vector<std::string>;

// Pages are named from 1 in the failure message.
void senza_sovrapposizioni(const PdfLetto& pdf) {
    for (int i = 0; i < pdf.pagine(); ++i)
        EXPECT_EQ(sovrapposizioni(pdf, i), std::vector<std::string>{}) << "pagina " << i + 1;
}

class PdfFattura : public testing::Test {
protected:
    CartellaTemporanea cartella;
};

} // namespace

TEST_F(PdfFattura, TitoloClienteRigheRiepilogoETotale) {
    ASSERT_TRUE(genera(fattura()).ok());
    const PdfLetto pdf("fattura.pdf");
    ASSERT_EQ(pdf.pagine(), 1);
    EXPECT_TRUE(al_posto(pdf, 0, {"Trasporti Bianchi S.r.l.", HB, 20, 's', 1, 28.2}));
    EXPECT_TRUE(al_posto(pdf, 0, {"Fattura N. 1/2026 del 16/12/2026", HB, 16, 's', 2, 24.7}));
    for (const char* testo :
         {"Spett.le", "Rossi Logistica S.p.A.", "Via Roma 1", "20100 Milano (MI)",
          "P.IVA: 09876543210", "Codice destinatario: ABC1234"})
        EXPECT_EQ(ovunque(pdf, testo).size(), 1u) << testo;
    EXPECT_TRUE(ovunque(pdf, "C.F.:").empty()); // the same as the VAT number
    EXPECT_TRUE(ovunque(pdf, "PEC:").empty());

    // Amounts here use Italian style, a point for thousands and a comma for decimals, unlike the
    // summary PDF.
    EXPECT_EQ(righe_con(pdf, "Descrizione"), Righe{"Descrizione Q.tà Prezzo unitario IVA Importo"});
    EXPECT_EQ(righe_con(pdf, "Trasporto Milano-Napoli"),
              Righe{"Trasporto Milano-Napoli 1 € 1.850,00 22% € 1.850,00"});
    EXPECT_EQ(righe_con(pdf, "Sosta oraria"), Righe{"Sosta oraria 1,5 € 40,00 22% € 60,00"});
    EXPECT_EQ(righe_con(pdf, "Trasporto per esportazione"),
              Righe{"Trasporto per esportazione 1 € 500,00 N3.1 € 500,00"});

    EXPECT_EQ(ovunque(pdf, "Riepilogo IVA:").size(), 1u);
    EXPECT_EQ(righe_con(pdf, "Aliquota o natura"), Righe{"Aliquota o natura Imponibile Imposta"});
    // 420,20 stands twice: in the 22% row of the VAT summary and in the totals' IVA line.
    EXPECT_EQ(righe_con(pdf, "€ 420,20"), (Righe{"22% € 1.910,00 € 420,20", "IVA € 420,20"}));
    EXPECT_EQ(righe_con(pdf, "N3.1 -"),
              Righe{"N3.1 - Non imponibili (esportazioni) € 500,00 € 0,00"});

    EXPECT_EQ(righe_con(pdf, "€ 2.410,00"), Righe{"Imponibile € 2.410,00"});
    EXPECT_EQ(righe_con(pdf, "€ 2.830,20"), Righe{"Totale documento € 2.830,20"});
    const auto totale = ovunque(pdf, "Totale documento");
    ASSERT_EQ(totale.size(), 1u);
    EXPECT_EQ(totale[0].second.font, HB);
    EXPECT_EQ(totale[0].second.punti, 14);
    // The total's amount is right-aligned at 19 cm on the label's own baseline, converted from
    // points to centimetres.
    EXPECT_TRUE(al_posto(pdf, 0, {"€ 2.830,20", HB, 14, 'd', 19, totale[0].second.base / CM}));

    for (const char* testo :
         {"Pagamento: Bonifico", "Scadenza: 15/01/2027", "IBAN: IT60X0542811101000000123456",
          "Banca: Banca Popolare di Milano"})
        EXPECT_EQ(ovunque(pdf, testo).size(), 1u) << testo;
    EXPECT_EQ(ovunque(pdf, "Copia di cortesia: il documento fiscale è la fattura elettronica "
                           "trasmessa tramite il Sistema di Interscambio.")
                  .size(),
              1u);
    // The company's footer note is centred at 1 cm from the bottom edge.
    EXPECT_TRUE(al_posto(pdf, 0, {"Grazie per averci scelto.", H, 8, 'c', 10.5, 1}));
    senza_sovrapposizioni(pdf);
}

TEST_F(PdfFattura, PrivatoConCodiceFiscaleEPec) {
    Fattura f = fattura();
    f.cessionario.denominazione = "Mario Rossi";
    f.cessionario.partita_iva.clear();
    f.cessionario.codice_fiscale = "RSSMRA80A01H501U";
    // A client with the code "0000000" and a PEC gets the PEC line and no recipient code line.
    f.cessionario.codice_destinatario = "0000000";
    f.cessionario.pec = "mario.rossi@pec.it";
    // The payment code MP01 is printed as "Contanti". With no due date, IBAN or bank, their lines
    // are left out.
    f.modalita_pagamento = "MP01";
    f.scadenza.reset();
    f.cedente.iban.clear();
    f.cedente.banca.clear();
    ASSERT_TRUE(genera(f).ok());
    const PdfLetto pdf("fattura.pdf");
    for (const char* testo : {"Mario Rossi", "C.F.: RSSMRA80A01H501U", "PEC: mario.rossi@pec.it",
                              "Pagamento: Contanti"})
        EXPECT_EQ(ovunque(pdf, testo).size(), 1u) << testo;
    for (const char* testo : {"Codice destinatario:", "Scadenza:", "IBAN:", "Banca:"})
        EXPECT_TRUE(ovunque(pdf, testo).empty()) << testo;
    EXPECT_EQ(ovunque(pdf, "P.IVA:").size(), 1u); // the company's, in the letterhead
}

// Amounts without VAT over 77,47 owe the stamp duty: the copy says it was paid virtually, under
// the payment; an export alone (the first example) owes none.
TEST_F(PdfFattura, ImpostaDiBolloDichiarata) {
    {
        ASSERT_TRUE(genera(fattura()).ok());
        EXPECT_TRUE(ovunque(PdfLetto("fattura.pdf"), "Imposta di bollo").empty());
    }
    Fattura f = fattura();
    // Adds an exempt N4 line of 1 × 77,48 and the stamp line from riga_bollo, which prints as
    // "Imposta di bollo 1 € 2,00 N1 € 2,00".
    f.righe.push_back(riga("Servizio esente", 100, 7748, 0, "N4"));
    f.righe.push_back(riga_bollo());
    ASSERT_TRUE(genera(f).ok());
    const PdfLetto pdf("fattura.pdf");
    EXPECT_EQ(righe_con(pdf, "assolta"),
              Righe{"Imposta di bollo di € 2,00 assolta in modo virtuale ai sensi dell'art. 6 del "
                    "DM 17 giugno 2014."});
    EXPECT_EQ(righe_con(pdf, "Imposta di bollo"),
              (Righe{"Imposta di bollo 1 € 2,00 N1 € 2,00",
                     "Imposta di bollo di € 2,00 assolta in modo virtuale ai sensi dell'art. 6 del "
                     "DM 17 giugno 2014."}));
    const auto nota = ovunque(pdf, "assolta");
    const auto banca = ovunque(pdf, "Banca:");
    ASSERT_EQ(nota.size(), 1u);
    ASSERT_EQ(banca.size(), 1u);
    // Baselines grow upward, so the smaller one puts the stamp note below the bank line.
    EXPECT_LT(nota[0].second.base, banca[0].second.base);
    senza_sovrapposizioni(pdf);
}

// Under split payment the copy shows the VAT the client pays to the state and what is left to
// pay the company, and says why; a private person is named by name and surname.
TEST_F(PdfFattura, ScissioneDeiPagamentiEPersonaFisica) {
    Fattura f = fattura();
    f.cessionario.scissione_pagamenti = true;
    f.cessionario.nome = "Anna";
    f.cessionario.cognome = "Verdi";
    ASSERT_TRUE(genera(f).ok());
    const PdfLetto pdf("fattura.pdf");
    EXPECT_EQ(ovunque(pdf, "Anna Verdi").size(), 1u);
    // Name and surname take the place of the company name.
    EXPECT_TRUE(ovunque(pdf, "Rossi Logistica").empty());
    // The total keeps the VAT; the VAT line shows it negative, and 2.830,20 − 420,20 leaves
    // 2.410,00 to pay.
    EXPECT_EQ(righe_con(pdf, "Totale documento"), Righe{"Totale documento € 2.830,20"});
    EXPECT_EQ(righe_con(pdf, "IVA versata"), Righe{"IVA versata dal cliente € -420,20"});
    EXPECT_EQ(righe_con(pdf, "Netto a pagare"), Righe{"Netto a pagare € 2.410,00"});
    EXPECT_EQ(righe_con(pdf, "17-ter"),
              Righe{"Scissione dei pagamenti (art. 17-ter del DPR 633/1972): l'IVA è versata "
                    "all'Erario dal cliente."});
    senza_sovrapposizioni(pdf);
}

TEST_F(PdfFattura, NotaDiCreditoConLaFatturaCheRettifica) {
    Fattura f = fattura();
    f.tipo = TIPO_NOTA_DI_CREDITO;
    f.numero = 3;
    f.fattura_collegata = "1/2026";
    f.data_fattura_collegata = 2026y / December / 10;
    f.righe = {riga("Storno sosta oraria", 150, 4000)};
    ASSERT_TRUE(genera(f).ok());
    const PdfLetto pdf("fattura.pdf");
    EXPECT_TRUE(
        al_posto(pdf, 0, {"Nota di credito N. 3/2026 del 16/12/2026", HB, 16, 's', 2, 24.7}));
    EXPECT_EQ(ovunque(pdf, "Rettifica la fattura N. 1/2026 del 10/12/2026").size(), 1u);
    // 1,5 × 40,00 = 60,00 plus 22% (13,20) gives 73,20. The linked invoice keeps its own date,
    // 10/12, apart from the note's 16/12.
    EXPECT_EQ(righe_con(pdf, "Totale documento"), Righe{"Totale documento € 73,20"});
    senza_sovrapposizioni(pdf);
}

TEST_F(PdfFattura, SessantaRigheSuPiuPagine) {
    Fattura f = fattura();
    f.righe.clear();
    for (int i = 1; i <= 60; ++i) {
        // Every seventh description wraps over three lines.
        std::string descrizione = "Viaggio " + std::to_string(i);
        if (i % 7 == 0)
            descrizione += " con scarico presso il magazzino del destinatario e ritiro dei bancali "
                           "vuoti da riportare alla sede";
        // The price is 10000 + i cents; for example i = 7 gives 10007, printed "€ 100,07".
        f.righe.push_back(riga(descrizione, 100, 10000 + i));
    }
    ASSERT_TRUE(genera(f).ok());
    const PdfLetto pdf("fattura.pdf");
    ASSERT_GE(pdf.pagine(), 2);
    for (int i = 1; i <= 60; ++i) {
        // For i up to 60, i / 100 is 0, so the euros are always 100, and a zero is padded before a
        // single digit: i = 5 gives "€ 100,05".
        const std::string importo = "€ " + std::to_string(100 + i / 100) + "," +
                                    (i < 10 ? "0" : "") + std::to_string(i % 100);
        const auto righe = righe_con(pdf, "Viaggio " + std::to_string(i));
        // A wrapped description still matches once, and its quantity, price, rate and amount stand
        // on the line of its first words.
        ASSERT_EQ(righe.size(), 1u) << i;
        EXPECT_TRUE(righe[0].ends_with(" 1 " + importo + " 22% " + importo)) << righe[0];
    }
    // Each page of lines begins with the table's header.
    for (int p = 0; p < pdf.pagine(); ++p)
        if (!pdf.trova(p, "Viaggio").empty())
            EXPECT_EQ(pdf.trova(p, "Descrizione").size(), 1u) << "pagina " << p + 1;
    EXPECT_EQ(ovunque(pdf, "alla sede").size(), 8u); // the last line of each long description
    // € 6.018,30 and 22 % of it, € 1324.026 to the cent.
    EXPECT_EQ(righe_con(pdf, "Totale documento"), Righe{"Totale documento € 7.342,33"});
    // The courtesy notice is repeated once on each page.
    EXPECT_EQ(ovunque(pdf, "Copia di cortesia:").size(), static_cast<std::size_t>(pdf.pagine()));
    senza_sovrapposizioni(pdf);
}

TEST_F(PdfFattura, CaratteriFuoriDallaCodifica) {
    Fattura f = fattura();
    f.cessionario.denominazione = "Caffè € Società 🚚 Srl";
    f.righe[0].descrizione = "Trasporto città 漢字 🚚";
    ASSERT_TRUE(genera(f).ok());
    const PdfLetto pdf("fattura.pdf");
    EXPECT_EQ(ovunque(pdf, "Caffè € Società ? Srl").size(), 1u);
    EXPECT_EQ(ovunque(pdf, "Trasporto città ?? ?").size(), 1u);
}

TEST_F(PdfFattura, FileCheNonSiPuoScrivere) {
    if (::geteuid() == 0) {
        // root writes anywhere: a file that may not be replaced stands for a locked one.
        std::ofstream("fattura.pdf") << "precedente";
        fs::permissions("fattura.pdf", fs::perms::owner_read);
        EXPECT_EQ(genera(fattura()).stato, EsitoPdf::Stato::permesso_negato);
        EXPECT_EQ(leggi_file("fattura.pdf"), "precedente");
        // Only the earlier file remains in the folder, so no partial or temporary file is left
        // behind.
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    } else {
        // Without write permission on the folder the file cannot be created.
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
        const EsitoPdf e = genera(fattura());
        // Permissions come back before the checks, so the folder can be removed and read whatever
        // they find.
        fs::permissions(".", fs::perms::owner_all);
        EXPECT_EQ(e.stato, EsitoPdf::Stato::permesso_negato);
        EXPECT_FALSE(e.errore.empty());
        EXPECT_TRUE(fs::is_empty("."));
    }
}

TEST_F(PdfFattura, DataNonValidaNonScriveNulla) {
    Fattura f = fattura();
    // A default year_month_day is not a valid date; generation fails with errore before any file
    // exists.
    f.data = year_month_day{};
    EXPECT_EQ(genera(f).stato, EsitoPdf::Stato::errore);
    EXPECT_FALSE(fs::exists("fattura.pdf"));
}

TEST_F(PdfFattura, AperturaNelVisualizzatore) {
    std::vector<fs::path> aperti;
    const ApriFile apri = [&](const fs::path& p) {
        aperti.push_back(p);
        return Esito{true, ""};
    };
    // With true the opener is called with the written path.
    EXPECT_TRUE(genera_pdf_fattura(fattura(), AZIENDA, "fattura_1.pdf", true, apri).ok());
    EXPECT_EQ(aperti, std::vector<fs::path>{"fattura_1.pdf"});

    const ApriFile guasto = [](const fs::path&) { return Esito{false, "nessun programma"}; };
    // A failed opening is reported as apertura_fallita, with the opener's own message.
    const EsitoPdf e = genera_pdf_fattura(fattura(), AZIENDA, "fattura_2.pdf", true, guasto);
    EXPECT_EQ(e.stato, EsitoPdf::Stato::apertura_fallita);
    EXPECT_EQ(e.errore, "nessun programma");
    EXPECT_EQ(PdfLetto("fattura_2.pdf").pagine(), 1); // written all the same
}
