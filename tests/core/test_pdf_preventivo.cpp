/*
 * Checks the quote PDF that genera writes to preventivo.pdf: each test builds input rows,
 * generates the file, reads it back with PdfLetto and compares where each string lands, which
 * fonts and colours appear, and which state the EsitoPdf result carries. The client version and
 * the internal cost sheet share the header and the client block, so those positions live in two
 * shared tables and each test adds only the part that differs. Further cases cover missing or null
 * fields, creation dates that are refused, write and permission failures, the optional viewer
 * callback, and characters the PDF text cannot hold.
 */
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "fuso_orario.h"
#include "pdf_esempi.h"
#include "documenti/pdf_generator.h"
#include "pdf_letto.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace corvello;
using namespace corvello::test;
namespace fs = std::filesystem;

namespace {

// Header lines common to both versions. The last number of each entry is a baseline in
// centimetres, the same value the tests pass to sulla_riga as y * CM. The footer's 10.5 is half of
// the 21 cm page width used in Colori, so it sits at the centre of the page, 1 cm from the bottom.
const std::vector<Posto> INTESTAZIONE = {
    {"Trasporti Bianchi S.r.l.", HB, 20, 's', 1, 28.2},
    {"Via Roma 1, Milano | P.IVA: 01234567890", H, 10, 's', 1, 27.5},
    {"Tel: 02 1234567 | Email: info@bianchi.it", H, 10, 's', 1, 27.0},
    {"Offerta valida 30 giorni.", H, 8, 'c', 10.5, 1},
};

// Client and description block built from the preventivo() sample row. The second description line
// sits exactly one LINEA_DESCRIZIONE below the first, so each further line of a multi-line
// description steps down by that constant from 18.9 cm.
const std::vector<Posto> CLIENTE_E_DESCRIZIONE = {
    {"Preventivo N. 12 del 05/03/2026", H, 12, 'd', 19, 24.7},
    {"Spett.le Cliente:", HB, 12, 's', 2, 23.2},
    {"Rossi Logistica S.p.A.", H, 12, 's', 2, 22.6},
    {"Corso Italia 22, Napoli", H, 12, 's', 2, 22.0},
    {"P.IVA: 09876543210", H, 12, 's', 2, 21.4},
    {"Descrizione Servizio:", HB, 12, 's', 2, 19.7},
    {"Trasporto di 12 bancali.", H, 11, 's', 2, 18.9},
    {"Carico entro le 8:00.", H, 11, 's', 2, 18.9 - LINEA_DESCRIZIONE},
};

// Each test gets a fresh CartellaTemporanea. The tests read and write preventivo.pdf by relative
// path, and one of them changes the permissions of ".", so they rely on the current directory
// being that folder for the whole test.
class PdfPreventivo : public testing::Test {
protected:
    CartellaTemporanea cartella;
};

} // namespace

// The client version: the title shares the 24.7 cm baseline with the quote number on the right,
// and the offered price takes the 15.7 cm line directly below the description.
TEST_F(PdfPreventivo, IlPreventivoPerIlClienteStaAlSuoPosto) {
    ASSERT_TRUE(genera(preventivo()).ok());
    const PdfLetto pdf("preventivo.pdf");
    ASSERT_EQ(pdf.pagine(), 1);
    verifica_posti(pdf, 0, INTESTAZIONE);
    verifica_posti(pdf, 0, CLIENTE_E_DESCRIZIONE);
    verifica_posti(pdf, 0,
                   {
                       {"PREVENTIVO TRASPORTO", HB, 16, 's', 2, 24.7},
                       {"PREZZO OFFERTO (IVA Esclusa)", HB, 14, 's', 2, 15.7},
                       {"€ 1850.00", HB, 18, 'd', 18, 15.7},
                       {"Note e Condizioni:", HB, 12, 's', 2, 13.7},
                       {"Pagamento a 30 giorni.", H, 10, 's', 2, 13.1},
                       {"Merce non assicurata.", H, 10, 's', 2, 13.1 - LINEA_NOTE},
                   });
    // Nothing from the internal cost table may reach the client, neither the cost heading nor the
    // text "solo per noi".
    EXPECT_TRUE(pdf.trova(0, "Dettaglio Costi Aziendali:").empty());
    EXPECT_TRUE(pdf.trova(0, "solo per noi").empty());
    senza_sovrapposizioni(pdf);
    // Exactly these two fonts, in this order and each with false, may appear in the file.
    const std::vector<std::pair<std::string, bool>> font{{HB, false}, {H, false}};
    EXPECT_EQ(pdf.font(), font);
}

