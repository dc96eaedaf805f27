// Start-up work that needs no Qt, begun on another core before Qt starts: the first frame waits
// for the database, the registers the dashboard shows and the font configuration, while Qt's own
// start leaves a core idle.
#pragma once

#include "calcolo/bilancio.h"
#include "dati/avvio_database.h"

#include <future>
#include <optional>

namespace corvello {

struct PrimaLettura {
    DatabaseTrovato database;
    // Read only when the file can be used.
    std::optional<Registri> registri;
};

// The database made ready (`prepara_database`), then its registers read.
PrimaLettura prima_lettura();

// On a thread of its own, the first reading and then the font configuration, which Qt finds
// loaded when it lays out the first text. One thread, so that Qt's start keeps the other core.
std::future<PrimaLettura> anticipa_avvio();

} // namespace corvello
