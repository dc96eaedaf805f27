/*
 * Keeps two PostgreSQL servers for the whole test run. Each is a function-local static started on
 * first use and stopped when the program exits, and the second is also given a TCP port. Start,
 * restart and stop all run one shell script with the server's temporary folder. The URI names that
 * folder as host, which libpq takes as the directory of a Unix socket.
 */
#include "server_postgres.h"

#include "processo_figlio.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvello::test {

namespace fs = std::filesystem;

namespace {

const std::string SCRIPT = std::string(CORVELLO_SERVIZI_TEST) + "/postgres.sh";

// A port of 127.0.0.1 that nobody listens on now.
int porta_libera() {
    // Binding port 0 lets the kernel pick a port, which is read back and released for the server
    // to take.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in indirizzo{};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lunghezza = sizeof indirizzo;
    ::bind(s, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&indirizzo), &lunghezza);
    ::close(s);
    return ntohs(indirizzo.sin_port);
}

} // namespace

ServerPostgres& ServerPostgres::avviato() {
    static ServerPostgres server(false);
    return server;
}

ServerPostgres& ServerPostgres::con_tls() {
    static ServerPostgres server(true);
    return server;
}

ServerPostgres::ServerPostgres(bool tls) {
    std::string modello = (fs::temp_directory_path() / "corvello-pg-XXXXXX").string();
    if (!::mkdtemp(modello.data())) throw std::runtime_error("mkdtemp failed");
    cartella_ = modello;
    std::vector<std::string> comando = {"/bin/sh", SCRIPT, "avvia", cartella_.string()};
    if (tls) {
        porta_ = porta_libera();
        comando.push_back(std::to_string(porta_));
    }
    // A throwing constructor runs no destructor, so the script's stop and the folder's removal
    // happen here.
    if (!esegui(comando)) {
        esegui({"/bin/sh", SCRIPT, "ferma", cartella_.string()});
        std::error_code ec;
        fs::remove_all(cartella_, ec);
        throw std::runtime_error("the test PostgreSQL server did not start");
    }
    uri_ = "postgresql:///corvello?host=" + cartella_.string() + "&port=" + std::to_string(porta_) +
           "&user=corvello";
}

bool ServerPostgres::riavvia(bool immediato) {
    return esegui(
        {"/bin/sh", SCRIPT, "riavvia", cartella_.string(), immediato ? "immediate" : "fast"});
}

ServerPostgres::~ServerPostgres() {
    esegui({"/bin/sh", SCRIPT, "ferma", cartella_.string()});
    std::error_code ec;
    fs::remove_all(cartella_, ec);
}

} // namespace corvello::test
