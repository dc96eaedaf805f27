// The quote document with texts longer than their usual room: wrapped inside the margins,
// the sections below moved down, the notes continued on further pages.
#include "cartella_temporanea.h"
#include "pdf_esempi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace corvello;
using namespace corvello::test;

namespace {

// "<prefisso>1 <prefisso>2 …": words that tell where they come from and in which order.
std::string parole(const std::string& prefisso, int n) {
    // For example parole("via", 3) gives "via1 via2 via3".
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += (i > 1 ? " " : "") + prefisso + std::to_string(i);
    return s;
}

// The words beginning with `prefisso`, in reading order over all pages.
std::vector<std::string> lette(const PdfLetto& pdf, const std::string& prefisso) {
    // Baselines grow upward, so higher lines sort first and words on one line go left to right.
    // The stable sort keeps ties as read.
    std::vector<std::string> r;
    for (int i = 0; i < pdf.pagine(); ++i) {
        auto ps = pdf.parole(i);
        std::stable_sort(ps.begin(), ps.end(), [](const Parola& a, const Parola& b) {
            return a.base != b.base ? a.base > b.base : a.x0 < b.x0;
        });
        for (const auto& p : ps)
            if (p.testo.starts_with(prefisso)) r.push_back(p.testo);
    }
    return r;
}

// Splits on blanks and newlines and drops empty pieces, so "a\n\nb c" gives a, b, c.
std::vector<std::string> attese(const std::string& testo) {
    std::vector<std::string> r;
    for (std::size_t i = 0, j; i < testo.size(); i = j + 1) {
        j = std::min(testo.find_first_of(" \n", i), testo.size());
        if (j > i) r.push_back(testo.substr(i, j - i));
    }
    return r;
}

class PdfImpaginazione : public testing::Test {
protected:
    CartellaTemporanea cartella;
};

} // namespace

TEST_F(PdfImpaginazione, UnaDescrizioneLungaSpostaLeSezioniSottostanti) {
    struct Caso {
        int righe;
        const char* tipo;
        Posto posto;
    };
    // Below the description's last line the price's 18-point amount needs its descent (11 pt),
    // its own height (18 pt) and half a point between them: a seventh line does not fit above
    // it in the client quote, as it does above the internal sheet's 12-point heading.
    const double sotto_al_prezzo = (0.207 * 11 + 0.718 * 18 + 0.5) / CM;
    // The baseline of the description's seventh line, in centimetres.
    const double settima = 18.9 - 6 * LINEA_DESCRIZIONE;
    // Past seven lines the next section follows 0.8 cm below the last one.
    const double dopo_dodici = 18.9 - 11 * LINEA_DESCRIZIONE - 0.8;
    // Six lines leave the client price heading at its 15.7 cm place, and seven push it below the
    // seventh line. The internal sheet's heading moves only past seven lines.
    const Caso casi[] = {
        {6, "cliente", {"PREZZO OFFERTO (IVA Esclusa)", HB, 14, 's', 2, 15.7}},
        {7, "cliente", {"PREZZO OFFERTO (IVA Esclusa)", HB, 14, 's', 2, settima - sotto_al_prezzo}},
        {12, "cliente", {"€ 1850.00", HB, 18, 'd', 18, dopo_dodici}},
        {12, "cliente", {"Note e Condizioni:", HB, 12, 's', 2, dopo_dodici - 2}},
        {7, "interno", {"Dettaglio Costi Aziendali:", HB, 12, 's', 2, 15.7}},
        {12, "interno", {"Dettaglio Costi Aziendali:", HB, 12, 's', 2, dopo_dodici}},
        {12, "interno", {"€ 1051.50", HB, 11, 'd', 18, dopo_dodici - 3.8}},
        {12, "interno", {"Pagamento a 30 giorni.", H, 10, 's', 2, dopo_dodici - 7.4}},
    };
    for (const auto& c : casi) {
        Row p = preventivo();
        p.set("descrizione_lavoro", righe("Riga", c.righe));
        ASSERT_TRUE(genera(p, c.tipo).ok());
        const PdfLetto pdf("preventivo.pdf");
        // The description's n-th line sits at 18.9 − (n − 1) × LINEA_DESCRIZIONE cm, whatever
        // follows it.
        EXPECT_TRUE(al_posto(pdf, 0,
                             {"Riga " + std::to_string(c.righe), H, 11, 's', 2,
                              18.9 - (c.righe - 1) * LINEA_DESCRIZIONE}));
        EXPECT_TRUE(al_posto(pdf, 0, c.posto)) << c.righe << " " << c.tipo;
        senza_sovrapposizioni(pdf);
    }
}

