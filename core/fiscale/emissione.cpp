#include "fiscale/emissione.h"

#include "dati/database.h"
#include "dati/fatture.h"
#include "fiscale/esporta_fattura.h"

namespace corvello {

Emissione emetti_fattura(std::int64_t id, std::chrono::year_month_day oggi) {
    Transazione insieme;
    const auto fattura = get_fattura(id);
    if (!fattura)
        return {false,
                spiega_rifiuto("Impossibile leggere il documento.", ultimo_errore_database())};
    if (!fattura->bozza()) return {false, "Il documento è già stato emesso."};
    if (auto problemi = problemi_del_file(*fattura, oggi))
        return {false, std::move(problemi->testo), problemi->dove};
    Esito numerata = numera_fattura(id);
    if (!numerata.ok) return {false, std::move(numerata.testo)};
    if (!insieme.conferma())
        return {false,
                spiega_rifiuto("Il documento non è stato emesso.", ultimo_errore_database())};
    return {true, std::move(numerata.testo)};
}

} // namespace corvello
