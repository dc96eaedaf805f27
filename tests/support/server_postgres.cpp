#include "server_postgres.h"

#include "processo_figlio.h"

#include <stdexcept>
#include <stdlib.h>

namespace corvello::test {

namespace fs = std::filesystem;

namespace {

const std::string SCRIPT = std::string(CORVELLO_SERVIZI_TEST) + "/postgres.sh";

} // namespace

ServerPostgres& ServerPostgres::avviato() {
    static ServerPostgres server;
    return server;
}

ServerPostgres::ServerPostgres() {
    std::string modello = (fs::temp_directory_path() / "corvello-pg-XXXXXX").string();
    if (!::mkdtemp(modello.data())) throw std::runtime_error("mkdtemp failed");
    cartella_ = modello;
    if (!esegui({"/bin/sh", SCRIPT, "avvia", cartella_.string()})) {
        esegui({"/bin/sh", SCRIPT, "ferma", cartella_.string()});
        std::error_code ec;
        fs::remove_all(cartella_, ec);
        throw std::runtime_error("the test PostgreSQL server did not start");
    }
    uri_ = "postgresql:///corvello?host=" + cartella_.string() + "&user=corvello";
}

ServerPostgres::~ServerPostgres() {
    esegui({"/bin/sh", SCRIPT, "ferma", cartella_.string()});
    std::error_code ec;
    fs::remove_all(cartella_, ec);
}

} // namespace corvello::test
