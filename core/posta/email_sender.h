// SMTP submission of one message with at most one attachment: the program's only network
// client. Blocks its thread for the whole exchange; meant for worker threads.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvello {

// The account used for one submission; `username` is also the sender address, which may come
// with a name ("Ditta Rossi <info@rossi.it>": the login and the envelope use the address).
struct SmtpConfig {
    std::string server;
    Value port; // an integer, or a text holding one
    std::string username;
    std::string password;
};

struct OpzioniInvio {
    // Trusted authorities (PEM) used instead of the system's: only tests with an authority of
    // their own set it. Verification itself is never switched off.
    std::filesystem::path certificati_ca;
    // The TCP port actually dialled instead of the configured one, which still chooses the
    // transport: only tests set it, as they cannot listen on 465.
    std::optional<int> porta_di_collegamento;
    std::chrono::seconds attesa_connessione{30};
    // How long the server may stay silent (or send less than a byte a second) before the
    // submission is given up.
    std::chrono::seconds attesa_risposta{60};
};

// Port 465: TLS from the first byte; any other port: STARTTLS, required. The certificate chain
// and host name are always verified. Login tries CRAM-MD5, PLAIN and LOGIN in that order.
// `to_email` may be "Nome <indirizzo>": the envelope takes the address, the To header the
// whole. An `attachment_path` that is empty or names no existing file sends the body alone.
// Results: (true, "Email inviata con successo!"), (false, "Indirizzo email non valido. ...")
// or (false, "Errore tecnico invio: {description}").
Esito send_email_with_attachment(const SmtpConfig& smtp_config, std::string_view to_email,
                                 std::string_view subject, std::string_view body,
                                 const std::filesystem::path& attachment_path,
                                 const OpzioniInvio& opzioni = {});

} // namespace corvello
