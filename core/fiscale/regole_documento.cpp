/*
 * Formats dates as day/month/year and builds the Italian messages for the exchange system's checks
 * on a document's dates and signs. The checks return nothing when the document passes;
 * nota_prima_della_fattura only builds the message and leaves the comparison to its caller.
 */
#include "fiscale/regole_documento.h"

#include "testo/formato.h"

namespace corvello {

std::string giorno_italiano(const std::chrono::year_month_day& giorno) {
    // Pads day and month to two digits (day 5 becomes "05"), while the year is printed unpadded
    // through formatta_intero.
    auto due = [](unsigned n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); };
    return due(unsigned(giorno.day())) + "/" + due(unsigned(giorno.month())) + "/" +
           formatta_intero(int(giorno.year()));
}

std::string nota_prima_della_fattura(const std::chrono::year_month_day& nota,
                                     const std::chrono::year_month_day& fattura) {
    // No dates are compared here: the caller decides that `nota` is earlier than `fattura`.
    return "La nota di credito è datata " + giorno_italiano(nota) +
           ", prima della fattura che rettifica (" + giorno_italiano(fattura) +
           "): il Sistema di Interscambio la scarterebbe. Usa una data dal " +
           giorno_italiano(fattura) + " in poi.";
}

std::optional<std::string> nota_con_importi_negativi(const std::vector<RigaFattura>& righe) {
    // Totals are in cents. A total of zero passes, and only a sum below zero is refused.
    const std::int64_t totale = totali_fattura(righe).totale_centesimi;
    if (totale >= 0) return std::nullopt;
    return "La nota di credito ha un totale di " + euro_italiano(totale) +
           ": in una nota di credito gli importi si scrivono positivi, è il tipo di documento a "
           "sottrarli dalla fattura. Togli il segno meno dalle righe.";
}

std::optional<std::string> data_futura(const std::chrono::year_month_day& data,
                                       const std::chrono::year_month_day& oggi) {
    // Compared as whole days, so a document dated today passes and one dated tomorrow is refused.
    if (std::chrono::sys_days(data) <= std::chrono::sys_days(oggi)) return std::nullopt;
    return "La data del documento (" + giorno_italiano(data) + ") è dopo oggi (" +
           giorno_italiano(oggi) +
           "): il Sistema di Interscambio scarta un documento datato nel futuro. Correggi il "
           "campo «Data» del documento, oppure esportalo da quel giorno.";
}

} // namespace corvello