// The internal sheet keeps the shared blocks but puts the cost table on the 15.7 cm line, which
// pushes the price down to 10.9 cm and the notes down to 8.9 cm. Cost rows step by 0.5 cm from
// 14.9 to 12.9, and the total sits 1 cm lower at 11.9; 546 + 40 + 250 + 120 + 95.50 gives the €
// 1051.50 shown. Only the first note line is checked here.
TEST_F(PdfPreventivo, LaSchedaInternaStaAlSuoPosto) {
    ASSERT_TRUE(genera(preventivo(), "interno").ok());
    const PdfLetto pdf("preventivo.pdf");
    ASSERT_EQ(pdf.pagine(), 1);
    verifica_posti(pdf, 0, INTESTAZIONE);
    verifica_posti(pdf, 0, CLIENTE_E_DESCRIZIONE);
    verifica_posti(pdf, 0,
                   {
                       {"SCHEDA ANALISI COSTI (INTERNA)", HB, 16, 's', 2, 24.7},
                       {"Dettaglio Costi Aziendali:", HB, 12, 's', 2, 15.7},
                       {"Carburante/Gomme/Manut (Km: 780.0)", H, 10, 's', 2.5, 14.9},
                       {"€ 546.00", H, 10, 'd', 18, 14.9},
                       {"Quota Fissa Veicolo", H, 10, 's', 2.5, 14.4},
                       {"€ 40.00", H, 10, 'd', 18, 14.4},
                       {"Autista", H, 10, 's', 2.5, 13.9},
                       {"€ 250.00", H, 10, 'd', 18, 13.9},
                       {"Struttura", H, 10, 's', 2.5, 13.4},
                       {"€ 120.00", H, 10, 'd', 18, 13.4},
                       {"Autostrada", H, 10, 's', 2.5, 12.9},
                       {"€ 95.50", H, 10, 'd', 18, 12.9},
                       {"TOTALE COSTI VIVI", HB, 11, 's', 2.5, 11.9},
                       {"€ 1051.50", HB, 11, 'd', 18, 11.9},
                       {"PREZZO OFFERTO (IVA Esclusa)", HB, 14, 's', 2, 10.9},
                       {"€ 1850.00", HB, 18, 'd', 18, 10.9},
                       {"Note e Condizioni:", HB, 12, 's', 2, 8.9},
                       {"Pagamento a 30 giorni.", H, 10, 's', 2, 8.3},
                   });
    senza_sovrapposizioni(pdf);
}

// Samples colours in rectangles given as left, bottom, right and top in points, and in the boxes
// of found strings.
TEST_F(PdfPreventivo, Colori) {
    ASSERT_TRUE(genera(preventivo()).ok());
    const PdfLetto pdf("preventivo.pdf");
    using S = std::set<std::uint32_t>;
    // the band over the whole width, from 26.2 cm to the top edge
    EXPECT_EQ(pdf.colori(0, 0, 26.25 * CM, 21 * CM, 26.6 * CM), S{BLU_SCURO});
    // The 29.65–29.7 cm strip touches the top edge of the 29.7 cm page, so the band reaches the
    // top edge.
    EXPECT_EQ(pdf.colori(0, 0, 29.65 * CM, 21 * CM, 29.7 * CM), S{BLU_SCURO});
    // Just under 26.2 cm the page is white, so the lower edge of the band falls between 26.15 and
    // 26.25 cm.
    EXPECT_EQ(pdf.colori(0, 0, 26.0 * CM, 21 * CM, 26.15 * CM), S{BIANCO});
    const auto nome = pdf.trova(0, "Trasporti Bianchi S.r.l.").at(0);
    // The company name's box holds only white and dark blue, so the name is drawn inside the band.
    EXPECT_EQ(pdf.colori(0, nome), (S{BIANCO, BLU_SCURO}));
    EXPECT_EQ(pdf.colori(0, pdf.trova(0, "PREVENTIVO TRASPORTO").at(0)), (S{BIANCO, NERO}));
    EXPECT_EQ(pdf.colori(0, pdf.trova(0, "€ 1850.00").at(0)), (S{BIANCO, NERO}));
    EXPECT_EQ(pdf.colori(0, pdf.trova(0, "Offerta valida 30 giorni.").at(0)), (S{BIANCO, GRIGIO}));
}

