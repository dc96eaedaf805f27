// The data store's statements on the shared server. One connection per process, used in turn
// (the caller holds the store's turn), opened at the first statement and again after it broke.
// Every write of every PC waits for one lock on the server, held to the end of its transaction:
// a new id read from the table and the row written with it never meet another PC's.
#pragma once

#include "dati/database.h"

#include <optional>
#include <string>

namespace corvello {

// One statement; outside a transaction a write runs in one of its own, under the lock.
RisultatoQuery esegui_sul_server(std::string_view sql, const std::vector<Value>& parametri,
                                 Fetch fetch);

// A transaction on the connection: a write one takes the lock at once; a read one sees one
// snapshot of every table, and takes the lock before a write of its own. The reason on failure.
std::optional<std::string> inizia_sul_server(bool scrittura);
std::optional<std::string> termina_sul_server(bool conferma);

// Closes the connection, so that the next statement opens one to the server configured then.
void chiudi_connessione_server();

} // namespace corvello
