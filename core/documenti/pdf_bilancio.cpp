// The balance document: the balance view on screen, over as many pages as its lines need.
#include "documenti/cp1252.h"
#include "documenti/pdf_generator.h"
#include "documenti/pdf_intestazione.h"
#include "testo/formato.h"

#include <algorithm>
#include <ctime>
#include <optional>

namespace corvello {

namespace {

using namespace pdf;

constexpr float FINE_RIGHE = 4 * CM;       // a row that takes the position below it ends its page
constexpr float FILETTO = 5 * CM;          // the rule above the totals
constexpr float SOPRA_FILETTO = 0.4f * CM; // the least room between the last row and the rule
constexpr float LARGHEZZA_COLONNA = 8 * CM;

constexpr Carattere TITOLO{Stile::grassetto, 16};
constexpr Carattere COLONNE{Stile::grassetto, 12};
constexpr Carattere RIGHE{Stile::normale, 9};
constexpr Carattere TOTALI{Stile::grassetto, 12};
constexpr Carattere RISULTATO{Stile::grassetto, 14};

constexpr const char* MESI[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                "maggio",    "giugno",   "luglio",   "agosto",
                                "settembre", "ottobre",  "novembre", "dicembre"};

std::string maiuscolo(std::string_view testo) {
    std::string s(testo);
    std::transform(s.begin(), s.end(), s.begin(), [](char ch) {
        return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    });
    return s;
}

std::string importo(double euro) {
    return in_windows_1252(formatta_importo_raggruppato(euro));
}

// `voce` from `x` as drawn before `cifra`, which ends at `fine`: whole when it ends before the
// amount, shortened only when it would touch it, that is come nearer than a blank, the least
// room that still reads as two words; the columns are narrow, and a wider margin would cut
// labels that fit.
std::string voce_che_entra(const DocumentoPdf& doc, std::string_view voce, float x,
                           std::string_view cifra, Carattere c, float fine) {
    return accorcia(doc, voce, c, fine - doc.larghezza(cifra, c) - doc.larghezza(" ", c) - x);
}

// A label from `x` and its amount ending at `fine`, on the baseline `y`.
void voce_e_importo(DocumentoPdf& doc, float x, float fine, float y, std::string_view voce,
                    const std::string& cifra, Carattere c) {
    doc.scrivi(x, y, voce_che_entra(doc, voce, x, cifra, c, fine));
    doc.scrivi(fine, y, cifra, Allinea::destra);
}

void riga(DocumentoPdf& doc, float x, float y, const BalanceLine& linea) {
    voce_e_importo(doc, x, x + LARGHEZZA_COLONNA, y, in_windows_1252(linea.voce),
                   importo(linea.importo), RIGHE);
}

void riepilogo(DocumentoPdf& doc, const BalanceTotals& totali, std::string_view modo) {
    const float w = LARGHEZZA_PAGINA;
    doc.riempimento(NERO);
    doc.tratto(NERO);
    doc.linea(1 * CM, FILETTO, w - 1 * CM, FILETTO);
    doc.carattere(TOTALI);
    const std::string m = in_windows_1252(modo);
    voce_e_importo(doc, 2 * CM, w / 2 - 1 * CM, 4 * CM, "Totale Costi " + m + ":",
                   importo(totali.costi), TOTALI);
    voce_e_importo(doc, w / 2 + 1 * CM, w - 2 * CM, 4 * CM, "Totale Ricavi " + m + ":",
                   importo(totali.ricavi), TOTALI);
    doc.carattere(RISULTATO);
    const std::string risultato = importo(totali.risultato);
    doc.scrivi(2 * CM, 3 * CM,
               voce_che_entra(doc, "UTILE / PERDITA OPERATIVA:", 2 * CM, risultato, RISULTATO,
                              w - 2 * CM));
    doc.riempimento(totali.risultato >= 0 ? VERDE : ROSSO);
    doc.scrivi(w - 2 * CM, 3 * CM, risultato, Allinea::destra);
}

} // namespace

EsitoPdf genera_pdf_bilancio(const std::vector<BalanceLine>& costi,
                             const std::vector<BalanceLine>& ricavi, const BalanceTotals& totali,
                             const Row& azienda, std::string_view modo,
                             const std::filesystem::path& filename, const ApriFile& apri,
                             std::chrono::year_month mese) {
    if (!mese.month().ok()) return {EsitoPdf::Stato::errore, "Mese non valido"};
    DocumentoPdf doc;
    doc.nuova_pagina();
    float y = ALTEZZA_PAGINA - 5 * CM -
              disegna_intestazione(doc, azienda, LARGHEZZA_PAGINA, ALTEZZA_PAGINA);

    doc.riempimento(NERO);
    doc.carattere(TITOLO);
    const std::string titolo = "RIEPILOGO COSTI/RICAVI " + maiuscolo(modo) + " - " +
                               MESI[static_cast<unsigned>(mese.month()) - 1] + " " +
                               std::to_string(static_cast<int>(mese.year()));
    doc.scrivi(LARGHEZZA_PAGINA / 2, y, in_windows_1252(titolo), Allinea::centro);

    y -= 2 * CM;
    doc.carattere(COLONNE);
    doc.scrivi(2 * CM, y, "DETTAGLIO COSTI OPERATIVI");
    doc.scrivi(11 * CM, y, "DETTAGLIO RICAVI");

    y -= 0.8f * CM;
    doc.carattere(RIGHE);
    std::optional<float> ultima; // the baseline of the last row on the current page
    for (std::size_t i = 0; i < std::max(costi.size(), ricavi.size()); ++i) {
        if (i < costi.size()) riga(doc, 2 * CM, y, costi[i]);
        if (i < ricavi.size()) riga(doc, 11 * CM, y, ricavi[i]);
        ultima = y;
        y -= 0.5f * CM;
        if (y < FINE_RIGHE) {
            doc.nuova_pagina();
            doc.carattere(RIGHE);
            y = CIMA_PAGINA_SEGUENTE;
            ultima.reset();
        }
    }
    // The totals stand at fixed heights at the foot of the page: rows that reach down to them
    // send the totals to a page of their own.
    if (ultima && *ultima < FILETTO + SOPRA_FILETTO) doc.nuova_pagina();
    riepilogo(doc, totali, modo);

    EsitoPdf esito = doc.salva(filename);
    if (esito.ok() && apri) apri(filename); // the document is written: not opening it is no failure
    return esito;
}

EsitoPdf genera_pdf_bilancio(const std::vector<BalanceLine>& costi,
                             const std::vector<BalanceLine>& ricavi, const BalanceTotals& totali,
                             const Row& azienda, std::string_view modo,
                             const std::filesystem::path& filename, const ApriFile& apri) {
    const std::time_t adesso = std::time(nullptr);
    std::tm locale{};
    localtime_r(&adesso, &locale);
    const std::chrono::year_month mese{
        std::chrono::year{locale.tm_year + 1900},
        std::chrono::month{static_cast<unsigned>(locale.tm_mon + 1)}};
    return genera_pdf_bilancio(costi, ricavi, totali, azienda, modo, filename, apri, mese);
}

} // namespace corvello