// A company fresh from setup_database and an empty client row: empty company fields leave their
// labels and separators standing, the footer falls back to five working days, and the client
// becomes "Cliente Occasionale".
TEST_F(PdfPreventivo, AziendaAppenaCreataEClienteCancellato) {
    setup_database();
    const auto seme = get_azienda();
    ASSERT_TRUE(seme);
    ASSERT_TRUE(genera(preventivo(), "cliente", *seme, Row{}).ok());
    const PdfLetto pdf("preventivo.pdf");
    verifica_posti(pdf, 0,
                   {
                       {"La Mia Azienda", HB, 20, 's', 1, 28.2},
                       {" | P.IVA: ", H, 10, 's', 1, 27.5},
                       {"Tel:  | Email: ", H, 10, 's', 1, 27.0},
                       {"Offerta valida 5 giorni lavorativi", H, 8, 'c', 10.5, 1},
                       {"Cliente Occasionale", H, 12, 's', 2, 22.6},
                       {"P.IVA: ", H, 12, 's', 2, 21.4},
                   });
    // The client address line stays blank, while the P.IVA label below it is still printed with
    // nothing after it.
    EXPECT_TRUE(pdf.sulla_riga(0, 22.0 * CM).empty());
}

// Keys that are absent take defaults, as the empty company Row{} shows with "Azienda Trasporti",
// while keys set to null leave their slots blank: no description line, no price amount and no note
// line.
TEST_F(PdfPreventivo, ChiaviMancantiPrendonoIlDefaultQuelleNulleRestanoVuote) {
    Row nulli = preventivo();
    for (const char* k : {"descrizione_lavoro", "note_cliente", "prezzo_finale"})
        nulli.set(k, nullptr);
    ASSERT_TRUE(genera(nulli, "cliente", Row{}).ok());
    {
        const PdfLetto pdf("preventivo.pdf");
        verifica_posti(pdf, 0,
                       {
                           {"Azienda Trasporti", HB, 20, 's', 1, 28.2},
                           {"Preventivo valido 30 giorni.", H, 8, 'c', 10.5, 1},
                           {"Descrizione Servizio:", HB, 12, 's', 2, 19.7},
                           {"PREZZO OFFERTO (IVA Esclusa)", HB, 14, 's', 2, 15.7},
                           {"Note e Condizioni:", HB, 12, 's', 2, 13.7},
                       });
        EXPECT_TRUE(pdf.sulla_riga(0, 18.9 * CM).empty());
        // The counts here and in ImportiNegativiENumeriNonValidi match the number of words in each
        // label (four, three and one), so sulla_riga yields one entry per word.
        EXPECT_EQ(pdf.sulla_riga(0, 15.7 * CM).size(), 4u); // the label alone
        EXPECT_TRUE(pdf.sulla_riga(0, 13.1 * CM).empty());
    }

    // A quote row holding only id and creation date, with a null company name, a null footer and a
    // null client name: the price prints as € 0.00, while the company name line, the footer and
    // the client name line all stay empty.
    Row azienda_nulla{{"ragione_sociale", nullptr}, {"note_footer", nullptr}};
    ASSERT_TRUE(genera(Row{{"id", 7}, {"data_creazione", "2026-03-05 10:00:00"}}, "cliente",
                       azienda_nulla, Row{{"ragione_sociale", nullptr}})
                    .ok());
    const PdfLetto pdf("preventivo.pdf");
    EXPECT_TRUE(al_posto(pdf, 0, {"€ 0.00", HB, 18, 'd', 18, 15.7}));
    EXPECT_TRUE(pdf.sulla_riga(0, 28.2 * CM).empty());
    EXPECT_TRUE(pdf.sulla_riga(0, 1 * CM).empty());
    EXPECT_TRUE(pdf.sulla_riga(0, 22.6 * CM).empty());
}

