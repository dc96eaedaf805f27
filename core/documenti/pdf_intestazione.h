// What the documents share: their fields and the company letterhead.
#pragma once

#include "dati/valore.h"
#include "documenti/pdf_pagina.h"
#include "documenti/visualizzatore.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvello::pdf {

// The first baseline of a page after the first, which has no letterhead.
inline constexpr float CIMA_PAGINA_SEGUENTE = ALTEZZA_PAGINA - 2 * CM;
// The least room between a label and the amount on its line.
inline constexpr float DISTACCO = 0.25f * CM;
// Between the lines of one text, as a multiple of the font size.
inline constexpr float INTERLINEA = 1.2f;

// A row's field as drawn, in Windows-1252: `se_manca` when the row lacks the key, "" when it
// holds null, the value's text otherwise.
std::string campo(const Row& riga, std::string_view chiave, std::string_view se_manca = "");

// `voce`, drawn from `x` in `cv`, shortened where it would come nearer than DISTACCO to
// `importo`, drawn in `ci` to end at `fine`.
std::string voce_prima_di(const DocumentoPdf& doc, std::string_view voce, float x, Carattere cv,
                          std::string_view importo, Carattere ci, float fine);

// The company letterhead across the top of the current page of width `w` and height `h`: a
// dark blue band with the company's name, its address and VAT number, its telephone and
// e-mail, in white from 1 cm; a text wider than the band is wrapped, and the band grows down
// to hold it. Leaves the fill colour white and Helvetica 10 in force. Returns how much lower
// than its usual 3.5 cm from the top the band ends: 0 unless a text was wrapped.
float disegna_intestazione(DocumentoPdf& doc, const Row& azienda, float w, float h);

// The footer's font: its lines stand at the foot of every page.
inline constexpr Carattere PIEDE{Stile::normale, 8};

// The baseline of the first of the footer's lines, the last of which stands at 1 cm.
float cima_del_piede(const std::vector<std::string>& piede);

// The footer's lines, centred in grey, on every page.
void disegna_piede(DocumentoPdf& doc, const std::vector<std::string>& piede);

// Writes the document whole over `file`; then, when `auto_open` is set, opens it with `apri`,
// whose failure is reported.
EsitoPdf salva_e_apri(DocumentoPdf& doc, const std::filesystem::path& file, bool auto_open,
                      const ApriFile& apri);

} // namespace corvello::pdf
