// The invoices and credit notes: drafts without a number, then issued documents with theirs
// ("1/2026", counted per calendar year, never given twice, never left with a hole), their lines,
// the parties as they were, and the state the user sets. Tables of the program's own.
#pragma once

#include "calcolo/vocabolario.h"
#include "dati/esito.h"
#include "dati/valore.h"
#include "fiscale/fattura.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvello {

// A document's states: a draft (BOZZA, the quotes' word: no number, changed and deleted freely)
// is issued "Da inviare"; then those the user sets.
inline constexpr std::string_view DA_INVIARE = "Da inviare";
inline constexpr std::string_view INVIATA = "Inviata";
inline constexpr std::string_view SCARTATA = "Scartata";
// The states of an issued document, which the user sets.
inline constexpr std::array<std::string_view, 3> STATI_FATTURA = {DA_INVIARE, INVIATA, SCARTATA};

// What the invoice editor collects.
struct DatiFattura {
    std::string tipo = std::string(TIPO_FATTURA);
    std::chrono::year_month_day data{};
    std::optional<std::int64_t> id_cliente;
    // The quote it comes from, and a credit note's invoice.
    std::optional<std::int64_t> id_preventivo;
    std::optional<std::int64_t> id_fattura_origine;
    std::vector<RigaFattura> righe;
    std::string modalita_pagamento = "MP05";
    std::optional<std::chrono::year_month_day> scadenza;
};

// An invoice as stored: what was collected, its number and state, and the document with the
// parties' data (the current ones until it is "Inviata", those it was sent with afterwards).
struct FatturaSalvata {
    std::int64_t id = 0;
    DatiFattura dati;
    std::string stato;
    // A draft's document has number 0.
    Fattura documento;

    bool bozza() const { return stato == BOZZA; }
};

// The parties as they are now: the company and the client `id_cliente` with their fiscal rows;
// nothing when the client is gone or a read failed.
std::optional<std::pair<Cedente, Cessionario>> parti_attuali(std::int64_t id_cliente);

// A new invoice for the quote row `preventivo` (id, id_cliente, descrizione_lavoro,
// prezzo_finale): its client, one line with the job and the price at 22 %, a bank transfer due
// 30 days after `oggi`, the day of the invoice.
DatiFattura fattura_da_preventivo(const Row& preventivo, std::chrono::year_month_day oggi);
// A new credit note for the whole of the invoice `fattura`, dated `oggi`.
DatiFattura nota_di_credito_da(const FatturaSalvata& fattura, std::chrono::year_month_day oggi);

// Saves a new draft, after checking it: a client, at least one line with a description, a nature
// on every line at 0 %; a credit note refers to an issued invoice and is not dated before it.
// The refusal is an Italian sentence.
Inserimento add_fattura(const DatiFattura& dati);
// Changes a draft, or an issued document the exchange system rejected ("Scartata": corrected and
// sent again under its number, so its date stays in its year and between its neighbours'). Any
// other issued document is corrected only by a credit note.
Esito update_fattura(std::int64_t id, const DatiFattura& dati);
// Issues the draft `id`: the next number of its date's year, its date not before the previous
// document's, and the state "Da inviare". `testo` is the number ("3/2026") or the refusal. The
// checks of what its file needs come first, in the caller (fiscale/emissione.h).
Esito numera_fattura(std::int64_t id);
// Deletes a draft. An issued document stays: a credit note cancels it.
Esito delete_fattura(std::int64_t id);
// Sets one of STATI_FATTURA on an issued document.
Esito update_stato_fattura(std::int64_t id, std::string_view stato);

std::optional<FatturaSalvata> get_fattura(std::int64_t id);

// The register's list of `anno` (every year when not given), drafts then the newest first: id,
// tipo, anno, numero (null for a draft), data (YYYY-MM-DD), id_cliente, nome_cliente, imponibile,
// imposta, totale (cents), stato, id_preventivo, id_fattura_origine, numero_origine ("1/2026" of a
// credit note's invoice), numero_preventivo (the quote's yearly number), progressivo_invio, and
// the last e-mail: ultimo_invio_data (UTC), ultimo_invio_riuscito.
std::optional<Rows> get_elenco_fatture(std::optional<int> anno = std::nullopt);
// The years that have documents, newest first.
std::optional<std::vector<int>> anni_fatture();

// The transmission number of the document's XML file ("00001"): the one it had, or the next one
// when it has none or it was "Scartata" (the exchange system refuses a name twice); a rejected
// document's new file makes it "Da inviare" again.
std::optional<std::string> progressivo_invio_fattura(std::int64_t id);

// The invoice number of the quote row aliased `p`, for the archive's list: fattura_numero
// ("1/2026") of its newest invoice, null when it has none or it is a draft. On the file a look-up
// per quote in the index on id_preventivo; on the server every quote's newest invoice read once and
// joined
// (`unione_fattura_preventivo`, empty on the file), as for the last send.
std::string colonna_fattura_preventivo();
std::string unione_fattura_preventivo();

// The lines of document `id` as stored now, as one value in a row of one column ("righe"): what
// the editor compares, beside the document's row, before overwriting another workstation's
// change. Nothing when the read failed.
std::optional<Row> righe_da_confrontare(std::int64_t id);
// Lines as one text, whole and readable ("Trasporto: 1 × € 1000,00, IVA 22%; …"): the value
// compared, and named in the question when both workstations changed the lines.
std::string righe_in_breve(const std::vector<RigaFattura>& righe);

// The fields of `d` an editor merges with another workstation's change, named as the stored row
// and righe_da_confrontare name them: data, id_cliente, modalita_pagamento, scadenza, righe.
Row campi_da_unire(const DatiFattura& d);
// `d` with each of those fields that `uniti` holds differently taken from there; lines taken so
// are `righe_salvate`, the stored ones.
DatiFattura con_campi_uniti(DatiFattura d, const Row& uniti,
                            const std::vector<RigaFattura>& righe_salvate);

// The newest invoice of the quote `id`; nothing when it has none or the read failed.
std::optional<std::int64_t> id_fattura_del_preventivo(std::int64_t id_preventivo);

} // namespace corvello
