/*
 * Wraps a libharu document: pages, the current font and colours, text, rectangles and lines,
 * widths from the font's glyph metrics, and saving through memory to the file in one write. The
 * library's error handler keeps only the first failure in errore_. From then on every drawing call
 * returns early through pronto or the errore_ checks, and salva reports that failure without
 * touching the file. a_capo and accorcia measure with larghezza, so their breaks match the widths
 * the text is drawn with.
 */
#include "documenti/pdf_pagina.h"

#include "dati/file_atomico.h"

#include <algorithm>
#include <charconv>

namespace corvello::pdf {

namespace {

constexpr char PUNTINI = '\x85'; // "…" in Windows-1252

std::string esadecimale(unsigned long n) {
    char buf[16];
    // Sixteen characters hold any 64-bit value in hex; a failed conversion gives "?".
    const auto [fine, ec] = std::to_chars(buf, buf + sizeof buf, n, 16);
    return ec == std::errc{} ? std::string(buf, fine) : std::string("?");
}

std::string_view senza_blank_finali(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string_view senza_blank_iniziali(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// The longest prefix of `s` (at least one character) no wider than `larghezza`.
std::size_t prefisso_che_entra(const DocumentoPdf& doc, std::string_view s, Carattere c,
                               float larghezza) {
    // A binary search on the prefix length. It rounds `medio` up so that setting basso = medio
    // always progresses. basso starts at 1, so one character is returned even when none fits.
    // Example: "abcd" where three characters fit: medio 3 fits (basso 3), medio 4 does not (alto
    // 3), result 3.
    std::size_t basso = 1, alto = s.size();
    while (basso < alto) {
        const std::size_t medio = (basso + alto + 1) / 2;
        if (doc.larghezza(s.substr(0, medio), c) <= larghezza)
            basso = medio;
        else
            alto = medio - 1;
    }
    return basso;
}

void spezza_riga(const DocumentoPdf& doc, std::string_view riga, Carattere c, float larghezza,
                 std::vector<std::string>& righe) {
    while (doc.larghezza(riga, c) > larghezza) {
        std::size_t taglio = std::string_view::npos;
        // The cut is the last blank whose preceding text fits. The scan stops at the first prefix
        // that is too wide, since later ones are wider. Leading blanks give an empty prefix and
        // are skipped.
        for (std::size_t blank = riga.find(' '); blank != std::string_view::npos;
             blank = riga.find(' ', blank + 1)) {
            const std::string_view prima = senza_blank_finali(riga.substr(0, blank));
            if (prima.empty()) continue;
            if (doc.larghezza(prima, c) > larghezza) break;
            taglio = blank;
        }
        // With no usable blank, the first word is cut mid-word. The cut is at least one character
        // in both cases, so the loop always progresses.
        if (taglio == std::string_view::npos) taglio = prefisso_che_entra(doc, riga, c, larghezza);
        righe.emplace_back(senza_blank_finali(riga.substr(0, taglio)));
        riga = senza_blank_iniziali(riga.substr(taglio));
        // When only blanks followed the cut, the line ends without adding an empty line.
        if (riga.empty()) return;
    }
    // The fitting rest is added as it is, so an empty line still yields one empty entry.
    righe.emplace_back(riga);
}

} // namespace

// The handler gets this object as its data pointer, so failures during construction are recorded
// too. The WinAnsiEncoding fonts are why texts must be Windows-1252 bytes.
DocumentoPdf::DocumentoPdf() : doc_(HPDF_New(&registra_errore, this), &HPDF_Free) {
    if (!doc_) {
        errore_ = "impossibile creare il documento PDF";
        return;
    }
    HPDF_SetCompressionMode(doc_.get(), HPDF_COMP_ALL);
    normale_ = HPDF_GetFont(doc_.get(), "Helvetica", "WinAnsiEncoding");
    grassetto_ = HPDF_GetFont(doc_.get(), "Helvetica-Bold", "WinAnsiEncoding");
}

void HPDF_STDCALL DocumentoPdf::registra_errore(HPDF_STATUS errore, HPDF_STATUS dettaglio,
                                                void* dati) {
    auto* self = static_cast<DocumentoPdf*>(dati);
    // Only the first failure is kept; later ones usually follow from it.
    if (self->errore_.empty())
        self->errore_ = "errore della libreria PDF 0x" + esadecimale(errore) + " (dettaglio " +
                        std::to_string(dettaglio) + ")";
}

void DocumentoPdf::nuova_pagina() {
    if (!errore_.empty()) return;
    HPDF_Page p = HPDF_AddPage(doc_.get());
    if (!p) return;
    HPDF_Page_SetWidth(p, LARGHEZZA_PAGINA);
    HPDF_Page_SetHeight(p, ALTEZZA_PAGINA);
    pagine_.push_back(p);
    pagina_ = p;
    // A new page has no font set, so the cached font is forgotten and the next carattere call sets
    // it even when it is unchanged.
    carattere_.reset();
}

void DocumentoPdf::torna_a_pagina(int indice) {
    // An index outside the pages throws std::out_of_range.
    pagina_ = pagine_.at(static_cast<std::size_t>(indice));
    carattere_.reset();
}

void DocumentoPdf::carattere(Carattere c) {
    if (!pronto() || carattere_ == c) return;
    HPDF_Page_SetFontAndSize(pagina_, font(c.stile), c.punti);
    carattere_ = c;
}

void DocumentoPdf::riempimento(Colore c) {
    if (pronto()) HPDF_Page_SetRGBFill(pagina_, c.r, c.g, c.b);
}

void DocumentoPdf::tratto(Colore c) {
    if (pronto()) HPDF_Page_SetRGBStroke(pagina_, c.r, c.g, c.b);
}

void DocumentoPdf::scrivi(float x, float y, std::string_view testo, Allinea allinea) {
    if (!pronto() || testo.empty()) return;
    const std::string t(testo);
    if (allinea != Allinea::sinistra) {
        // The width comes from the page's current font, so carattere must be called before right
        // or centred text.
        const float l = HPDF_Page_TextWidth(pagina_, t.c_str());
        x -= allinea == Allinea::destra ? l : l / 2;
    }
    HPDF_Page_BeginText(pagina_);
    HPDF_Page_TextOut(pagina_, x, y, t.c_str());
    HPDF_Page_EndText(pagina_);
}

void DocumentoPdf::rettangolo_pieno(float x, float y, float larghezza, float altezza) {
    if (!pronto()) return;
    HPDF_Page_Rectangle(pagina_, x, y, larghezza, altezza);
    HPDF_Page_Fill(pagina_);
}

void DocumentoPdf::linea(float x0, float y0, float x1, float y1) {
    if (!pronto()) return;
    HPDF_Page_MoveTo(pagina_, x0, y0);
    HPDF_Page_LineTo(pagina_, x1, y1);
    HPDF_Page_Stroke(pagina_);
}

float DocumentoPdf::larghezza(std::string_view testo, Carattere c) const {
    if (!errore_.empty() || testo.empty()) return 0;
    const HPDF_TextWidth tw =
        HPDF_Font_TextWidth(font(c.stile), reinterpret_cast<const HPDF_BYTE*>(testo.data()),
                            static_cast<HPDF_UINT>(testo.size()));
    // libharu gives widths in thousandths of the font size: 500 units at 10 pt are 5 points.
    return static_cast<float>(tw.width) * c.punti / 1000;
}

float DocumentoPdf::ascendente(Carattere c) const {
    return errore_.empty() ? static_cast<float>(HPDF_Font_GetAscent(font(c.stile))) * c.punti / 1000
                           : 0;
}

float DocumentoPdf::discendente(Carattere c) const {
    // libharu gives the descent as a negative value; negating it gives a distance below the
    // baseline.
    return errore_.empty()
               ? -static_cast<float>(HPDF_Font_GetDescent(font(c.stile))) * c.punti / 1000
               : 0;
}

EsitoPdf DocumentoPdf::salva(const std::filesystem::path& file) {
    std::string contenuto;
    // The document is rendered into libharu's memory stream and read back in chunks. Each read's
    // bytes are appended before the status is checked, so the last partial chunk is kept when the
    // end of the stream is reached.
    if (errore_.empty() && HPDF_SaveToStream(doc_.get()) == HPDF_OK) {
        contenuto.reserve(HPDF_GetStreamSize(doc_.get()));
        HPDF_BYTE buf[8192];
        for (HPDF_STATUS stato = HPDF_OK; stato == HPDF_OK;) {
            HPDF_UINT32 letti = sizeof buf;
            stato = HPDF_ReadFromStream(doc_.get(), buf, &letti);
            contenuto.append(reinterpret_cast<const char*>(buf), letti);
            if (stato != HPDF_OK && stato != HPDF_STREAM_EOF && errore_.empty())
                registra_errore(stato, 0, this);
        }
    }
    // Any failure recorded while drawing or saving stops here, before the file is touched.
    if (!errore_.empty()) return {EsitoPdf::Stato::errore, errore_};
    const EsitoScrittura scritto = scrivi_file_atomico(file, contenuto);
    // A default EsitoPdf means written.
    if (scritto.ok) return {};
    return {scritto.permesso_negato ? EsitoPdf::Stato::permesso_negato : EsitoPdf::Stato::errore,
            scritto.errore};
}

std::vector<std::string> a_capo(const DocumentoPdf& doc, std::string_view testo, Carattere c,
                                float larghezza) {
    std::vector<std::string> righe;
    for (std::size_t inizio = 0;;) {
        const std::size_t a_capo = testo.find('\n', inizio);
        // Without a further line feed, `a_capo` is npos and substr takes the rest. Example: "a\nb"
        // gives "a" and "b"; a trailing line feed gives an empty last line.
        spezza_riga(doc, testo.substr(inizio, a_capo - inizio), c, larghezza, righe);
        if (a_capo == std::string_view::npos) return righe;
        inizio = a_capo + 1;
    }
}

std::string accorcia(const DocumentoPdf& doc, std::string_view testo, Carattere c,
                     float larghezza) {
    if (doc.larghezza(testo, c) <= larghezza) return std::string(testo);
    const std::string_view puntini(&PUNTINI, 1);
    // The ellipsis' own width is reserved first; when even it does not fit, the result is empty.
    const float resto = larghezza - doc.larghezza(puntini, c);
    if (resto < 0) return {};
    const std::size_t n =
        doc.larghezza(testo.substr(0, 1), c) > resto ? 0 : prefisso_che_entra(doc, testo, c, resto);
    return std::string(senza_blank_finali(testo.substr(0, n))) + PUNTINI;
}

} // namespace corvello::pdf