// The internal sheet when dati_calcolo_json carries no usable costs. The km value keeps the text
// form of the JSON number (120.0 stays 120.0 and 120 stays 120), a null km prints nothing and a
// missing km prints 0. With costs null, empty or missing, all five cost rows and the total read €
// 0.00.
TEST_F(PdfPreventivo, SchedaInternaSenzaVeicoloEChilometri) {
    struct Caso {
        const char* json;
        const char* prima_voce;
    };
    const Caso casi[] = {
        {R"({"veicolo": "", "autista": "", "km": 120.0, "ore": 3.5, "costi": null})",
         "Carburante/Gomme/Manut (Km: 120.0)"},
        {R"({"km": 87.5})", "Carburante/Gomme/Manut (Km: 87.5)"},
        {R"({"km": 120})", "Carburante/Gomme/Manut (Km: 120)"},
        {R"({"km": null, "costi": {}})", "Carburante/Gomme/Manut (Km: )"},
        {"{}", "Carburante/Gomme/Manut (Km: 0)"},
    };
    for (const auto& c : casi) {
        ASSERT_TRUE(genera(preventivo(), "interno", AZIENDA, CLIENTE, calcolo(c.json)).ok());
        const PdfLetto pdf("preventivo.pdf");
        EXPECT_TRUE(al_posto(pdf, 0, {c.prima_voce, H, 10, 's', 2.5, 14.9}));
        const auto zeri = pdf.trova(0, "€ 0.00");
        ASSERT_EQ(zeri.size(), 6u) << c.json;
        for (std::size_t i = 0; i < zeri.size(); ++i) {
            EXPECT_NEAR(zeri[i].x1, 18 * CM, 0.5);
            // For i = 0 to 4 the expected baselines are 14.9, 14.4, 13.9, 13.4 and 12.9 cm, and
            // the sixth zero, the total, sits at 11.9 cm; positions are checked to within 0.5.
            EXPECT_NEAR(zeri[i].base, (i < 5 ? 14.9 - 0.5 * i : 11.9) * CM, 0.5);
        }
    }
}

// Negative amounts keep their minus sign in every slot: cost row, total and offered price. A null
// cost or a text cost leaves its label without an amount.
TEST_F(PdfPreventivo, ImportiNegativiENumeriNonValidi) {
    Row p = preventivo();
    p.set("prezzo_finale", -12.0);
    const auto dati =
        calcolo(R"({"km": 10.0, "costi": {"gasolio_gomme_manut": -3.5, )"
                R"("quota_veicolo_fisso": null, "autista": "x", "totale": -2170.0}})");
    ASSERT_TRUE(genera(p, "interno", AZIENDA, CLIENTE, dati).ok());
    const PdfLetto pdf("preventivo.pdf");
    verifica_posti(pdf, 0,
                   {
                       {"€ -3.50", H, 10, 'd', 18, 14.9},
                       {"€ -2170.00", HB, 11, 'd', 18, 11.9},
                       {"€ -12.00", HB, 18, 'd', 18, 10.9},
                   });
    EXPECT_EQ(pdf.sulla_riga(0, 14.4 * CM).size(), 3u); // Quota Fissa Veicolo, no amount
    EXPECT_EQ(pdf.sulla_riga(0, 13.9 * CM).size(), 1u); // Autista, no amount
}

