/*
 * Manages the program's shared-server setup. It builds keyword='value' connection strings and
 * keeps the chosen server's string in one function-local static, whose emptiness decides whether
 * statements go to the file or the server. It tests a connection by counting the program's tables.
 * It moves a local file onto the server inside one locked transaction, after copying the server's
 * previous content to a temporary file. That copy is confirmed only once the transaction has
 * committed.
 */
#include "dati/database_condiviso.h"

#include "dati/backup.h"
#include "dati/backup_server.h"
#include "dati/connessione_pg.h"
#include "dati/file_da_ripristinare.h"
#include "dati/motore.h"
#include "dati/motore_server.h"
#include "dati/parametri_connessione.h"
#include "dati/server.h"
#include "dati/versioni.h"
#include "testo/formato.h"

namespace corvello {

namespace {

// A value of a keyword = 'value' connection string: quoted, its quotes and backslashes escaped.
std::string tra_apici(std::string_view valore) {
    // Each quote or backslash gets a backslash before it, so O'Br\x becomes 'O\'Br\\x' and a value
    // cannot end its field early.
    std::string uscita = "'";
    for (const char c : valore) {
        if (c == '\'' || c == '\\') uscita += '\\';
        uscita += c;
    }
    return uscita + "'";
}

// The server's tables made, when it has none, or brought to the program's version.
std::optional<std::string> schema_del_server(const Esecutore& esegui) {
    const auto tabelle = esegui(CONTA_TABELLE_PROGRAMMA, {}, Fetch::uno);
    if (!tabelle.ok) return tabelle.errore;
    // Zero program tables means a fresh database, which gets the whole current layout; otherwise
    // the recorded version is read and upgraded.
    if (tabelle.righe.front()["presenti"] == Value(0)) return crea_schema(esegui, Motore::server);
    const LetturaVersione versione = versione_da_aggiornare(esegui, Motore::server);
    // An unreadable or unusable version stops here with the reader's message, before any upgrade
    // runs.
    if (!versione.versione) return versione.errore;
    return porta_alla_versione_attuale(esegui, Motore::server, *versione.versione);
}

} // namespace

std::string stringa_connessione(const ServerCondiviso& server) {
    std::string s = "host=" + tra_apici(server.host) +
                    " port=" + tra_apici(formatta_intero(server.porta)) +
                    " dbname=" + tra_apici(server.database) + " user=" + tra_apici(server.utente);
    if (!server.password.empty()) s += " password=" + tra_apici(server.password);
    // A given CA certificate means full verification against it; a trusted network accepts
    // whatever encryption is offered; otherwise the server must be verified against the system's
    // authorities.
    if (!server.certificato_ca.empty())
        s += " sslmode='verify-full' sslrootcert=" + tra_apici(server.certificato_ca);
    else if (server.rete_fidata)
        s += " sslmode='prefer'";
    else
        s += " sslmode='verify-full' sslrootcert=" + tra_apici(AUTORITA_DI_SISTEMA);
    return s;
}

std::string con_password(const std::string& connessione, const std::string& password) {
    std::string errore;
    const auto parametri = parametri_connessione(connessione, errore);
    // The string comes back unchanged when it cannot be parsed, when there is no password to add,
    // or when it already carries one. Otherwise every parameter is rewritten quoted, e.g. host=a
    // becomes host='a' password='pw'.
    if (!parametri || password.empty() || !valore_parametro(*parametri, "password").empty())
        return connessione;
    std::string s;
    for (const auto& [chiave, valore] : *parametri)
        s += chiave + "=" + tra_apici(valore) + " ";
    return s + "password=" + tra_apici(password);
}

void usa_database_condiviso(std::string connessione) {
    // The open server connection is closed before the string changes. An empty string sends later
    // statements back to the file, as sul_server reads it.
    chiudi_connessione_server();
    server_condiviso() = std::move(connessione);
}

bool sul_server() {
    return !server_condiviso().empty();
}

Motore motore_in_uso() {
    return sul_server() ? Motore::server : Motore::file;
}

std::string& server_condiviso() {
    // Shared by every caller for the program's lifetime; empty means the local file is in use.
    static std::string connessione;
    return connessione;
}

Esito prova_connessione(const std::string& connessione) {
    std::string errore;
    const auto server = ConnessionePg::apri(connessione, errore);
    if (!server) return {false, errore};
    const auto tabelle = server->esegui(CONTA_TABELLE_PROGRAMMA, {}, Fetch::uno);
    if (!tabelle.ok) return {false, "Il server risponde ma non si può leggere: " + tabelle.errore};
    const Value presenti = tabelle.righe.front()["presenti"];
    // 10 is the number of entries in Tabella. A full set or none is accepted; any count in between
    // is refused as a partial database.
    if (presenti.e_intero() && presenti.intero() == 10)
        return {true, "Connessione riuscita: il server risponde e le tabelle del programma ci "
                      "sono."};
    if (presenti.e_intero() && presenti.intero() == 0)
        return {true, "Connessione riuscita: il database è vuoto, le tabelle del programma "
                      "saranno create al prossimo avvio."};
    return {false, "Il server risponde, ma il database contiene solo una parte delle tabelle del "
                   "programma: non è un database di Corvello completo."};
}

EsitoTrasferimento trasferisci_sul_server(const std::string& connessione,
                                          const std::filesystem::path& file) {
    const Preparazione preparato =
        prepara_file_da_ripristinare(file, DATABASE_NAME, Motore::server, true);
    if (!preparato.file) return {{false, preparato.rifiuto}, {}};
    std::string errore;
    const auto server = ConnessionePg::apri(connessione, errore);
    if (!server) return {{false, errore}, {}};
    // A large file's statements run as long as they need: the server's limit is lifted below.
    server->limita_attesa(std::nullopt);
    const Esecutore esegui = [&](std::string_view sql, const std::vector<Value>& valori,
                                 Fetch fetch) { return server->esegui(sql, valori, fetch); };
    // One transaction under the lock of every PC's writes: the server has the file's rows
    // whole, or keeps its own. Closing the connection without COMMIT rolls it back. A large file
    // may take longer than the limit an ordinary statement has.
    for (const char* inizio : {"BEGIN", "SET LOCAL statement_timeout = 0", PRENDI_BLOCCO})
        if (const auto r = esegui(inizio, {}, Fetch::nessuno); !r.ok)
            return {{false, r.errore}, {}};
    // The schema is created or upgraded inside the same transaction, so a failure here leaves the
    // server without those changes too.
    if (auto motivo = schema_del_server(esegui))
        return {{false, "Impossibile preparare le tabelle sul server: " + *motivo}, {}};
    const std::string nome_sicurezza = "backup_server_prima_del_trasferimento_" +
                                       timbro_backup(std::chrono::system_clock::now()) + ".db";
    // Taken before any of the file's rows are written, so it holds the server's content as it was.
    FileTemporaneo sicurezza(nome_sicurezza);
    const std::string non_riuscito =
        "Il trasferimento non è riuscito, il server è rimasto com'era: ";
    if (const Esito copia_server = copia_server_in_file(esegui, sicurezza); !copia_server.ok)
        return {{false,
                 "Impossibile salvare una copia del contenuto del server: " + copia_server.testo},
                {}};
    if (const Esito copiato = copia_file_nel_server(esegui, *preparato.file); !copiato.ok)
        return {{false, non_riuscito + copiato.testo}, {}};
    if (const auto fine = esegui("COMMIT", {}, Fetch::nessuno); !fine.ok)
        return {{false, non_riuscito + fine.errore}, {}};
    // Reached only after COMMIT: if the copy cannot be kept, the transfer has still happened, and
    // the message says so.
    const EsitoScrittura tenuta = sicurezza.conferma();
    if (!tenuta.ok)
        return {
            {false, "Il trasferimento è riuscito, ma la copia del contenuto di prima del server "
                    "non si è potuta salvare: " +
                        tenuta.errore},
            {}};
    std::error_code ec;
    // On success the text is the absolute path of the saved copy, and the report describes what
    // the file brought.
    return {{true, std::filesystem::absolute(nome_sicurezza, ec).string()},
            preparato.file->resoconto()};
}

} // namespace corvello
