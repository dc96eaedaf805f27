// The company's SMTP account: four columns of the company row, the password in the desktop's
// credential store, and the text of the quote e-mail.
#pragma once

#include "email_sender.h"
#include "esito.h"
#include "portachiavi.h"
#include "valore.h"

#include <optional>
#include <string>

namespace corvello {

// The credential store entry that holds the account password.
inline constexpr const char* VOCE_PASSWORD_SMTP = "smtp";

struct LetturaPassword {
    std::optional<std::string> password; // nothing when it cannot be read
    std::string errore;                  // why, when it cannot
};

// A non-empty `email_password` (databases of earlier versions) is Base64 of the password's
// UTF-8 bytes; otherwise the password is the credential store's entry, empty when there is
// none or when the desktop has no store.
LetturaPassword leggi_password_account(const Row& azienda, CredentialStore& portachiavi);

// The save's rule for the password typed in `dati["email_password"]`: set in the credential
// store when non-empty, removed from it when empty; `email_password` becomes an empty text in
// `dati` in any case, so the password never reaches the database. A failure of the store comes
// back with an Italian text for the user; the other values of `dati` are untouched.
Esito applica_password_account(Row& dati, CredentialStore& portachiavi);

// The account of the company row as read now, with its password.
SmtpConfig smtp_config(const Row& azienda, std::string password);

// Server, port, username and password all present; a port of 0 counts as missing.
bool account_completo(const SmtpConfig& config);

// "Preventivo N.{id} - {company name}"
std::string oggetto_preventivo(const Row& preventivo, const Row& azienda);
// The letter to the client; a null reads as an empty text.
std::string corpo_preventivo(const Row& preventivo, const Row& cliente, const Row& azienda);

} // namespace corvello
