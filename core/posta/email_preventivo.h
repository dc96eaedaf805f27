// Sending a quote to its client, and the settings' test message: everything their workers do
// except posting to the user interface.
#pragma once

#include "posta/email_sender.h"
#include "dati/esito.h"
#include "posta/portachiavi.h"
#include "dati/valore.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace corvello {

// Writes the client PDF of the quote and gives its path, or nothing after showing its own
// error.
using CreaPdfPreventivo = std::function<std::optional<std::filesystem::path>()>;

// Reads the company row and the clients now, checks the account and the client's address,
// has the PDF written, sends it and deletes it again whatever happened. `al_via` is called when
// every check has passed and the message is about to go out. The result is the text to show
// ("Configurazione SMTP mancante. …" saying where the account is set, "Cliente senza email.",
// "Errore imprevisto:\n{description}" or the submission's own), or nothing when the PDF could
// not be written.
std::optional<Esito> invia_preventivo(const Row& preventivo, CredentialStore& portachiavi,
                                      const CreaPdfPreventivo& crea_pdf,
                                      const OpzioniInvio& opzioni = {},
                                      const std::function<void()>& al_via = {});

// The settings' test message: reads the company row now, checks the account ("Compila tutti i
// campi SMTP." when incomplete), writes "test_email.txt" in a folder of its own in the working
// directory (two tests never share it), sends it to the account's own address and removes the
// folder again.
Esito invia_email_di_prova(CredentialStore& portachiavi, const OpzioniInvio& opzioni = {});

} // namespace corvello
