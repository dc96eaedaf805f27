// Where the data live: the file of the working folder, as by default, or a PostgreSQL server
// shared by the company's PCs. The choice is made once, at start-up, before the first statement;
// everything above the data store works the same on both.
#pragma once

#include "dati/esito.h"
#include "dati/file_da_ripristinare.h"

#include <filesystem>
#include <string>

namespace corvello {

// What a PC's settings say of the server. The password comes from the credential store.
struct ServerCondiviso {
    std::string host;
    int porta = 5432;
    std::string database;
    std::string utente;
    std::string password;
    // The certificate of the authority that signed the server's: with it the connection is
    // encrypted and the server's name and certificate verified against it. Without it the
    // server is verified against the system's authorities.
    std::string certificato_ca;
    // The user's own choice, for a server in a trusted local network that offers no encryption:
    // the connection is encrypted when the server offers it, in clear otherwise.
    bool rete_fidata = false;
};

// The connection string of `server` for the client library, every value quoted: nothing typed
// into a field can add a parameter of its own. The connection is encrypted and the server
// verified (against the authority given, else the system's), unless the user chose a trusted
// local network; the waits and the rest are ConnessionePg's defaults.
std::string stringa_connessione(const ServerCondiviso& server);

// `connessione` with `password` added when it names none, as a connection string: the password
// an administrator gave in the environment, which the program then removes from it.
std::string con_password(const std::string& connessione, const std::string& password);

// From now on this process's statements go to the server named by `connessione` (a connection
// string or URI). Called before the first statement.
void usa_database_condiviso(std::string connessione);
// Whether the statements go to a server.
bool sul_server();

// Whether the server answers and whether the program's tables are there, in Italian:
// ok with "Connessione riuscita: …" or the reason it failed.
Esito prova_connessione(const std::string& connessione);

struct EsitoTrasferimento {
    // On success `testo` is the safety backup file of the server's previous content.
    Esito esito;
    // What was left out of the file or changed in it (an empty number made absent), to be told.
    Resoconto resoconto;
};

// The file's content copied into the server named by `connessione`, made ready as a restore's
// file; the server's previous content is kept first as a safety backup file in the working
// folder.
EsitoTrasferimento trasferisci_sul_server(const std::string& connessione,
                                          const std::filesystem::path& file);

} // namespace corvello
