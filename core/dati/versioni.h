// The versions of the database's layout. A database records its version in `stato_database`; one
// from before that record is version 0. Start-up brings an older database forward one numbered
// step at a time inside one transaction; a database of a newer version than the program's is
// refused and left as it is. A new column or table is a new step, never a change to an old one.
#pragma once

#include "dati/database.h"
#include "dati/motore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvello {

// The layout this program makes and reads.
inline constexpr std::int64_t VERSIONE_DATABASE = 4;

struct LetturaVersione {
    // The recorded version, 0 without a record; nothing when it could not be read.
    std::optional<std::int64_t> versione;
    std::string errore;
};

// The version of the database `esegui` reaches.
LetturaVersione leggi_versione(const Esecutore& esegui, Motore motore);

// Whether the database has every table of the program's; nothing, with `errore`, when it could
// not be read.
std::optional<bool> tabelle_tutte_presenti(const Esecutore& esegui, Motore motore,
                                           std::string& errore);

// The version to bring the database forward from: the recorded one, or 0 when a table of the
// program's is missing (another program dropped it), since the steps make only what is missing.
LetturaVersione versione_da_aggiornare(const Esecutore& esegui, Motore motore);

// Why a database of `versione` cannot be used by this program, or nothing: one newer than the
// program's is left as it is.
std::optional<std::string> versione_non_utilizzabile(std::int64_t versione);

// Inside the caller's transaction, brings the database from `versione` to VERSIONE_DATABASE step
// by step and records it; why it could not.
std::optional<std::string> porta_alla_versione_attuale(const Esecutore& esegui, Motore motore,
                                                       std::int64_t versione);

// Inside the caller's transaction, makes every table and index where missing and records the
// current version: what a new database gets.
std::optional<std::string> crea_schema(const Esecutore& esegui, Motore motore);

// Whether the database `esegui` reaches has the table.
bool tabella_presente(const Esecutore& esegui, Motore motore, std::string_view tabella);

} // namespace corvello