TEST_F(PdfImpaginazione, LeRigheLungheVannoACapoTraIMargini) {
    const Row azienda{{"ragione_sociale", parole("ditta", 12)},
                      {"indirizzo", parole("via", 25)},
                      {"piva", "01234567890"},
                      {"telefono", parole("tel", 30)},
                      {"email", "info@example.com"},
                      {"note_footer", parole("piede", 40)}};
    const Row cliente{{"ragione_sociale", parole("cliente", 20)},
                      {"indirizzo", parole("indirizzo", 20)},
                      {"piva", "09876543210"}};
    Row p = preventivo();
    // The 300 Zs form one word wider than the text width; it must be split across lines and still
    // read back whole.
    p.set("descrizione_lavoro", parole("descrizione", 120) + "\n" + std::string(300, 'Z'));
    // The empty line between the notes and the three "fine" words yields no words of its own.
    p.set("note_cliente", parole("nota", 90) + "\n\n" + parole("fine", 3));
    for (const char* tipo : {"cliente", "interno"}) {
        ASSERT_TRUE(genera(p, tipo, azienda, cliente).ok());
        const PdfLetto pdf("preventivo.pdf");
        senza_sovrapposizioni(pdf);
        for (int i = 0; i < pdf.pagine(); ++i) {
            for (const auto& w : pdf.parole(i)) {
                // the letterhead runs from 1 cm to 20 cm, everything else from 2 cm to 19 cm
                const bool intestazione =
                    i == 0 && (w.punti == 20 || (w.punti == 10 && w.base > 25 * CM));
                const double margine = (intestazione ? 1 : 2) * CM;
                EXPECT_GE(w.x0, margine - 0.01) << w.testo;
                EXPECT_LE(w.x1, 21 * CM - margine + 0.01) << w.testo;
            }
        }
        const std::pair<std::string, std::string> testi[] = {
            {"ditta", azienda.testo("ragione_sociale")},
            {"via", azienda.testo("indirizzo")},
            {"tel", azienda.testo("telefono")},
            {"piede", azienda.testo("note_footer")},
            {"cliente", cliente.testo("ragione_sociale")},
            {"indirizzo", cliente.testo("indirizzo")},
            {"descrizione", parole("descrizione", 120)},
            {"nota", parole("nota", 90)},
            {"fine", parole("fine", 3)},
        };
        for (const auto& [prefisso, testo] : testi) {
            auto trovate = lette(pdf, prefisso);
            if (prefisso == "piede") trovate.resize(attese(testo).size()); // one footer a page
            EXPECT_EQ(trovate, attese(testo)) << prefisso;
        }
        // The Z pieces, read in order and joined, must give back the 300 characters with none lost
        // or repeated.
        std::string zeta;
        for (const auto& z : lette(pdf, "Z"))
            zeta += z;
        EXPECT_EQ(zeta, std::string(300, 'Z'));
    }
}

TEST_F(PdfImpaginazione, LeNoteProseguonoSuNuovePagine) {
    struct Caso {
        const char* tipo;
        int note;
        int pagine;
    };
    // The lowest line of a page stands 2 cm above the bottom edge, 1 cm above the footer.
    const Caso casi[] = {
        {"cliente", 27, 1}, {"cliente", 28, 2}, {"interno", 15, 1},
        {"interno", 16, 2}, {"cliente", 88, 2}, {"cliente", 89, 3},
    };
    for (const auto& c : casi) {
        Row p = preventivo();
        p.set("note_cliente", righe("Nota", c.note));
        ASSERT_TRUE(genera(p, c.tipo).ok());
        const PdfLetto pdf("preventivo.pdf");
        ASSERT_EQ(pdf.pagine(), c.pagine) << c.tipo << " " << c.note;
        senza_sovrapposizioni(pdf);
        std::vector<std::string> numeri;
        for (const auto& w : lette(pdf, "Nota"))
            numeri.push_back(w);
        EXPECT_EQ(numeri.size(), static_cast<std::size_t>(c.note));
        int nota = 1;
        for (int i = 0; i < pdf.pagine(); ++i) {
            EXPECT_TRUE(al_posto(pdf, i, {"Offerta valida 30 giorni.", H, 8, 'c', 10.5, 1}));
            EXPECT_EQ(pdf.trova(i, "Trasporti Bianchi S.r.l.").size(), i == 0 ? 1u : 0u);
            // The start lies above any page, so a page with no notes passes the check below.
            double piu_bassa = 30 * CM;
            // The note counter runs on across pages: a page stops at its first missing note, and
            // the next page goes on from there.
            for (bool prima = true; nota <= c.note; ++nota, prima = false) {
                const auto t = pdf.trova(i, "Nota " + std::to_string(nota));
                if (t.empty()) break;
                // The first note continued on a later page stands at the top text line, 27.7 cm.
                if (prima && i > 0) {
                    EXPECT_NEAR(t[0].base, 27.7 * CM, 0.5);
                }
                piu_bassa = t[0].base;
            }
            EXPECT_GE(piu_bassa, 2 * CM - 0.01);
        }
        EXPECT_EQ(nota, c.note + 1) << "note in ordine";
    }
}

