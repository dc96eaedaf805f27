// The company's SMTP account: four columns of the company row, the password in the desktop's
// credential store, and the text of the quote e-mail.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"
#include "posta/email_sender.h"
#include "posta/portachiavi.h"

#include <optional>
#include <string>

namespace corvello {

// The credential store entry that holds the account password.
inline constexpr const char* VOCE_PASSWORD_SMTP = "smtp";

struct LetturaPassword {
    std::optional<std::string> password; // nothing when it cannot be read
    std::string errore;                  // why, when it cannot
    bool dal_database = false;           // read from the column of earlier versions
};

// A non-empty `email_password` (databases of earlier versions) is Base64 of the password's
// UTF-8 bytes; otherwise the password is the credential store's entry, empty when there is
// none or when the desktop has no store. A store that fails, is locked or whose prompt was
// cancelled gives no password and says why.
LetturaPassword leggi_password_account(const Row& azienda, CredentialStore& portachiavi);

// The save's rule for the password typed in `dati["email_password"]`, given what the entry
// showed when it was filled: unchanged, a password of the store stays as it is and one of the
// old column moves to the store; emptied, it is removed from the store; new, it is set there.
// The password never reaches the database. The old column is emptied (`email_password` stays in
// `dati` as an empty text) only once the store has confirmed that it holds the password, or
// that none is left; otherwise `email_password` leaves `dati`, so the column keeps its value,
// which the program goes on using. A failure of the store comes back with an Italian text.
Esito applica_password_account(Row& dati, CredentialStore& portachiavi,
                               const LetturaPassword& mostrata);

// The account of the company row as read now, with its password.
SmtpConfig smtp_config(const Row& azienda, std::string password);

// Server, port, username and password all present; a port of 0 counts as missing.
bool account_completo(const SmtpConfig& config);

// "Errore imprevisto:\n{descrizione}", the failure nobody foresaw, as the user reads it.
Esito errore_imprevisto(const std::string& descrizione);

// The company row and its account read now, with the password; or why they could not be.
struct AccountLetto {
    std::optional<Row> azienda;
    std::optional<SmtpConfig> config;
    Esito errore;
};
AccountLetto leggi_account(CredentialStore& portachiavi);

// "Preventivo N.{id} - {company name}"
std::string oggetto_preventivo(const Row& preventivo, const Row& azienda);
// The letter to the client; a null reads as an empty text.
std::string corpo_preventivo(const Row& preventivo, const Row& cliente, const Row& azienda);

} // namespace corvello
