#include "fiscale/esporta_fattura.h"

#include "dati/database.h"
#include "dati/fatture.h"
#include "fiscale/fattura_xml.h"

namespace corvello {

Esito esporta_xml_fattura(std::int64_t id, const std::filesystem::path& cartella) {
    Transazione insieme;
    // The number first: a rejected document goes again under a new one.
    const auto progressivo = progressivo_invio_fattura(id);
    auto fattura = get_fattura(id);
    if (!progressivo || !fattura)
        return {false,
                spiega_rifiuto("Impossibile leggere il documento.", ultimo_errore_database())};
    fattura->documento.progressivo_invio = *progressivo;
    const Esito scritto = scrivi_xml_fattura(fattura->documento, cartella);
    if (!scritto.ok) return scritto;
    if (!insieme.conferma()) {
        // The number was not kept: the file would name one that the next export gives again.
        std::error_code ec;
        std::filesystem::remove(scritto.testo, ec);
        return {false, spiega_rifiuto("Il file non è stato esportato: il numero d'invio non si è "
                                      "potuto registrare.",
                                      ultimo_errore_database())};
    }
    return scritto;
}

} // namespace corvello
