#include "fiscale/esporta_fattura.h"

#include "dati/database.h"
#include "dati/fatture.h"
#include "dati/file_atomico.h"
#include "fiscale/regole_documento.h"

namespace corvello {

namespace {

constexpr std::string_view BOZZA_DA_EMETTERE =
    "Il documento è una bozza: emettilo prima, dall'editor, con «Emetti».";

} // namespace

EsitoXml xml_da_esportare(const Fattura& fattura, std::chrono::year_month_day oggi) {
    EsitoXml generato = genera_xml_fattura(fattura);
    // A draft may keep a date ahead; the file may not. It is said first, with the rest.
    if (auto motivo = data_futura(fattura.data, oggi)) {
        generato.errore = generato.ok ? std::move(*motivo) : *motivo + "\n" + generato.errore;
        generato.ok = false;
        generato.nome.clear();
        generato.xml.clear();
    }
    return generato;
}

std::optional<ProblemiDelFile> problemi_del_file(FatturaSalvata fattura,
                                                 std::chrono::year_month_day oggi) {
    // The numbers are given by the issue and the export themselves; valid ones stand in.
    if (fattura.documento.numero == 0) fattura.documento.numero = 1;
    if (fattura.documento.progressivo_invio.empty())
        fattura.documento.progressivo_invio = formatta_progressivo_invio(1);
    EsitoXml prova = xml_da_esportare(fattura.documento, oggi);
    if (prova.ok) return std::nullopt;
    return ProblemiDelFile{std::move(prova.errore), prova.dove};
}

std::optional<std::string> motivo_per_non_esportare(std::int64_t id,
                                                    std::chrono::year_month_day oggi) {
    auto fattura = get_fattura(id);
    if (!fattura)
        return spiega_rifiuto("Impossibile leggere il documento.", ultimo_errore_database());
    if (fattura->bozza()) return std::string(BOZZA_DA_EMETTERE);
    auto problemi = problemi_del_file(std::move(*fattura), oggi);
    if (!problemi) return std::nullopt;
    return std::move(problemi->testo);
}

Esito esporta_xml_fattura(std::int64_t id, const std::filesystem::path& cartella,
                          std::chrono::year_month_day oggi) {
    Transazione insieme;
    // The number first: a rejected document goes again under a new one.
    const auto progressivo = progressivo_invio_fattura(id);
    auto fattura = get_fattura(id);
    if (fattura && fattura->bozza()) return {false, std::string(BOZZA_DA_EMETTERE)};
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
