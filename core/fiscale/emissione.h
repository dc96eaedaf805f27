// A draft issued: whatever its electronic file would lack is said at once, before it takes a
// number that could then never be taken back.
#pragma once

#include "fiscale/controlli_fattura.h"
#include "fiscale/esporta_fattura.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace corvello {

struct Emissione {
    bool ok = false;
    // The number given ("3/2026"), or the refusal.
    std::string testo;
    // Where the refused data are fixed, beside the document.
    DoveCorreggere dove = {};
};

// What the company's and the client `id_cliente`'s data lack for an electronic invoice, every
// problem at once, and where each is fixed: said before a draft is made and at its save, so that
// it is fixed before "Emetti". Nothing when they are complete.
std::optional<ProblemiDelFile> problemi_delle_parti(std::int64_t id_cliente);

// Checks the draft `id` as its file would be checked on `oggi` (every problem of the document,
// the company and the client at once, one per line), then gives it the next number of its year.
// A refused draft stays as it was.
Emissione emetti_fattura(std::int64_t id, std::chrono::year_month_day oggi);

} // namespace corvello
