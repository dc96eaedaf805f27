// DD/MM/YYYY dates typed by the user: validation and the deadline check on any text.
#include "calcolo/utils.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), n);
    const auto data = corvello::leggi_data(testo);
    if (data && !data->ok()) __builtin_trap();
    if (data.has_value() != corvello::validare_data(testo)) __builtin_trap();
    const corvello::Row veicolo{{"nome_profilo", "X"}, {"scadenza_bollo", std::string(testo)}};
    (void)corvello::controlla_scadenze({veicolo}, {}, corvello::IstanteLocale{});
    return 0;
}
