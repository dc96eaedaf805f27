// The courtesy copies of invoices and credit notes e-mailed to clients, each with its result and
// the PDF that went out byte for byte, in a table of the program's own, as the quotes' sends are.
// An issued document is never deleted, so its sends stay with it.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace corvello {

struct InvioFattura {
    std::int64_t id_fattura = 0;
    std::chrono::system_clock::time_point quando;
    std::string destinatario;
    // Sent, or the failure's text as the user reads it.
    Esito esito;
    std::string nome_allegato;
    // The attachment's bytes; nothing when they could not be read.
    std::optional<std::string> pdf;
};

Esito registra_invio_fattura(const InvioFattura& invio);

// The sends of document `id_fattura`, newest first, without their PDFs: id, data_invio (UTC),
// destinatario, riuscito (1 or 0), errore, nome_allegato.
std::optional<Rows> invii_della_fattura(std::int64_t id_fattura);

// The PDF of one send; nothing when there is no such send, its PDF was not kept, or the read
// failed.
std::optional<std::string> pdf_dell_invio_fattura(std::int64_t id_invio);

// The last send of the document aliased `f`, for the register's list: ultimo_invio_data (UTC
// text) and ultimo_invio_riuscito (1, 0, or null when never sent), each through the index on
// (id_fattura, data_invio).
inline constexpr std::string_view COLONNE_ULTIMO_INVIO_FATTURA =
    "(SELECT i.data_invio FROM invii_fatture i WHERE i.id_fattura = f.id ORDER BY i.data_invio "
    "DESC, i.id DESC LIMIT 1) AS ultimo_invio_data, (SELECT i.riuscito FROM invii_fatture i "
    "WHERE i.id_fattura = f.id ORDER BY i.data_invio DESC, i.id DESC LIMIT 1) AS "
    "ultimo_invio_riuscito";

} // namespace corvello
