#include "avvio_anticipato.h"

#include <fontconfig/fontconfig.h>

namespace corvello {

PrimaLettura prima_lettura() {
    PrimaLettura prima{prepara_database(), std::nullopt};
    if (!prima.database.problema) prima.registri = leggi_registri();
    return prima;
}

std::future<PrimaLettura> anticipa_avvio() {
    return std::async(std::launch::async, [] {
        PrimaLettura prima = prima_lettura();
        // The library keeps one configuration per process, built safely from any thread.
        FcInit();
        return prima;
    });
}

} // namespace corvello
