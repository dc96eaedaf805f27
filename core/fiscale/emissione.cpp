/*
 * Issues drafts and checks whether the parties' data could go into an electronic file.
 * problemi_delle_parti wraps the current company and client in a throwaway document and runs the
 * document checks on it. emetti_fattura, inside one transaction, reads the draft, checks its file
 * as of `oggi` and numbers it only after every check has passed.
 */
#include "fiscale/emissione.h"

#include "dati/database.h"
#include "dati/fatture.h"
#include "fiscale/esporta_fattura.h"

namespace corvello {

std::optional<ProblemiDelFile> problemi_delle_parti(std::int64_t id_cliente) {
    const auto parti = parti_attuali(id_cliente);
    if (!parti)
        return ProblemiDelFile{
            spiega_rifiuto("Impossibile leggere i dati del cliente.", ultimo_errore_database()),
            {}};
    // A document the checks find nothing in, so that what they find is the parties'.
    Fattura prova;
    prova.numero = 1;
    prova.anno = 2000;
    prova.data = std::chrono::year{2000} / 1 / 1;
    prova.progressivo_invio = formatta_progressivo_invio(1);
    // One line of 1,00 × 1,00 € at 22 % with no nature.
    prova.righe = {{"Prova", 100, 100, 2200, {}}};
    prova.cedente = parti->first;
    prova.cessionario = parti->second;
    FatturaControllata controllata = controlla_fattura(prova);
    // controlla_fattura returns a document only when it found nothing; otherwise its text and the
    // place to fix it are passed on.
    if (controllata.fattura) return std::nullopt;
    return ProblemiDelFile{std::move(controllata.errore), controllata.dove};
}

Emissione emetti_fattura(std::int64_t id, std::chrono::year_month_day oggi) {
    Transazione insieme;
    const auto fattura = get_fattura(id);
    if (!fattura)
        return {false,
                spiega_rifiuto("Impossibile leggere il documento.", ultimo_errore_database())};
    if (!fattura->bozza()) return {false, "Il documento è già stato emesso."};
    // Checked before numera_fattura, because a number once taken could not be given back.
    if (auto problemi = problemi_del_file(*fattura, oggi))
        return {false, std::move(problemi->testo), problemi->dove};
    Esito numerata = numera_fattura(id);
    if (!numerata.ok) return {false, std::move(numerata.testo)};
    // A failed confirmation is reported with the database's error instead of the number.
    if (!insieme.conferma())
        return {false,
                spiega_rifiuto("Il documento non è stato emesso.", ultimo_errore_database())};
    return {true, std::move(numerata.testo)};
}

} // namespace corvello
