// Whether a record changed in the store since a form read it: another workstation, or another
// program on the file, may have written it meanwhile.
#pragma once

#include "dati/database.h"
#include "dati/schema.h"

#include <cstdint>

namespace corvello {

enum class StatoRecord {
    invariato,  // every column read is as it was
    modificato, // some column holds another value now
    mancante,   // the row is gone
    illeggibile // the read failed: nothing can be told
};

// The columns of `letta` that are columns of `tabella`, in its order: a joined read's row (a
// route with its client's name, a client with its fiscal data) as the table holds it.
Row colonne_della_tabella(const DescrizioneTabella& tabella, const Row& letta);

// Two stored values are the same: numbers by value (an integer and a real of the same value are
// equal), text and bytes byte for byte, null only with null.
bool stesso_valore(const Value& a, const Value& b);

// Reads the row of `tabella` whose key is `id` and compares every column of `istantanea` with it;
// a column the row lacks counts as changed. Any table of the description: the ten, the program's
// own.
StatoRecord confronta_record(const DescrizioneTabella& tabella, std::int64_t id,
                             const Row& istantanea);

// The row of `tabella` whose key is `id` as stored now: nothing in `riga` when it is gone.
LetturaRiga leggi_record(const DescrizioneTabella& tabella, std::int64_t id);

} // namespace corvello
