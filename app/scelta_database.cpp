/*
 * Chooses where the data live, in three steps. `scelta_database` runs before Qt starts and reads
 * only the environment and settings. `verifica_database` then turns a server choice into a
 * connection string, tries it, and on failure asks whether to fall back to the local file.
 */
#include "scelta_database.h"

#include "Interazione.h"

#include <cstdlib>

namespace corvello {

SceltaDatabase scelta_database() {
    const char* ambiente = std::getenv("CORVELLO_DATABASE");
    // An empty variable counts as unset.
    if (ambiente && *ambiente) {
        const char* password = std::getenv("PGPASSWORD");
        // The strings are copied into the struct before the variables are removed, because
        // unsetenv may invalidate the pointers getenv returned.
        SceltaDatabase scelta{
            SceltaDatabase::Origine::ambiente, ambiente, password ? password : "", {}};
        ::unsetenv("CORVELLO_DATABASE");
        ::unsetenv("PGPASSWORD");
        return scelta;
    }
    ImpostazioniDatabase impostazioni = leggi_impostazioni_database();
    if (impostazioni.attivo)
        return {SceltaDatabase::Origine::impostazioni, {}, {}, std::move(impostazioni)};
    // Settings that are off fall through to the default, the local file.
    return {};
}

std::optional<DatabaseInUso> verifica_database(const SceltaDatabase& scelta,
                                               Interazione& interazione,
                                               CredentialStore& portachiavi,
                                               const ProvaConnessione& prova) {
    // The file needs no password and no test.
    if (scelta.origine == SceltaDatabase::Origine::file) return DatabaseInUso{};
    DatabaseInUso server;
    // Starts as success, so the connection is tried only when building the connection string did
    // not already fail.
    Esito esito{true, {}};
    if (scelta.origine == SceltaDatabase::Origine::ambiente) {
        server = {con_password(scelta.connessione, scelta.password_ambiente),
                  QStringLiteral("Database condiviso (impostato da CORVELLO_DATABASE)")};
    } else {
        server.descrizione =
            QStringLiteral("Database condiviso: %1").arg(nome_server(scelta.impostazioni));
        std::string errore;
        if (const auto password = leggi_password_database(portachiavi, errore))
            server.connessione =
                stringa_connessione(server_impostato(scelta.impostazioni, *password));
        else
            esito = {false,
                     "Impossibile leggere la password del database condiviso: " + errore + "."};
    }
    // A password failure skips the test, and its message is the one shown in the question below.
    if (esito.ok) esito = prova(server.connessione);
    if (esito.ok) return server;
    // Never the file without the user's word: the others would go on without this PC's work.
    if (!interazione.chiedi(
            nullptr, QStringLiteral("Database condiviso non raggiungibile"),
            QStringLiteral("%1\n%2\n\nIl database condiviso non risponde. Lavorare su questa "
                           "postazione con il file locale fino alla prossima configurazione?\n"
                           "«No» chiude il programma.")
                .arg(server.descrizione, QString::fromStdString(esito.testo))))
        return std::nullopt;
    // Only the settings' choice can be switched off; a choice from the environment is simply not
    // used this time.
    if (scelta.origine == SceltaDatabase::Origine::impostazioni) disattiva_database_condiviso();
    return DatabaseInUso{};
}

} // namespace corvello
