// Sending a quote to its client, and the settings' test message: everything their workers do
// except posting to the user interface.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"
#include "posta/email_sender.h"
#include "posta/portachiavi.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace corvello {

// Writes the client PDF of the quote and gives its path, or nothing after showing its own
// error.
using CreaPdfPreventivo = std::function<std::optional<std::filesystem::path>()>;
// When a send is recorded to have happened; tests fix it.
using OrologioDiSistema = std::function<std::chrono::system_clock::time_point()>;

// A quote's send as the user is told of it, and whether the quote became "Inviato".
struct EsitoInvioPreventivo : Esito {
    bool diventato_inviato = false;
};

// Reads the company row and the clients now, checks the account and the client's address,
// has the PDF written, sends it and deletes it again whatever happened. `al_via` is called when
// every check has passed and the message is about to go out; from then on the send is recorded
// with the quote (dati/invii_preventivi.h), its result and the PDF's bytes, and a draft sent
// becomes "Inviato". The result is the text to show ("Configurazione SMTP mancante. …" saying
// where the account is set, "Cliente senza email.", "Errore imprevisto:\n{description}" or the
// submission's own, followed by a warning when the send could not be recorded), or nothing when
// the PDF could not be written.
std::optional<EsitoInvioPreventivo>
invia_preventivo(const Row& preventivo, CredentialStore& portachiavi,
                 const CreaPdfPreventivo& crea_pdf, const OpzioniInvio& opzioni = {},
                 const std::function<void()>& al_via = {},
                 const OrologioDiSistema& adesso = std::chrono::system_clock::now);

// The settings' test message: reads the company row now, checks the account ("Compila tutti i
// campi SMTP." when incomplete), writes "test_email.txt" in a folder of its own in the working
// directory (two tests never share it), sends it to the account's own address and removes the
// folder again.
Esito invia_email_di_prova(CredentialStore& portachiavi, const OpzioniInvio& opzioni = {});

} // namespace corvello
