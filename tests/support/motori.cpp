/*
 * Names each engine for parameterised test names and prepares an emptied PostgreSQL test server. A
 * MotoreDiProva on the server engine points the process's shared database at that server until it
 * is destroyed.
 */
#include "motori.h"

#include "dati/connessione_pg.h"
#include "dati/database_condiviso.h"
#include "server_postgres.h"

#include <stdexcept>

namespace corvello::test {

std::string nome_motore(const testing::TestParamInfo<Motore>& info) {
    return info.param == Motore::file ? "File" : "Server";
}

std::string server_vuoto() {
    const std::string uri = ServerPostgres::avviato().uri();
    std::string errore;
    const auto db = ConnessionePg::apri(uri, errore);
    if (!db) throw std::runtime_error(errore);
    // Dropping public with CASCADE removes everything in it; recreating it leaves an empty schema
    // for the program's tables.
    for (const char* sql : {"DROP SCHEMA IF EXISTS public CASCADE", "CREATE SCHEMA public"})
        if (const auto r = db->esegui(sql); !r.ok) throw std::runtime_error(r.errore);
    return uri;
}

MotoreDiProva::MotoreDiProva(Motore motore) : server_(motore == Motore::server) {
    if (server_) usa_database_condiviso(server_vuoto());
}

MotoreDiProva::~MotoreDiProva() {
    if (server_) usa_database_condiviso({});
}

} // namespace corvello::test
