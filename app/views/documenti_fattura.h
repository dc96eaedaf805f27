// The files of one stored invoice or credit note: the courtesy PDF for the client and the
// electronic XML for the exchange system. Without widgets: the view shows the results.
#pragma once

#include "dati/esito.h"
#include "documenti/visualizzatore.h"
#include "fiscale/fattura.h"
#include "stampa_preventivo.h"

#include <QString>
#include <cstdint>
#include <filesystem>

namespace corvello {

// "fattura_1-2026_Bianchi_Logistica.pdf", "nota_di_credito_3-2026_….pdf": the client's name in
// letters and digits only (accents dropped, any other run of characters as one "_").
QString nome_pdf_fattura(const Fattura& fattura);

// Writes the PDF of the document `id` under nome_pdf_fattura in the working folder, reading the
// company now, and opens it with `apri`.
EsitoStampa stampa_fattura(std::int64_t id, const ApriFile& apri);

} // namespace corvello
