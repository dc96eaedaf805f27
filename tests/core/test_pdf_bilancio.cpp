/*
 * Tests the monthly and yearly cost/revenue summary PDF: each test builds lists of cost and
 * revenue lines, writes them through genera_pdf_bilancio into a per-test temporary folder and
 * reads the file back with PdfLetto. Placement is checked with al_posto, whose expected Posto
 * gives text, font, point size, alignment letter and x and baseline in centimetres.
 * sovrapposizioni and colori check that texts do not overlap and which colours fill a region. The
 * tests cover paging of long lists, shortening of labels that would reach their amount, the
 * result's colour, and failures of opening and writing.
 */
#include "cartella_temporanea.h"
#include "documenti/pdf_generator.h"
#include "pdf_letto.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace corvello;
using namespace corvello::test;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Font names as PdfLetto reports them, for regular and bold text.
const std::string H = "Helvetica";
const std::string HB = "Helvetica-Bold";
// The company row has no telefono or email, so the letterhead's contact line comes out with both
// values blank.
const Row AZIENDA{{"ragione_sociale", "Trasporti Bianchi S.r.l."},
                  {"indirizzo", "Via Roma 1, Milano"},
                  {"piva", "01234567890"}};

// Numbered lines with growing amounts; for example linee("Costo", 3) gives "Costo 1" 100, "Costo
// 2" 200 and "Costo 3" 300.
std::vector<BalanceLine> linee(const std::string& voce, int n) {
    std::vector<BalanceLine> r;
    for (int i = 1; i <= n; ++i)
        r.push_back({voce + " " + std::to_string(i), 100.0 * i});
    return r;
}

// Fixed company and output name "bilancio.pdf", a relative path; totals default to zero and the
// period to December 2026 in monthly mode.
EsitoPdf genera(const std::vector<BalanceLine>& costi, const std::vector<BalanceLine>& ricavi,
                BalanceTotals totali = {}, std::string_view modo = "Mensile",
                year_month mese = 2026y / December, const ApriFile& apri = {}) {
    return genera_pdf_bilancio(costi, ricavi, totali, AZIENDA, modo, "bilancio.pdf", apri, mese);
}

// Tests write relative paths and later treat "." as this folder.
class PdfBilancio : public testing::Test {
protected:
    CartellaTemporanea cartella;
};

} // namespace

TEST_F(PdfBilancio, LaPrimaPaginaStaAlSuoPosto) {
    const std::vector<BalanceLine> costi{{"Carburante", 1234.5}, {"Assicurazioni", 2000000.0}};
    const std::vector<BalanceLine> ricavi{{"Giro Milano–Napoli", 3000.0}};
    // The totals are passed in and printed as given: 1234.5 + 2000000 = 2001234.5 for costs, and
    // 3000 − 2001234.5 = −1998234.5 for the result.
    ASSERT_TRUE(genera(costi, ricavi, {2001234.5, 3000.0, -1998234.5}).ok());
    const PdfLetto pdf("bilancio.pdf");
    ASSERT_EQ(pdf.pagine(), 1);
    // Rows step down 0.5 cm from 21.9 cm, costs from 2 cm and revenues from 11 cm, each amount
    // right-aligned at its column's end. Amounts use commas for thousands and a point for
    // decimals.
    const std::vector<Posto> posti = {
        {"Trasporti Bianchi S.r.l.", HB, 20, 's', 1, 28.2},
        {"Via Roma 1, Milano | P.IVA: 01234567890", H, 10, 's', 1, 27.5},
        {"Tel:  | Email: ", H, 10, 's', 1, 27.0},
        {"RIEPILOGO COSTI/RICAVI MENSILE - dicembre 2026", HB, 16, 'c', 10.5, 24.7},
        {"DETTAGLIO COSTI OPERATIVI", HB, 12, 's', 2, 22.7},
        {"DETTAGLIO RICAVI", HB, 12, 's', 11, 22.7},
        {"Carburante", H, 9, 's', 2, 21.9},
        {"€ 1,234.50", H, 9, 'd', 10, 21.9},
        {"Giro Milano–Napoli", H, 9, 's', 11, 21.9},
        {"€ 3,000.00", H, 9, 'd', 19, 21.9},
        {"Assicurazioni", H, 9, 's', 2, 21.4},
        {"€ 2,000,000.00", H, 9, 'd', 10, 21.4},
        {"Totale Costi Mensile:", HB, 12, 's', 2, 4},
        {"€ 2,001,234.50", HB, 12, 'd', 9.5, 4},
        {"Totale Ricavi Mensile:", HB, 12, 's', 11.5, 4},
        {"€ 3,000.00", HB, 12, 'd', 19, 4},
        {"UTILE / PERDITA OPERATIVA:", HB, 14, 's', 2, 3},
        {"€ -1,998,234.50", HB, 14, 'd', 19, 3},
    };
    for (const auto& p : posti)
        EXPECT_TRUE(al_posto(pdf, 0, p));
    // Both columns hold two rows at most, at 21.9 and 21.4 cm, so the third row's baseline at 20.9
    // cm must be empty.
    EXPECT_TRUE(pdf.sulla_riga(0, 20.9 * CM).empty());
    EXPECT_EQ(sovrapposizioni(pdf, 0), std::vector<std::string>{});
    // Only the two Helvetica fonts appear, each reported with false.
    const std::vector<std::pair<std::string, bool>> font{{HB, false}, {H, false}};
    EXPECT_EQ(pdf.font(), font);
    using S = std::set<std::uint32_t>;
    // A strip from 26.25 to 26.6 cm across the whole 21 cm width holds only dark blue, the
    // letterhead band.
    EXPECT_EQ(pdf.colori(0, 0, 26.25 * CM, 21 * CM, 26.6 * CM), S{BLU_SCURO});
    // the summary's rule: black, from 1 cm to 20 cm at 5 cm
    EXPECT_EQ(pdf.colori(0, 1.1 * CM, 5 * CM - 0.5, 19.9 * CM, 5 * CM + 0.5), S{NERO});
    // Left of 1 cm at the rule's height only white shows, so the rule does not start before the
    // margin.
    EXPECT_EQ(pdf.colori(0, 0, 5 * CM - 0.5, 0.9 * CM, 5 * CM + 0.5), S{BIANCO});
}

