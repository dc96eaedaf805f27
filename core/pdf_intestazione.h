// What the documents share: their fields and the company letterhead.
#pragma once

#include "pdf_pagina.h"
#include "valore.h"

#include <string>
#include <string_view>

namespace corvello::pdf {

// A row's field as drawn, in Windows-1252: `se_manca` when the row lacks the key, "" when it
// holds null, the value's text otherwise.
std::string campo(const Row& riga, std::string_view chiave, std::string_view se_manca = "");

// The company letterhead across the top of the current page of width `w` and height `h`: a
// dark blue band with the company's name, its address and VAT number, its telephone and
// e-mail, in white from 1 cm; a text wider than the band is wrapped, and the band grows down
// to hold it. Leaves the fill colour white and Helvetica 10 in force. Returns how much lower
// than its usual 3.5 cm from the top the band ends: 0 unless a text was wrapped.
float disegna_intestazione(DocumentoPdf& doc, const Row& azienda, float w, float h);

} // namespace corvello::pdf
