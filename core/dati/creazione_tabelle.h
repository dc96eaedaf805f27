// The statements that make the tables and indexes of the description, in each engine's terms.
// On the server an INTEGER column becomes NUMERIC, so a whole number reads back as an integer and
// anything else as a real, as the file keeps them (ids BIGINT, an `id` key an identity column);
// REAL becomes DOUBLE PRECISION; TEXT compares by bytes (`COLLATE "C"`) as on the file; the
// creation instant's default is the same UTC text; FOREIGN KEY clauses are left out, since the
// file never enforced them.
#pragma once

#include "dati/motore.h"
#include "dati/schema.h"

#include <string>

namespace corvello {

// CREATE TABLE IF NOT EXISTS: on the file, the ten tables exactly as older files have them.
std::string crea_tabella(const DescrizioneTabella& tabella, Motore motore);
std::string crea_indice(const Indice& indice, Motore motore);
// ALTER TABLE … ADD COLUMN: the column `colonna` of `tabella` as its creation would define it.
std::string aggiungi_colonna(const DescrizioneTabella& tabella, std::string_view colonna,
                             Motore motore);

} // namespace corvello
