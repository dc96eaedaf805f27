#include "dati/database_condiviso.h"

#include "dati/backup_server.h"
#include "dati/connessione_pg.h"
#include "dati/motore_server.h"
#include "dati/server.h"
#include "testo/formato.h"

namespace corvello {

namespace {

// A value of a keyword = 'value' connection string: quoted, its quotes and backslashes escaped.
std::string tra_apici(std::string_view valore) {
    std::string uscita = "'";
    for (const char c : valore) {
        if (c == '\'' || c == '\\') uscita += '\\';
        uscita += c;
    }
    return uscita + "'";
}

} // namespace

std::string stringa_connessione(const ServerCondiviso& server) {
    std::string s = "host=" + tra_apici(server.host) +
                    " port=" + tra_apici(formatta_intero(server.porta)) +
                    " dbname=" + tra_apici(server.database) + " user=" + tra_apici(server.utente);
    if (!server.password.empty()) s += " password=" + tra_apici(server.password);
    if (server.certificato_ca.empty())
        s += std::string(" ") + VERIFICA_SE_OFFERTA;
    else
        s += " sslmode='verify-full' sslrootcert=" + tra_apici(server.certificato_ca);
    // A server that does not answer is told within seconds, not after the system's minutes.
    return s + " connect_timeout='10' application_name='Corvello'";
}

void usa_database_condiviso(std::string connessione) {
    chiudi_connessione_server();
    server_condiviso() = std::move(connessione);
}

bool sul_server() {
    return !server_condiviso().empty();
}

std::string& server_condiviso() {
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
    if (presenti.e_intero() && presenti.intero() == 10)
        return {true, "Connessione riuscita: il server risponde e le tabelle del programma ci "
                      "sono."};
    if (presenti.e_intero() && presenti.intero() == 0)
        return {true, "Connessione riuscita: il database è vuoto, le tabelle del programma "
                      "saranno create al prossimo avvio."};
    return {false, "Il server risponde, ma il database contiene solo una parte delle tabelle del "
                   "programma: non è un database di Corvello completo."};
}

Esito trasferisci_sul_server(const std::string& connessione, const std::filesystem::path& file) {
    FileTemporaneo copia(DATABASE_NAME);
    if (auto motivo = copia_da_ripristinare(file, copia, file, true)) return {false, *motivo};
    std::string errore;
    const auto server = ConnessionePg::apri(connessione, errore);
    if (!server) return {false, errore};
    const EsecutoreServer esegui = [&](std::string_view sql, const std::vector<Value>& valori,
                                       Fetch fetch) { return server->esegui(sql, valori, fetch); };
    // One transaction under the lock of every PC's writes: the server has the file's rows
    // whole, or keeps its own. Closing the connection without COMMIT rolls it back.
    for (const char* inizio : {"BEGIN", PRENDI_BLOCCO})
        if (const auto r = esegui(inizio, {}, Fetch::nessuno); !r.ok) return {false, r.errore};
    if (!crea_tabelle_sul_server(esegui))
        return {false, "Impossibile creare le tabelle sul server."};
    const std::string sicurezza = "backup_server_prima_del_trasferimento_" +
                                  timbro_backup(std::chrono::system_clock::now()) + ".db";
    const std::string non_riuscito =
        "Il trasferimento non è riuscito, il server è rimasto com'era: ";
    if (const Esito copia_server = copia_server_in_file(esegui, sicurezza); !copia_server.ok)
        return {false,
                "Impossibile salvare una copia del contenuto del server: " + copia_server.testo};
    if (const Esito copiato = copia_file_nel_server(esegui, copia.percorso()); !copiato.ok)
        return {false, non_riuscito + copiato.testo};
    if (const auto fine = esegui("COMMIT", {}, Fetch::nessuno); !fine.ok)
        return {false, non_riuscito + fine.errore};
    std::error_code ec;
    return {true, std::filesystem::absolute(sicurezza, ec).string()};
}

} // namespace corvello
