// Where this process's data live, chosen at start-up before its first statement: the server
// named by the environment variable CORVELLO_DATABASE (for administrators), else the one this
// PC's settings name when "Usa il database condiviso" is on, else the file of the working
// folder, as always.
#pragma once

#include "dati/esito.h"
#include "impostazioni_database.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace corvello {

class Interazione;

struct SceltaDatabase {
    enum class Origine { file, ambiente, impostazioni };
    Origine origine = Origine::file;
    // The environment's connection string or URI, and PGPASSWORD: both are taken out of the
    // process's environment once read, so that no program it starts inherits them.
    std::string connessione;
    std::string password_ambiente;
    ImpostazioniDatabase impostazioni;
};

// Read without Qt's event loop, before the QApplication exists (and any thread): the file's start
// stays as fast as it was.
SceltaDatabase scelta_database();

struct DatabaseInUso {
    // Empty for the file.
    std::string connessione;
    // What the window's title says of it; empty for the file.
    QString descrizione;
};

using ProvaConnessione = std::function<Esito(const std::string&)>;

// For a server, its password read from the store (the store needs the QApplication) and the
// connection tried: a server that does not answer is told, with the question whether to work on
// the file; yes turns the settings' choice off, no gives nothing, and the program ends.
std::optional<DatabaseInUso> verifica_database(const SceltaDatabase& scelta,
                                               Interazione& interazione,
                                               CredentialStore& portachiavi,
                                               const ProvaConnessione& prova = prova_connessione);

} // namespace corvello
