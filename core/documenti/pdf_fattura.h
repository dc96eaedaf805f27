// The courtesy copy of an invoice or credit note as a PDF, for the client to read: the
// fiscal document is the electronic file.
#pragma once

#include "dati/valore.h"
#include "documenti/pdf_generator.h"
#include "documenti/visualizzatore.h"
#include "fiscale/fattura.h"

#include <filesystem>

namespace corvello {

// `fattura` under the letterhead of `azienda` (the company row, as for the quote): the title
// with number and date (and, for a credit note, the invoice it corrects), the client, the
// lines, the VAT summary, the totals and the payment. An invalid date is an error and writes
// nothing. When `auto_open` is set the file is then opened with `apri`, whose failure is
// reported.
EsitoPdf genera_pdf_fattura(const Fattura& fattura, const Row& azienda,
                            const std::filesystem::path& filename, bool auto_open = true,
                            const ApriFile& apri = apri_con_comando_open);

} // namespace corvello