// Constructing a FusoOrario sets the time zone in use, as the UTC check at the end of test_utils
// shows. With Rome in winter (UTC+1), 23:30 UTC on 5 March is 00:30 on the 6th. In summer (UTC+2),
// 21:59:59 UTC on 15 July is still 23:59:59 on the 15th.
TEST_F(PdfPreventivo, DataDiCreazione) {
    const FusoOrario roma("Europe/Rome");
    struct Caso {
        Value data;
        const char* attesa; // nullptr: the document is refused
    };
    // Stored in UTC, printed as the local day.
    const Caso casi[] = {
        {"2026-03-05 23:30:00", "06/03/2026"},
        {"2026-03-05 22:59:59", "05/03/2026"},
        {"2026-03-05 00:30:00", "05/03/2026"},
        {"2026-07-15 22:30:00", "16/07/2026"},
        {"2026-07-15 21:59:59", "15/07/2026"},
        {"2024-02-29 12:00:00.123456", "29/02/2024"},
        {"2026-02-29 12:00:00", nullptr},
        {"2026-13-01 12:00:00", nullptr},
        {"2026-03-05 24:00:00", nullptr},
        {"2026-03-05 12:60:00", nullptr},
        {"0000-03-05 12:00:00", nullptr},
        {"2026-03-05", nullptr},
        {"2026-3-5 12:00:00 ", nullptr},
        {"05/03/2026 12:00:00", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
        {20260305, nullptr},
    };
    for (const auto& c : casi) {
        // An old file is written first, so a refused date can also prove that the existing
        // preventivo.pdf is left as it was.
        std::ofstream("preventivo.pdf") << "precedente";
        Row p = preventivo();
        p.set("data_creazione", c.data);
        const EsitoPdf e = genera(p);
        if (c.attesa) {
            ASSERT_TRUE(e.ok()) << c.data << ": " << e.errore;
            EXPECT_EQ(PdfLetto("preventivo.pdf")
                          .trova(0, std::string("Preventivo N. 12 del ") + c.attesa)
                          .size(),
                      1u);
        } else {
            EXPECT_EQ(e.stato, EsitoPdf::Stato::errore) << c.data;
            EXPECT_NE(e.errore.find("Data di creazione non valida"), std::string::npos) << e.errore;
            EXPECT_EQ(leggi_file("preventivo.pdf"), "precedente");
        }
    }
    // Removing id or data_creazione from the row is refused as well.
    for (const char* chiave : {"id", "data_creazione"}) {
        Row p;
        for (const auto& [k, v] : preventivo())
            if (k != chiave) p.set(k, v);
        EXPECT_EQ(genera(p).stato, EsitoPdf::Stato::errore) << chiave;
    }
}

// Either way, a file that cannot be written yields permesso_negato rather than the generic error.
TEST_F(PdfPreventivo, PermessoNegatoEAltriErroriDiScrittura) {
    if (::geteuid() == 0) {
        // root writes anywhere: a file that may not be replaced stands for a locked one.
        std::ofstream("preventivo.pdf") << "precedente";
        fs::permissions("preventivo.pdf", fs::perms::owner_read);
        EXPECT_EQ(genera(preventivo()).stato, EsitoPdf::Stato::permesso_negato);
        EXPECT_EQ(leggi_file("preventivo.pdf"), "precedente");
    } else {
        // With the folder made read-only the PDF cannot be created; write permission is given back
        // right after, so the rest of the test and the folder's cleanup can still write.
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(genera(preventivo()).stato, EsitoPdf::Stato::permesso_negato);
        fs::permissions(".", fs::perms::owner_all);
    }
    // A path inside a folder that does not exist gives the generic errore state with a non-empty
    // message, not permesso_negato.
    const EsitoPdf e = genera_pdf_preventivo(preventivo(), calcolo(), AZIENDA, CLIENTE, "cliente",
                                             "manca/preventivo.pdf", false);
    EXPECT_EQ(e.stato, EsitoPdf::Stato::errore);
    EXPECT_FALSE(e.errore.empty());
}

// The opener passed in receives the output path and is called only when the open flag is true.
// When it fails, its message comes back under apertura_fallita, and the file has still been
// written.
TEST_F(PdfPreventivo, AperturaNelVisualizzatore) {
    std::vector<fs::path> aperti;
    const ApriFile apri = [&](const fs::path& p) {
        aperti.push_back(p);
        return Esito{true, ""};
    };
    EXPECT_TRUE(genera_pdf_preventivo(preventivo(), calcolo(), AZIENDA, CLIENTE, "cliente",
                                      "preventivo_12_cliente.pdf", false, apri)
                    .ok());
    EXPECT_TRUE(aperti.empty());
    EXPECT_TRUE(genera_pdf_preventivo(preventivo(), calcolo(), AZIENDA, CLIENTE, "cliente",
                                      "preventivo_12_cliente.pdf", true, apri)
                    .ok());
    EXPECT_EQ(aperti, std::vector<fs::path>{"preventivo_12_cliente.pdf"});

    const ApriFile guasto = [](const fs::path&) { return Esito{false, "nessun programma"}; };
    const EsitoPdf e = genera_pdf_preventivo(preventivo(), calcolo(), AZIENDA, CLIENTE, "interno",
                                             "preventivo_12_interno.pdf", true, guasto);
    EXPECT_EQ(e.stato, EsitoPdf::Stato::apertura_fallita);
    EXPECT_EQ(e.errore, "nessun programma");
    EXPECT_EQ(PdfLetto("preventivo_12_interno.pdf").pagine(), 1); // written all the same
}

// Combining accents are merged into one precomposed letter (a + U+0300 gives à), and each
// character the encoding lacks becomes one '?': two for 漢字 and one for the emoji. Generation still
// succeeds, unlike in_latin1, which refuses such text.
TEST_F(PdfPreventivo, CaratteriFuoriDallaCodifica) {
    Row p = preventivo();
    p.set("descrizione_lavoro", "Citta\u0300 e perche\u0301: 漢字 🚚 ok");
    ASSERT_TRUE(genera(p, "cliente", AZIENDA, Row{{"ragione_sociale", "Ditta 漢字 Srl"}}).ok());
    const PdfLetto pdf("preventivo.pdf");
    verifica_posti(pdf, 0,
                   {
                       {"Città e perché: ?? ? ok", H, 11, 's', 2, 18.9},
                       {"Ditta ?? Srl", H, 12, 's', 2, 22.6},
                   });
}
