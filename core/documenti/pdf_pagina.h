// Drawing A4 portrait pages with the standard fonts Helvetica and Helvetica-Bold: a thin
// layer over libharu. Texts are Windows-1252 bytes (in_windows_1252); positions are points
// from the bottom-left corner, y the baseline of a text.
#pragma once

#include "documenti/pdf_generator.h"

#include <filesystem>
#include <hpdf.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvello::pdf {

inline constexpr float CM = 72.0f / 2.54f;
inline constexpr float LARGHEZZA_PAGINA = 21.0f * CM;
inline constexpr float ALTEZZA_PAGINA = 29.7f * CM;

struct Colore {
    float r, g, b;
};
inline constexpr Colore NERO{0, 0, 0};
inline constexpr Colore BIANCO{1, 1, 1};
inline constexpr Colore BLU_SCURO{0, 0, 139 / 255.0f};
inline constexpr Colore GRIGIO{128 / 255.0f, 128 / 255.0f, 128 / 255.0f};
inline constexpr Colore VERDE{0, 128 / 255.0f, 0};
inline constexpr Colore ROSSO{1, 0, 0};

enum class Stile { normale, grassetto };
enum class Allinea { sinistra, destra, centro };

struct Carattere {
    Stile stile = Stile::normale;
    float punti = 10;
    friend bool operator==(const Carattere&, const Carattere&) = default;
};

// One document being drawn. The first failure of the library is kept; later calls change
// nothing, and saving reports it.
class DocumentoPdf {
public:
    DocumentoPdf();
    DocumentoPdf(const DocumentoPdf&) = delete;
    DocumentoPdf& operator=(const DocumentoPdf&) = delete;

    // Begins a new page and draws on it from now on.
    void nuova_pagina();
    int pagine() const { return static_cast<int>(pagine_.size()); }
    // Draws on an earlier page again (from 0).
    void torna_a_pagina(int indice);

    void carattere(Carattere c);
    void riempimento(Colore c);
    void tratto(Colore c);
    void scrivi(float x, float y, std::string_view testo, Allinea allinea = Allinea::sinistra);
    void rettangolo_pieno(float x, float y, float larghezza, float altezza);
    void linea(float x0, float y0, float x1, float y1);

    // The width of `testo` in the font, by the font's own glyph widths.
    float larghezza(std::string_view testo, Carattere c) const;
    // How far the font's glyphs reach above and below the baseline.
    float ascendente(Carattere c) const;
    float discendente(Carattere c) const;

    // Writes the finished document over `file`, whole or not at all.
    EsitoPdf salva(const std::filesystem::path& file);

private:
    static void HPDF_STDCALL registra_errore(HPDF_STATUS errore, HPDF_STATUS dettaglio, void* dati);
    HPDF_Font font(Stile s) const { return s == Stile::grassetto ? grassetto_ : normale_; }
    bool pronto() const { return errore_.empty() && pagina_ != nullptr; }

    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, void (*)(HPDF_Doc)> doc_;
    HPDF_Font normale_ = nullptr;
    HPDF_Font grassetto_ = nullptr;
    std::vector<HPDF_Page> pagine_;
    HPDF_Page pagina_ = nullptr;
    std::optional<Carattere> carattere_; // the current page's font, once set
    std::string errore_;
};

// `testo` split at its line feeds, and each line broken at blanks into lines no wider than
// `larghezza`; a word wider than a whole line is broken where it must. An empty text is one
// empty line.
std::vector<std::string> a_capo(const DocumentoPdf& doc, std::string_view testo, Carattere c,
                                float larghezza);

// `testo` as it is when it fits `larghezza`, else cut and ended with "…".
std::string accorcia(const DocumentoPdf& doc, std::string_view testo, Carattere c, float larghezza);

} // namespace corvello::pdf
