// The calculation document stored with a quote: any text, read and written back.
#include "calcolo/documento.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), n);
    const auto letto = corvello::leggi_documento_calcolo(testo);
    // Any text written as a JSON string must come back as valid JSON.
    const std::string scritto = corvello::scrivi_documento_calcolo({std::string(testo), "", 0.0, 0.0, std::nullopt});
    if (!corvello::leggi_documento_calcolo(scritto)) __builtin_trap();
    (void)letto;
    return 0;
}
