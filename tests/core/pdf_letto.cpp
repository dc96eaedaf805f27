/*
 * Reads a PDF with poppler and answers the layout tests' questions about it. The constructor
 * stores each page's words once, with positions in points measured from the page's bottom. trova,
 * sulla_riga and the free functions al_posto and sovrapposizioni work on those stored words. font
 * and colori go back to the poppler document: colori renders the page to list the colours painted
 * inside a rectangle.
 */
#include "pdf_letto.h"

#include <cmath>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-font.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <stdexcept>

namespace corvello::test {

namespace {

// Helvetica and Helvetica-Bold: ascent and descent (poppler's word boxes span them) and the
// width of a blank, in units of the font size.
constexpr double ASCENDENTE = 0.718;
// DISCENDENTE sets a word's bottom edge below the baseline, and ASCENDENTE its top edge above it.
constexpr double DISCENDENTE = 0.207;
constexpr double BLANK = 0.278;
// How far apart, in points, two positions may be and still match in trova.
constexpr double TOLLERANZA = 0.05;
// Pages are rendered at 144 dpi, which is 2 pixels per point.
constexpr double DPI = 144;

// Splits on spaces. The words are returned, and blank receives the number of spaces between each
// pair of neighbouring words. For example, "a  b c" gives a, b, c with blank 2, 1.
std::vector<std::string> parti(std::string_view testo, std::vector<int>& blank) {
    std::vector<std::string> parole;
    std::size_t i = 0;
    while (i < testo.size()) {
        std::size_t j = testo.find(' ', i);
        if (j == std::string_view::npos) j = testo.size();
        parole.emplace_back(testo.substr(i, j - i));
        i = j;
        int n = 0;
        while (i < testo.size() && testo[i] == ' ')
            ++i, ++n;
        // A count is recorded only when another word follows, so blank has one entry fewer than
        // the words.
        if (i < testo.size()) blank.push_back(n);
    }
    return parole;
}

} // namespace

PdfLetto::PdfLetto(const std::filesystem::path& file)
    : doc_(poppler::document::load_from_file(file.string())) {
    if (!doc_) throw std::runtime_error("PDF illeggibile: " + file.string());
    for (int i = 0; i < doc_->pages(); ++i) {
        std::unique_ptr<poppler::page> pagina(doc_->create_page(i));
        // The page height is used to flip poppler's y, which grows downwards, into y measured from
        // the page's bottom.
        const double altezza = pagina->page_rect().height();
        std::vector<Parola> parole;
        for (const auto& t : pagina->text_list(poppler::page::text_list_include_font)) {
            const auto utf8 = t.text().to_utf8();
            const auto box = t.bbox();
            Parola p;
            p.testo.assign(utf8.begin(), utf8.end());
            p.font = t.get_font_name();
            p.punti = t.get_font_size();
            p.x0 = box.left();
            p.x1 = box.right();
            // The box's bottom lies one descent below the baseline. For example, with a page 842
            // pt high, a box bottom at 100 and a 10 pt font, the baseline is 742 + 2.07 = 744.07.
            p.base = altezza - box.bottom() + DISCENDENTE * p.punti;
            // basso and alto are offsets from the baseline, so the word's box runs from base +
            // basso to base + alto.
            p.basso = -DISCENDENTE * p.punti;
            p.alto = ASCENDENTE * p.punti;
            parole.push_back(std::move(p));
        }
        parole_.push_back(std::move(parole));
    }
}

PdfLetto::~PdfLetto() = default;

// Finds a phrase spread over several poppler words. Leading and trailing spaces are set aside.
// Each page word equal to the first word starts a candidate match, and each further word must
// follow at the previous word's right edge plus its spaces, in the same font, size and baseline.
// For example, at 10 pt a single space puts the next word 2.78 pt after the previous one. Each
// complete match yields one Parola covering the whole phrase.
std::vector<Parola> PdfLetto::trova(int pagina, std::string_view testo) const {
    std::size_t iniziali = 0, finali = 0;
    while (iniziali < testo.size() && testo[iniziali] == ' ')
        ++iniziali;
    // Trailing spaces are counted only among the characters that are not leading spaces, so an
    // all-space text is not counted twice; it then leaves no words and returns {}.
    while (finali < testo.size() - iniziali && testo[testo.size() - 1 - finali] == ' ')
        ++finali;
    std::vector<int> blank;
    const auto cercate = parti(testo.substr(iniziali, testo.size() - iniziali - finali), blank);
    if (cercate.empty()) return {};
    const auto& tutte = parole(pagina);
    std::vector<Parola> trovate;
    for (const auto& prima : tutte) {
        if (prima.testo != cercate.front()) continue;
        Parola ultima = prima;
        bool intera = true;
        for (std::size_t k = 1; k < cercate.size() && intera; ++k) {
            const double x = ultima.x1 + blank[k - 1] * BLANK * prima.punti;
            intera = false;
            for (const auto& p : tutte) {
                if (p.testo == cercate[k] && p.font == prima.font && p.punti == prima.punti &&
                    std::fabs(p.base - prima.base) < TOLLERANZA &&
                    std::fabs(p.x0 - x) < TOLLERANZA) {
                    ultima = p;
                    intera = true;
                    break;
                }
            }
        }
        if (!intera) continue;
        Parola r = prima;
        r.testo = testo;
        // The box is widened by the spaces that were set aside; two leading spaces at 10 pt move
        // x0 left by 5.56 pt.
        r.x0 -= static_cast<double>(iniziali) * BLANK * prima.punti;
        r.x1 = ultima.x1 + static_cast<double>(finali) * BLANK * prima.punti;
        trovate.push_back(r);
    }
    return trovate;
}

// Words whose baseline lies within half a point of base.
std::vector<Parola> PdfLetto::sulla_riga(int pagina, double base) const {
    std::vector<Parola> r;
    for (const auto& p : parole(pagina))
        if (std::fabs(p.base - base) < 0.5) r.push_back(p);
    return r;
}

// Each font named in the document, with whether it is embedded.
std::vector<std::pair<std::string, bool>> PdfLetto::font() const {
    std::vector<std::pair<std::string, bool>> r;
    for (const auto& f : doc_->fonts())
        r.emplace_back(f.name(), f.is_embedded());
    return r;
}

// The rectangle is given in points from the page's bottom-left. Each call renders the whole page
// again. For example, on an 842 pt page, y0 = 100 and y1 = 200 give rows 1284 up to, but not
// including, 1484.
std::set<std::uint32_t> PdfLetto::colori(int pagina, double x0, double y0, double x1,
                                         double y1) const {
    std::unique_ptr<poppler::page> p(doc_->create_page(pagina));
    poppler::page_renderer r;
    // With antialiasing off, edges add no blended colours to the set.
    r.set_render_hint(poppler::page_renderer::antialiasing, false);
    r.set_render_hint(poppler::page_renderer::text_antialiasing, false);
    r.set_image_format(poppler::image::format_argb32);
    const double scala = DPI / 72;
    const double altezza = p->page_rect().height();
    const poppler::image img = r.render_page(p.get(), DPI, DPI);
    std::set<std::uint32_t> colori;
    // ceil on the start and floor on the end round the rectangle inwards in pixels.
    const int riga0 = static_cast<int>(std::ceil((altezza - y1) * scala));
    const int riga1 = static_cast<int>(std::floor((altezza - y0) * scala));
    const int col0 = static_cast<int>(std::ceil(x0 * scala));
    const int col1 = static_cast<int>(std::floor(x1 * scala));
    for (int y = std::max(riga0, 0); y < std::min(riga1, img.height()); ++y) {
        const auto* riga = reinterpret_cast<const unsigned char*>(img.const_data()) +
                           static_cast<std::ptrdiff_t>(y) * img.bytes_per_row();
        for (int x = std::max(col0, 0); x < std::min(col1, img.width()); ++x) {
            const unsigned char* px = riga + 4 * x; // B, G, R, A
            // Packs the pixel as 0xRRGGBB and drops alpha.
            colori.insert(static_cast<std::uint32_t>(px[2]) << 16 | px[1] << 8 | px[0]);
        }
    }
    return colori;
}

// The text must be found exactly once in the expected font and size. Then its left edge ('s'),
// right edge ('d') or centre (any other value) must lie within half a point of x_cm, and its
// baseline within half a point of base_cm.
testing::AssertionResult al_posto(const PdfLetto& pdf, int pagina, const Posto& posto) {
    std::vector<Parola> trovati;
    for (const auto& p : pdf.trova(pagina, posto.testo))
        if (p.font == posto.font && p.punti == posto.punti) trovati.push_back(p);
    if (trovati.size() != 1)
        return testing::AssertionFailure()
               << "\"" << posto.testo << "\" in " << posto.font << " " << posto.punti
               << " si trova " << trovati.size() << " volte a pagina " << pagina + 1;
    const Parola& p = trovati.front();
    const double x = posto.allinea == 's' ? p.x0 : posto.allinea == 'd' ? p.x1 : (p.x0 + p.x1) / 2;
    if (std::fabs(x - posto.x_cm * CM) > 0.5 || std::fabs(p.base - posto.base_cm * CM) > 0.5)
        return testing::AssertionFailure()
               << "\"" << posto.testo << "\": x " << x / CM << " cm, base " << p.base / CM << " cm";
    return testing::AssertionSuccess();
}

std::vector<std::string> sovrapposizioni(const PdfLetto& pdf, int pagina) {
    // An A4 page in points. MARGINE keeps boxes that merely touch from counting as overlapping.
    constexpr double LARGHEZZA = 21 * CM, ALTEZZA = 29.7 * CM, MARGINE = 0.01;
    const auto& parole = pdf.parole(pagina);
    std::vector<std::string> r;
    for (std::size_t i = 0; i < parole.size(); ++i) {
        const Parola& a = parole[i];
        // A word's box runs from base + basso to base + alto and must stay within the page.
        if (a.x0 < 0 || a.x1 > LARGHEZZA || a.base + a.basso < 0 || a.base + a.alto > ALTEZZA)
            r.push_back("\"" + a.testo + "\" esce dalla pagina");
        for (std::size_t j = i + 1; j < parole.size(); ++j) {
            const Parola& b = parole[j];
            // Two boxes overlap when they intersect on both axes by more than MARGINE. Each pair
            // is tested once, since j starts after i.
            if (a.x0 < b.x1 - MARGINE && b.x0 < a.x1 - MARGINE &&
                a.base + a.basso < b.base + b.alto - MARGINE &&
                b.base + b.basso < a.base + a.alto - MARGINE)
                r.push_back("\"" + a.testo + "\" copre \"" + b.testo + "\"");
        }
    }
    return r;
}

} // namespace corvello::test
