// Sending the courtesy copy of an invoice or credit note to its client: everything the worker
// does except posting to the user interface.
#pragma once

#include "dati/esito.h"
#include "posta/email_sender.h"
#include "posta/portachiavi.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace corvello {

struct Fattura;

// "Fattura N. 1/2026 - {company name}" (or "Nota di credito N. …").
std::string oggetto_fattura(const Fattura& fattura);
// The letter: the document, its date and total, and that the fiscal document is the electronic
// one.
std::string corpo_fattura(const Fattura& fattura);

// Reads the account and the document now, checks them ("Configurazione SMTP mancante. …",
// "Cliente senza email."), writes the PDF in a working folder of its own under `cartella`,
// sends it to the client's e-mail address and removes the folder. `al_via` is called when every
// check has passed and the message is about to go out; a send that went out or failed from
// then on is recorded, at `adesso`, with the PDF attached (dati/invii_fatture.h).
Esito invia_fattura(std::int64_t id, CredentialStore& portachiavi, const OpzioniInvio& opzioni,
                    const std::filesystem::path& cartella, const std::function<void()>& al_via = {},
                    const std::function<std::chrono::system_clock::time_point()>& adesso =
                        std::chrono::system_clock::now);

} // namespace corvello