TEST_F(PdfBilancio, TitoloERiepilogoAnnuali) {
    // With no lines and zero totals, the mode name goes into the title and both total labels, and
    // the month is written in Italian. The two totals and the result all print as "€ 0.00".
    ASSERT_TRUE(genera({}, {}, {}, "Annuale", 2027y / March).ok());
    const PdfLetto pdf("bilancio.pdf");
    ASSERT_EQ(pdf.pagine(), 1);
    EXPECT_TRUE(
        al_posto(pdf, 0, {"RIEPILOGO COSTI/RICAVI ANNUALE - marzo 2027", HB, 16, 'c', 10.5, 24.7}));
    EXPECT_TRUE(al_posto(pdf, 0, {"Totale Costi Annuale:", HB, 12, 's', 2, 4}));
    EXPECT_TRUE(al_posto(pdf, 0, {"Totale Ricavi Annuale:", HB, 12, 's', 11.5, 4}));
    EXPECT_EQ(pdf.trova(0, "€ 0.00").size(), 3u);
}

TEST_F(PdfBilancio, ColoreDelRisultato) {
    struct Caso {
        double risultato;
        const char* testo;
        std::uint32_t colore;
    };
    // The colour follows the sign of the unrounded result: zero is green, while −0.004 turns red
    // even though it prints as "€ -0.00".
    const Caso casi[] = {
        {0.0, "€ 0.00", VERDE},
        {1234.5, "€ 1,234.50", VERDE},
        {-2170.0, "€ -2,170.00", ROSSO},
        {-0.004, "€ -0.00", ROSSO},
    };
    for (const auto& c : casi) {
        ASSERT_TRUE(genera({}, {}, {0, 0, c.risultato}).ok());
        const PdfLetto pdf("bilancio.pdf");
        // With zero totals "€ 0.00" also stands for costs and revenues, so the last match is taken
        // as the result. The colours of a word are the white background plus the text's own
        // colour.
        const auto r = pdf.trova(0, c.testo);
        ASSERT_FALSE(r.empty()) << c.testo;
        EXPECT_EQ(pdf.colori(0, r.back()), (std::set<std::uint32_t>{BIANCO, c.colore})) << c.testo;
        // The result's label stays black whatever the sign.
        EXPECT_EQ(pdf.colori(0, pdf.trova(0, "UTILE / PERDITA OPERATIVA:").at(0)),
                  (std::set<std::uint32_t>{BIANCO, NERO}));
    }
}

