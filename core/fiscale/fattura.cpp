/*
 * Holds the arithmetic of an invoice in whole units: line amounts, VAT summaries grouped by rate
 * or nature, totals, the amount due and the stamp-duty test, plus text forms of numbers. Every
 * rounding goes through dividi_arrotondando. Totals and the stamp test are both built from
 * riepiloghi_iva, so each line is rounded once and each summary's tax once, never per line.
 */
#include "fiscale/fattura.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace corvello {

namespace {

// `a` / `b` to the nearest integer, a half away from zero; `b` positive.
std::int64_t dividi_arrotondando(std::int64_t a, std::int64_t b) {
    // The remainder is taken as absolute because C++ % keeps the sign of `a`. Example: 250/100
    // gives resto 50 and q 2; since 2*50 >= 100, q becomes 3. For -250 it becomes -3.
    const std::int64_t resto = std::abs(a % b);
    std::int64_t q = a / b;
    if (2 * resto >= b) q += a < 0 ? -1 : 1;
    return q;
}

std::string intero(std::int64_t n) {
    std::array<char, 24> buf{};
    const auto fine = std::to_chars(buf.data(), buf.data() + buf.size(), n).ptr;
    return std::string(buf.data(), fine);
}

} // namespace

std::int64_t importo_riga(const RigaFattura& riga) {
    // Quantity and price each carry two decimals, so their product has four and is divided by 100
    // to get cents. Example: 150 × 1999 = 299850, which is 2998.5 and rounds to 2999.
    return dividi_arrotondando(riga.quantita_centesimi * riga.prezzo_centesimi, 100);
}

std::vector<RiepilogoIva> riepiloghi_iva(const std::vector<RigaFattura>& righe) {
    std::vector<RiepilogoIva> riepiloghi;
    for (const RigaFattura& riga : righe) {
        // A nature counts only at rate 0, so a nature left on a taxed line does not split that
        // rate's summary.
        const std::string natura = riga.aliquota_centesimi == 0 ? riga.natura : std::string();
        auto r = std::find_if(riepiloghi.begin(), riepiloghi.end(), [&](const RiepilogoIva& x) {
            return x.aliquota_centesimi == riga.aliquota_centesimi && x.natura == natura;
        });
        if (r == riepiloghi.end())
            r = riepiloghi.insert(riepiloghi.end(), {riga.aliquota_centesimi, natura, 0, 0});
        // Each line is rounded on its own before it is added, matching the PrezzoTotale written
        // per line.
        r->imponibile_centesimi += importo_riga(riga);
    }
    for (RiepilogoIva& r : riepiloghi)
        r.imposta_centesimi =
            dividi_arrotondando(r.imponibile_centesimi * r.aliquota_centesimi, 10000);
    return riepiloghi;
}

Totali totali_fattura(const std::vector<RigaFattura>& righe) {
    Totali t;
    for (const RiepilogoIva& r : riepiloghi_iva(righe)) {
        t.imponibile_centesimi += r.imponibile_centesimi;
        t.imposta_centesimi += r.imposta_centesimi;
    }
    t.totale_centesimi = t.imponibile_centesimi + t.imposta_centesimi;
    return t;
}

std::int64_t da_pagare(const Totali& totali, const Cessionario& cessionario) {
    // Example: a total of 12200 with 2200 of tax gives 10000 under split payment.
    return cessionario.scissione_pagamenti ? totali.totale_centesimi - totali.imposta_centesimi
                                           : totali.totale_centesimi;
}

bool bollo_dovuto(const std::vector<RigaFattura>& righe) {
    static constexpr std::array<std::string_view, 5> NATURE = {"N2.1", "N2.2", "N3.5", "N3.6",
                                                               "N4"};
    std::int64_t senza_iva = 0;
    // Works on the summaries, so N1 (the duty line itself) and N3.1–N3.4 never count.
    for (const RiepilogoIva& r : riepiloghi_iva(righe))
        if (r.aliquota_centesimi == 0 &&
            std::find(NATURE.begin(), NATURE.end(), r.natura) != NATURE.end())
            senza_iva += r.imponibile_centesimi;
    // The threshold must be exceeded: 7747 cents owes nothing, 7748 owes the duty.
    return senza_iva > SOGLIA_BOLLO_CENTESIMI;
}

RigaFattura riga_bollo() {
    return {"Imposta di bollo", 100, IMPORTO_BOLLO_CENTESIMI, 0, "N1"};
}

std::string formatta_progressivo_invio(std::int64_t n) {
    // For positive n this keeps the count in 1..99999, then pads it to five digits: 99999 stays
    // 99999, 100000 becomes 1, written "00001".
    std::string cifre = intero((n - 1) % 99999 + 1);
    cifre.insert(0, 5 - cifre.size(), '0');
    return cifre;
}

std::string numero_fattura(std::int64_t numero, std::int64_t anno) {
    return intero(numero) + "/" + intero(anno);
}

std::string_view nome_tipo_documento(std::string_view tipo) {
    // Any type other than TD04 is named as an invoice.
    return tipo == TIPO_NOTA_DI_CREDITO ? "Nota di credito" : "Fattura";
}

std::vector<Natura> nature_iva() {
    return {
        {"N1", "Escluse ex art. 15"},
        {"N2.1", "Non soggette (artt. da 7 a 7-septies)"},
        {"N2.2", "Non soggette (altri casi)"},
        {"N3.1", "Non imponibili (esportazioni)"},
        {"N3.2", "Non imponibili (cessioni intracomunitarie)"},
        {"N3.3", "Non imponibili (cessioni verso San Marino)"},
        {"N3.4", "Non imponibili (operazioni assimilate)"},
        {"N3.5", "Non imponibili (dichiarazioni d'intento)"},
        {"N3.6", "Non imponibili (altre operazioni)"},
        {"N4", "Esenti"},
        {"N5", "Regime del margine"},
        {"N6.1", "Inversione contabile (rottami)"},
        {"N6.9", "Inversione contabile (altri casi)"},
        {"N7", "IVA assolta in altro Stato UE"},
    };
}

std::vector<ModalitaPagamento> modalita_pagamento() {
    return {
        {"MP05", "Bonifico"},           {"MP01", "Contanti"}, {"MP02", "Assegno"},
        {"MP08", "Carta di pagamento"}, {"MP12", "RIBA"},     {"MP19", "SEPA Direct Debit"},
    };
}

std::string decimale_formato(std::int64_t centesimi) {
    // The sign is handled apart so that both parts are non-negative: -50 gives "-0.50", 123450
    // gives "1234.50".
    const std::int64_t assoluto = centesimi < 0 ? -centesimi : centesimi;
    std::string cent = intero(assoluto % 100);
    if (cent.size() < 2) cent.insert(0, "0");
    return (centesimi < 0 ? "-" : "") + intero(assoluto / 100) + "." + cent;
}

} // namespace corvello