TEST_F(PdfImpaginazione, UnaRagioneSocialeLungaAllargaLaFascia) {
    const Row azienda{{"ragione_sociale", parole("Trasporti", 9)}, {"note_footer", "Piede"}};
    ASSERT_TRUE(genera(preventivo(), "cliente", azienda).ok());
    const PdfLetto pdf("preventivo.pdf");
    senza_sovrapposizioni(pdf);
    const auto prima = pdf.trova(0, "Trasporti1");
    const auto ultima = pdf.trova(0, "Trasporti9");
    ASSERT_EQ(prima.size(), 1u);
    ASSERT_EQ(ultima.size(), 1u);
    EXPECT_NEAR(prima[0].base, 28.2 * CM, 0.5);
    const double in_piu = prima[0].base - ultima[0].base; // 24 points a further line
    EXPECT_GT(in_piu, 0);
    // The remainder near zero shows the name took a whole number of extra 24-point lines.
    EXPECT_NEAR(std::remainder(in_piu, 24.0), 0, 0.01);
    // This company row has no address or VAT number, so that line reads " | P.IVA: ". Like the
    // title, it moves down by the added height.
    EXPECT_TRUE(al_posto(pdf, 0, {" | P.IVA: ", H, 10, 's', 1, 27.5 - in_piu / CM}));
    EXPECT_TRUE(al_posto(pdf, 0, {"PREVENTIVO TRASPORTO", HB, 16, 's', 2, 24.7 - in_piu / CM}));
    // The band's lower edge, at 26.2 cm for a one-line name, moves down by the same height. Just
    // above it is dark blue, just below it white.
    const double fondo = 26.2 * CM - in_piu;
    EXPECT_EQ(pdf.colori(0, 0, fondo + 1, 21 * CM, fondo + 3), std::set<std::uint32_t>{BLU_SCURO});
    EXPECT_EQ(pdf.colori(0, 0, fondo - 3, 21 * CM, fondo - 1), std::set<std::uint32_t>{BIANCO});
}

TEST_F(PdfImpaginazione, UnNumeroCheNonEntraAccantoAlTitoloScendeDiUnaRiga) {
    Row p = preventivo();
    // The largest 64-bit value, a number too long to fit beside the title.
    p.set("id", std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(genera(p).ok());
    const PdfLetto pdf("preventivo.pdf");
    senza_sovrapposizioni(pdf);
    verifica_posti(pdf, 0,
                   {
                       {"PREVENTIVO TRASPORTO", HB, 16, 's', 2, 24.7},
                       {"Preventivo N. 9223372036854775807 del 05/03/2026", H, 12, 'd', 19, 24.1},
                       {"Spett.le Cliente:", HB, 12, 's', 2, 22.6},
                   });
}

TEST_F(PdfImpaginazione, UnImportoEnormeAccorciaLaSuaVoce) {
    Row p = preventivo();
    // A price far beyond any real one, to check the label gives way.
    p.set("prezzo_finale", 1e30);
    ASSERT_TRUE(genera(p).ok());
    const PdfLetto pdf("preventivo.pdf");
    senza_sovrapposizioni(pdf);
    std::vector<Parola> voce, importo;
    for (const auto& w : pdf.sulla_riga(0, 15.7 * CM))
        (w.punti == 14 ? voce : importo).push_back(w);
    ASSERT_FALSE(voce.empty());
    ASSERT_FALSE(importo.empty());
    EXPECT_EQ(voce.front().testo, "PREZZO");
    EXPECT_NEAR(voce.front().x0, 2 * CM, 0.5);
    EXPECT_TRUE(voce.back().testo.ends_with("…")) << voce.back().testo;
    EXPECT_LT(voce.back().x1, importo.front().x0);
    EXPECT_NEAR(importo.back().x1, 18 * CM, 0.5);
    // The digits are the exact value of the double nearest 1e30, not the 1 followed by 30 zeros of
    // the literal.
    EXPECT_EQ(importo.back().testo, "1000000000000000019884624838656.00");
}
