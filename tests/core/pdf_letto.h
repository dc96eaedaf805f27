// A written PDF read back with poppler, for the tests of the documents: the words of each
// page with their font and baseline, the fonts, and the colours that a viewer shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace poppler {
class document;
}

namespace corvello::test {

inline constexpr double CM = 72.0 / 2.54;

// Positions in points from the bottom-left corner of the page.
struct Parola {
    std::string testo; // UTF-8
    std::string font;
    double punti = 0;
    double x0 = 0, x1 = 0; // from the origin of the first glyph to the end of the last one
    double base = 0;
    double basso = 0, alto = 0; // the font's descent and ascent around the baseline
};

// RGB, as 0xRRGGBB.
inline constexpr std::uint32_t BIANCO = 0xFFFFFF;
inline constexpr std::uint32_t NERO = 0x000000;
inline constexpr std::uint32_t BLU_SCURO = 0x00008B;
inline constexpr std::uint32_t GRIGIO = 0x808080;
inline constexpr std::uint32_t VERDE = 0x008000;
inline constexpr std::uint32_t ROSSO = 0xFF0000;

class PdfLetto {
public:
    explicit PdfLetto(const std::filesystem::path& file);
    ~PdfLetto();

    int pagine() const { return static_cast<int>(parole_.size()); }
    const std::vector<Parola>& parole(int pagina) const { return parole_.at(pagina); }

    // Every place on the page where `testo` stands on one baseline in one font: its words in
    // order with exactly its blanks between them (a leading or trailing blank widens it).
    // The result spans the whole text; `testo` holds what was searched.
    std::vector<Parola> trova(int pagina, std::string_view testo) const;
    // The words whose baseline is `base` (within half a point).
    std::vector<Parola> sulla_riga(int pagina, double base) const;

    // Names and embedding of the fonts the document uses.
    std::vector<std::pair<std::string, bool>> font() const;

    // The colours of the pixels inside the rectangle, rendered at 144 dpi without smoothing.
    std::set<std::uint32_t> colori(int pagina, double x0, double y0, double x1, double y1) const;
    std::set<std::uint32_t> colori(int pagina, const Parola& p) const {
        return colori(pagina, p.x0, p.base + p.basso, p.x1, p.base + p.alto);
    }

private:
    std::unique_ptr<poppler::document> doc_;
    std::vector<std::vector<Parola>> parole_;
};

// Where a text is expected: its font, size, alignment at x ('s' left, 'd' right, 'c' centred)
// and baseline, in cm.
struct Posto {
    std::string testo;
    std::string font;
    double punti;
    char allinea;
    double x_cm;
    double base_cm;
};

// The text stands exactly once on the page, at its place within half a point.
testing::AssertionResult al_posto(const PdfLetto& pdf, int pagina, const Posto& posto);

// Words that overlap one another or leave the page, described; empty when there is none.
std::vector<std::string> sovrapposizioni(const PdfLetto& pdf, int pagina);

} // namespace corvello::test
