// What the exchange system checks of a document's dates and signs, as sentences the user can act
// on: shared by the save, which keeps such a document out of the register, and the export.
#pragma once

#include "fiscale/fattura.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvello {

// "17/12/2026".
std::string giorno_italiano(const std::chrono::year_month_day& giorno);

// A credit note dated before the invoice it corrects is rejected (code 00418).
std::string nota_prima_della_fattura(const std::chrono::year_month_day& nota,
                                     const std::chrono::year_month_day& fattura);

// A credit note's amounts are positive, its type makes them a decrease: why `righe` cannot be
// one (a total below zero), or nothing.
std::optional<std::string> nota_con_importi_negativi(const std::vector<RigaFattura>& righe);

// A document dated after the day it reaches the exchange system is rejected (code 00403): why
// `data` cannot go out `oggi`, or nothing.
std::optional<std::string> data_futura(const std::chrono::year_month_day& data,
                                       const std::chrono::year_month_day& oggi);

} // namespace corvello
