// The data store's side of the shared database: which server this process talks to.
#pragma once

#include <string>

namespace corvello {

// The connection string given at start-up; empty while the statements go to the file.
std::string& server_condiviso();

// The write lock every PC of the company takes before writing, held to the end of the
// transaction ("Corvello" in ASCII, a key of the program's own); in the same round trip, the
// transaction's id, by which a COMMIT lost with its connection is looked up afterwards.
inline constexpr const char* PRENDI_BLOCCO =
    "SELECT pg_advisory_xact_lock(4859639316062546031)::text AS blocco, txid_current() AS "
    "transazione";

// How many of the ten tables the server's database has, as `presenti`.
inline constexpr const char* CONTA_TABELLE_PROGRAMMA =
    "SELECT COUNT(*) AS presenti FROM information_schema.tables WHERE table_schema = "
    "current_schema() AND table_name IN ('veicoli', 'dipendenti', 'manutenzioni_reali', "
    "'costi_strutturali', 'ricavi_fissi', 'impostazioni', 'azienda_proprietaria', 'clienti', "
    "'preventivi', 'giri_fissi')";

} // namespace corvello
