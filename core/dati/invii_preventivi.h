// What was sent to clients: each quote e-mail that went out or failed, with the PDF attached
// byte for byte, in a table of the program's own. A send belongs to the quote's id and creation
// time together, so a quote that takes a deleted quote's id never shows the other's sends.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvello {

// One send as it ended.
struct Invio {
    // The quote's row as the archive read it: id, data_creazione and, when joined, numero.
    Row preventivo;
    std::chrono::system_clock::time_point quando;
    std::string destinatario;
    // Sent, or the failure's text as the user reads it.
    Esito esito;
    std::string nome_allegato;
    // The attachment's bytes; nothing when they could not be read.
    std::optional<std::string> pdf;
};

struct Registrazione {
    // Whether the record was kept; the engine's reason otherwise.
    Esito esito;
    // A draft sent successfully is "Inviato" now.
    bool diventato_inviato = false;
};

// Records the send and, when it went out, makes a draft quote "Inviato", both or neither.
Registrazione registra_invio(const Invio& invio);

// The sends of quote `id_preventivo` as it is now, newest first, without their PDFs: id,
// data_invio (UTC), destinatario, numero, riuscito (1 or 0), errore, nome_allegato.
std::optional<Rows> invii_del_preventivo(std::int64_t id_preventivo);

// The PDF of one send: `ok` false when the read failed (`errore` says why); nothing when there
// is no such send or its PDF could not be kept.
struct LetturaPdf {
    bool ok = false;
    std::optional<std::string> byte;
    std::string errore;
};
LetturaPdf pdf_dell_invio(std::int64_t id_invio);

// Drops the sends of quotes that are gone or whose id now names another quote.
bool scarta_invii_orfani();

// The last send of each quote for the joined reads of a quote row aliased `p`:
// ultimo_invio_data (UTC text), ultimo_invio_destinatario, ultimo_invio_riuscito (1, 0, or null
// when never sent).
inline constexpr std::string_view COLONNE_ULTIMO_INVIO =
    "ui.data_invio AS ultimo_invio_data, ui.destinatario AS ultimo_invio_destinatario, "
    "ui.riuscito AS ultimo_invio_riuscito";
// The join that gives them: on the file one look-up in the index on (id_preventivo, data_invio)
// per quote; on the server, whose planner runs such a look-up as a sub-plan of its own per
// quote, the last send of every quote read once and joined.
std::string unione_ultimo_invio();

} // namespace corvello
