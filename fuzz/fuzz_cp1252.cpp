// Text drawn in the PDF fonts: any bytes become Windows-1252 without a line feed appearing
// from nowhere.
#include "documenti/cp1252.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), n);
    const std::string convertito = corvello::in_windows_1252(testo);
    const auto righe_prima = std::count(testo.begin(), testo.end(), '\n') +
                             std::count(testo.begin(), testo.end(), '\r');
    if (std::count(convertito.begin(), convertito.end(), '\n') > righe_prima) __builtin_trap();
    if (convertito.size() > testo.size()) __builtin_trap();
    return 0;
}
