// The program's PDF documents: the quote (for the client or the internal cost sheet) and the
// balance. Each is built in memory, written whole over its file and then opened.
#pragma once

#include "calcolo/bilancio.h"
#include "calcolo/documento.h"
#include "dati/valore.h"
#include "documenti/visualizzatore.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvello {

struct EsitoPdf {
    enum class Stato {
        scritto,
        permesso_negato,  // the file or its folder may not be written: nothing was written
        errore,           // any other failure: nothing was written
        apertura_fallita, // the file was written, the viewer could not be started
    };
    Stato stato = Stato::scritto;
    std::string errore; // the reason, when not written or not opened
    bool ok() const { return stato == Stato::scritto; }
};

// The quote `preventivo` (an archive row: the columns of preventivi and nome_cliente) with
// its calculation document `dati_calcolo` (an empty one when there is none), the company and
// the client (an empty row when the client no longer exists). `tipo` "interno" gives the
// internal cost sheet, anything else the client quote. A key missing from a row takes its
// default; a key present with a null value is drawn as an empty text. The quote's `id` and a
// `data_creazione` of the form YYYY-MM-DD HH:MM:SS (UTC, printed as its local day) are
// required. When `auto_open` is set the file is then opened with `apri`, whose failure is
// reported.
EsitoPdf genera_pdf_preventivo(const Row& preventivo, const DocumentoLetto& dati_calcolo,
                               const Row& azienda, const Row& cliente,
                               std::string_view tipo = "cliente",
                               const std::filesystem::path& filename = "preventivo.pdf",
                               bool auto_open = true, const ApriFile& apri = apri_con_comando_open);

// The balance view on screen: its cost and revenue lines side by side, the totals, the
// company's letterhead, and a title naming `modo` ("Mensile" or "Annuale") and `mese`. The
// file is then opened with `apri`; a failure to open it is ignored.
EsitoPdf genera_pdf_bilancio(const std::vector<BalanceLine>& costi,
                             const std::vector<BalanceLine>& ricavi, const BalanceTotals& totali,
                             const Row& azienda, std::string_view modo,
                             const std::filesystem::path& filename, const ApriFile& apri,
                             std::chrono::year_month mese);

// The same, titled with the current local month.
EsitoPdf genera_pdf_bilancio(const std::vector<BalanceLine>& costi,
                             const std::vector<BalanceLine>& ricavi, const BalanceTotals& totali,
                             const Row& azienda, std::string_view modo,
                             const std::filesystem::path& filename = "bilancio.pdf",
                             const ApriFile& apri = apri_con_comando_open);

} // namespace corvello
