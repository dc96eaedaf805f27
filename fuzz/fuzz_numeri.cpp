// Numbers typed by the user: a number read back must be finite and print as itself.
#include "testo/formato.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), n);
    const auto numero = corvello::leggi_numero(testo);
    if (!numero) return 0;
    if (!std::isfinite(*numero)) __builtin_trap();
    // The shortest text of a real reads back as the same real.
    const auto riletto = corvello::leggi_numero(corvello::formatta_reale(*numero));
    if (!riletto || *riletto != *numero) __builtin_trap();
    (void)corvello::formatta_importo_raggruppato(*numero);
    return 0;
}
