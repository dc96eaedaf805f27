#include "fiscale/esporta_fattura.h"

#include "dati/database.h"
#include "dati/fatture.h"
#include "dati/file_atomico.h"
#include "fiscale/regole_documento.h"

namespace corvello {

EsitoXml xml_da_esportare(const Fattura& fattura, std::chrono::year_month_day oggi) {
    // A draft may keep a date ahead; the file may not.
    if (auto motivo = data_futura(fattura.data, oggi)) return {false, std::move(*motivo), {}, {}};
    return genera_xml_fattura(fattura);
}

std::optional<std::string> motivo_per_non_esportare(std::int64_t id,
                                                    std::chrono::year_month_day oggi) {
    auto fattura = get_fattura(id);
    if (!fattura)
        return spiega_rifiuto("Impossibile leggere il documento.", ultimo_errore_database());
    // The transmission number is given by the export itself; any valid one stands in for it.
    if (fattura->documento.progressivo_invio.empty())
        fattura->documento.progressivo_invio = formatta_progressivo_invio(1);
    EsitoXml prova = xml_da_esportare(fattura->documento, oggi);
    if (prova.ok) return std::nullopt;
    return std::move(prova.errore);
}

Esito esporta_xml_fattura(std::int64_t id, const std::filesystem::path& cartella,
                          std::chrono::year_month_day oggi) {
    Transazione insieme;
    // The number first: a rejected document goes again under a new one.
    const auto progressivo = progressivo_invio_fattura(id);
    auto fattura = get_fattura(id);
    if (!progressivo || !fattura)
        return {false,
                spiega_rifiuto("Impossibile leggere il documento.", ultimo_errore_database())};
    fattura->documento.progressivo_invio = *progressivo;
    const EsitoXml generato = xml_da_esportare(fattura->documento, oggi);
    if (!generato.ok) return {false, generato.errore};
    const std::filesystem::path file = cartella / generato.nome;
    const Esito scritto = spiega_scrittura(file, scrivi_file_atomico(file, generato.xml));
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