TEST_F(PdfBilancio, PagineERiepilogo) {
    struct Caso {
        int costi, ricavi;
        std::vector<int> righe_per_pagina;
    };
    // 36 rows fill the first page and 48 every further one; the totals, at 5, 4 and 3 cm, stay
    // on the last rows' page only when those rows end above their rule (at 5.4 cm at the lowest).
    const Caso casi[] = {
        {0, 0, {0}},
        {34, 0, {34}},
        {35, 10, {35, 0}},
        {36, 0, {36, 0}},
        {5, 36, {36, 0}},
        {36 + 45, 0, {36, 45}},
        {36 + 46, 1, {36, 46, 0}},
        {36 + 47, 0, {36, 47, 0}},
        {84, 84, {36, 48, 0}},
        {85, 3, {36, 48, 1}},
    };
    for (const auto& c : casi) {
        ASSERT_TRUE(genera(linee("Costo", c.costi), linee("Ricavo", c.ricavi), {1, 2, 1}).ok());
        const PdfLetto pdf("bilancio.pdf");
        ASSERT_EQ(pdf.pagine(), static_cast<int>(c.righe_per_pagina.size())) << c.costi;
        // A 1-based row count that runs on across pages; after the loop it stands one past the
        // longer column.
        int riga = 1;
        for (int p = 0; p < pdf.pagine(); ++p) {
            // Rows start at 21.9 cm under the first page's header and at 27.7 cm on every later
            // page.
            const double cima = p == 0 ? 21.9 : 27.7;
            for (int i = 0; i < c.righe_per_pagina[p]; ++i, ++riga) {
                const double base = cima - 0.5 * i;
                if (riga <= c.costi) {
                    EXPECT_TRUE(
                        al_posto(pdf, p, {"Costo " + std::to_string(riga), H, 9, 's', 2, base}));
                }
                if (riga <= c.ricavi) {
                    EXPECT_TRUE(
                        al_posto(pdf, p, {"Ricavo " + std::to_string(riga), H, 9, 's', 11, base}));
                }
            }
            EXPECT_EQ(sovrapposizioni(pdf, p), std::vector<std::string>{});
            const bool ultima = p == pdf.pagine() - 1;
            EXPECT_EQ(pdf.trova(p, "UTILE / PERDITA OPERATIVA:").size(), ultima ? 1u : 0u);
            EXPECT_EQ(pdf.trova(p, "Trasporti Bianchi S.r.l.").size(), p == 0 ? 1u : 0u);
            if (ultima) {
                EXPECT_TRUE(al_posto(pdf, p, {"Totale Costi Mensile:", HB, 12, 's', 2, 4}));
                // Every 9-point word on the last page is a row and must stay at or above 5.4 cm,
                // with half a point of tolerance.
                for (const auto& w : pdf.parole(p)) {
                    if (w.punti == 9) {
                        EXPECT_GE(w.base, 5.4 * CM - 0.5) << w.testo;
                    }
                }
            }
        }
        EXPECT_EQ(riga - 1, std::max(c.costi, c.ricavi));
    }
}

TEST_F(PdfBilancio, UnaVoceLungaVieneAccorciataPrimaDelSuoImporto) {
    const std::string lunga = "Manutenzione straordinaria del veicolo AB123CD presso l'officina";
    ASSERT_TRUE(genera({{lunga, 12345.0}}, {{lunga, 1e9}}).ok());
    const PdfLetto pdf("bilancio.pdf");
    EXPECT_EQ(sovrapposizioni(pdf, 0), std::vector<std::string>{});
    // The cost column runs from 2 to 10 cm and the revenue column from 11 to 19 cm; the same label
    // fills both, with amounts of different widths.
    for (const auto& [x, fine] : {std::pair{2.0, 10.0}, std::pair{11.0, 19.0}}) {
        std::vector<Parola> voce;
        const Parola* importo = nullptr;
        const auto riga = pdf.sulla_riga(0, 21.9 * CM);
        for (const auto& w : riga) {
            // Words beyond the column, with 1 point of slack, belong to the other column and are
            // skipped.
            if (w.x0 < x * CM - 1 || w.x1 > fine * CM + 1) continue;
            // A word that starts with € or holds a comma is taken as part of the amount, and only
            // the first one is kept as its left edge. All other words are the label's.
            if (w.testo.starts_with("€") || w.testo.find(',') != std::string::npos) {
                if (!importo) importo = &w;
            } else {
                voce.push_back(w);
            }
        }
        ASSERT_FALSE(voce.empty());
        ASSERT_TRUE(importo);
        EXPECT_EQ(voce.front().testo, "Manutenzione");
        EXPECT_NEAR(voce.front().x0, x * CM, 0.5);
        EXPECT_TRUE(voce.back().testo.ends_with("…")) << voce.back().testo;
        EXPECT_LT(voce.back().x1, importo->x0);
    }
}

