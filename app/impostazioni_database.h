// Which shared database this PC uses: desktop settings (QSettings "Corvello", group
// "database_condiviso"), since each PC chooses for itself; its password in the credential store,
// never in the settings.
#pragma once

#include "dati/database_condiviso.h"
#include "posta/portachiavi.h"

#include <QString>
#include <optional>
#include <string>

namespace corvello {

// The credential store entry that holds the shared database's password.
inline constexpr const char* VOCE_PASSWORD_DATABASE = "database_condiviso";

struct ImpostazioniDatabase {
    bool attivo = false;
    QString host;
    int porta = 5432;
    QString database;
    QString utente;
    QString certificato_ca;
    // The user's own choice for a server that offers no encryption in a trusted local network.
    bool rete_fidata = false;
};

ImpostazioniDatabase leggi_impostazioni_database();
void salva_impostazioni_database(const ImpostazioniDatabase& impostazioni);
// This PC goes back to the file until the user chooses the server again.
void disattiva_database_condiviso();

ServerCondiviso server_impostato(const ImpostazioniDatabase& impostazioni, std::string password);

// "host/database", as the window's title names the server.
QString nome_server(const ImpostazioniDatabase& impostazioni);

// The password of the entry, empty when there is none or the desktop has no store; nothing when
// the store failed, was locked or its prompt dismissed, with the reason in `errore`.
std::optional<std::string> leggi_password_database(CredentialStore& portachiavi,
                                                   std::string& errore);

} // namespace corvello