// A label that ends before its amount comes out whole, however little room is left.
TEST_F(PdfBilancio, UnaVoceCheEntraNonVieneAccorciata) {
    const std::string incasso = "Incasso: Bergamo - Rovigo 69 (x20/mese)";
    const std::string lunga = "Incasso: Bergamo - Rovigo 69 bis (x20/mese)";
    // Large totals put a 12-point "€ 1,234,567.00" beside the long "Totale Ricavi Annuale:" label,
    // which must still end before it.
    ASSERT_TRUE(
        genera({}, {{incasso, 165600.0}, {lunga, 165600.0}}, {0, 1234567.0, 1234567.0}, "Annuale")
            .ok());
    const PdfLetto pdf("bilancio.pdf");
    EXPECT_EQ(sovrapposizioni(pdf, 0), std::vector<std::string>{});
    const auto importi = pdf.trova(0, "€ 165,600.00");
    ASSERT_EQ(importi.size(), 2u);

    const auto intera = pdf.trova(0, incasso);
    ASSERT_EQ(intera.size(), 1u);
    EXPECT_NEAR(intera[0].x0, 11 * CM, 0.5);
    EXPECT_NEAR(intera[0].base, importi[0].base, 0.5);
    EXPECT_LT(intera[0].x1, importi[0].x0);

    const auto totale = pdf.trova(0, "Totale Ricavi Annuale:");
    ASSERT_EQ(totale.size(), 1u);
    const auto cifra = pdf.trova(0, "€ 1,234,567.00");
    ASSERT_FALSE(cifra.empty());
    // 1234567 stands both as the revenue total and as the result, so the match on the total
    // label's baseline is chosen.
    const auto prima = std::find_if(cifra.begin(), cifra.end(), [&](const Parola& p) {
        return std::abs(p.base - totale[0].base) < 0.5;
    });
    ASSERT_NE(prima, cifra.end());
    EXPECT_LT(totale[0].x1, prima->x0);

    // One that would reach its amount is still shortened.
    EXPECT_TRUE(pdf.trova(0, lunga).empty());
    // The second row's label is rebuilt from the words between 11 cm and that row's amount.
    const auto accorciata = pdf.sulla_riga(0, importi[1].base);
    std::string testo;
    const Parola* ultima = nullptr;
    for (const auto& w : accorciata) {
        if (w.x0 < 11 * CM - 1 || w.x1 > importi[1].x0) continue;
        testo += (testo.empty() ? "" : " ") + w.testo;
        ultima = &w;
    }
    ASSERT_TRUE(ultima);
    EXPECT_TRUE(testo.starts_with("Incasso: Bergamo - Rovigo 69 bis")) << testo;
    EXPECT_TRUE(testo.ends_with("…")) << testo;
    EXPECT_LT(ultima->x1, importi[1].x0);
}

TEST_F(PdfBilancio, AperturaEScrittura) {
    int aperture = 0;
    // The opener records each call and its path, and always fails.
    const ApriFile guasto = [&](const fs::path& p) {
        ++aperture;
        EXPECT_EQ(p, "bilancio.pdf");
        return Esito{false, "nessun programma"};
    };
    // For this summary a failed opening still counts as ok(): the file is written and the opener
    // is called exactly once.
    EXPECT_TRUE(genera({}, {}, {}, "Mensile", 2026y / December, guasto).ok());
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(PdfLetto("bilancio.pdf").pagine(), 1);

    // As root the file's permission bits do not stop writing, so a read-only existing file must
    // still be reported as permesso_negato and keep its bytes.
    if (::geteuid() == 0) {
        fs::permissions("bilancio.pdf", fs::perms::owner_read);
        const std::string prima = leggi_file("bilancio.pdf");
        EXPECT_EQ(genera({}, {}, {}, "Mensile", 2026y / December, guasto).stato,
                  EsitoPdf::Stato::permesso_negato);
        EXPECT_EQ(leggi_file("bilancio.pdf"), prima);
    } else {
        // Otherwise the folder loses its write permission. It is given back right after, so the
        // folder can still be removed.
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(genera({}, {}, {}, "Mensile", 2026y / December, guasto).stato,
                  EsitoPdf::Stato::permesso_negato);
        fs::permissions(".", fs::perms::owner_all);
    }
    EXPECT_EQ(aperture, 1); // nothing written, nothing opened
}
