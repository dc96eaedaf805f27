// The courtesy copy of an invoice or credit note.
#include "documenti/pdf_fattura.h"

#include "calcolo/utils.h"
#include "documenti/cp1252.h"
#include "documenti/pdf_intestazione.h"
#include "testo/formato.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace corvello {

namespace {

using namespace pdf;

constexpr float SINISTRA = 2 * CM;    // headings and texts
constexpr float DESTRA = 19 * CM;     // the right margin, where every amount ends
constexpr float SOPRA_PIEDE = 1 * CM; // from the footer's first line up to the lowest text

// Where the columns of the lines' table end; the description is wrapped before the quantity.
constexpr float FINE_DESCRIZIONE = 9.8f * CM;
constexpr float FINE_QUANTITA = 11.4f * CM;
constexpr float FINE_PREZZO = 14.2f * CM;
constexpr float FINE_IVA = 15.9f * CM;
// The VAT summary's taxable amounts; the labels of the totals.
constexpr float FINE_IMPONIBILE = 15.9f * CM;
constexpr float VOCI_TOTALI = 11 * CM;

constexpr float PASSO_TESTO = 0.6f * CM;    // between the lines of the client and the payment
constexpr float PASSO_TABELLA = 0.55f * CM; // between a table's rows, and below its header
constexpr float SOTTO_FILETTO = 0.2f * CM;  // a rule below the baseline of the text above it

constexpr Carattere TITOLO{Stile::grassetto, 16};
constexpr Carattere RIFERIMENTO{Stile::normale, 11};
constexpr Carattere SEZIONE{Stile::grassetto, 12};
constexpr Carattere CLIENTE{Stile::normale, 12};
constexpr Carattere COLONNE{Stile::grassetto, 10};
constexpr Carattere TABELLA{Stile::normale, 10};
constexpr Carattere TOTALI{Stile::normale, 11};
constexpr Carattere TOTALE_DOCUMENTO{Stile::grassetto, 14};
constexpr Carattere PAGAMENTO{Stile::normale, 11};

void scrivi(DocumentoPdf& doc, float x, float y, std::string_view testo, Carattere c,
            Allinea allinea = Allinea::sinistra) {
    doc.carattere(c);
    doc.scrivi(x, y, testo, allinea);
}

void filetto(DocumentoPdf& doc, float x0, float x1, float y) {
    doc.tratto(GRIGIO);
    doc.linea(x0, y, x1, y);
}

// The lines of the document from the top down, over as many pages as they need; a page after
// the first has no letterhead, and inside a table it begins with the table's header again.
class Impaginazione {
public:
    Impaginazione(DocumentoPdf& doc, float y, float fondo) : doc_(doc), y_(y), fondo_(fondo) {}

    DocumentoPdf& doc() { return doc_; }

    // The baseline `passo` below the last line, for a line that must have `seguito` more room
    // below it for the lines that belong with it. A new page begins where the line, or its group
    // when a page can hold it, would reach below the bottom.
    float riga(float passo, float seguito = 0) {
        float y = y_ - passo;
        const bool gruppo_in_una_pagina = CIMA_PAGINA_SEGUENTE - seguito >= fondo_;
        if (y < fondo_ || (y - seguito < fondo_ && gruppo_in_una_pagina)) {
            doc_.nuova_pagina();
            doc_.riempimento(NERO);
            y = in_cima_ ? in_cima_(CIMA_PAGINA_SEGUENTE) : CIMA_PAGINA_SEGUENTE;
        }
        return y_ = y;
    }

    // What a new page draws from its top baseline before its first line, returning that line's
    // baseline; nothing when empty.
    void in_cima(std::function<float(float)> disegna) { in_cima_ = std::move(disegna); }

    // `testo` wrapped between the margins, its first line `passo` below the last line and
    // followed by `seguito` of the lines that belong with it.
    void blocco(float passo, std::string_view testo, Carattere c, float seguito = 0) {
        const auto linee = a_capo(doc_, testo, c, DESTRA - SINISTRA);
        const float interlinea = c.punti * INTERLINEA;
        for (std::size_t i = 0; i < linee.size(); ++i) {
            const float resto = static_cast<float>(linee.size() - 1 - i) * interlinea + seguito;
            scrivi(doc_, SINISTRA, riga(i == 0 ? passo : interlinea, resto), linee[i], c);
        }
    }

private:
    DocumentoPdf& doc_;
    float y_;
    float fondo_;
    std::function<float(float)> in_cima_;
};

std::string importo(std::int64_t centesimi) {
    return in_windows_1252(euro_italiano(centesimi));
}

// A line's VAT: its rate, or the nature of a line at 0 %.
std::string iva(std::int64_t aliquota_centesimi, const std::string& natura) {
    if (aliquota_centesimi == 0 && !natura.empty()) return in_windows_1252(natura);
    return centesimi_con_virgola(aliquota_centesimi) + "%";
}

std::string unisci(const std::string& a, const std::string& b) {
    return a.empty() || b.empty() ? a + b : a + " " + b;
}

// "20100 Milano (MI)", with the country when it is not Italy.
std::string localita(const Sede& sede) {
    std::string testo = unisci(sede.cap, sede.comune);
    if (!sede.provincia.empty()) testo = unisci(testo, "(" + sede.provincia + ")");
    if (!sede.nazione.empty() && sede.nazione != "IT") testo = unisci(testo, "- " + sede.nazione);
    return testo;
}

void titolo(Impaginazione& p, const Fattura& f) {
    p.blocco(0,
             std::string(nome_tipo_documento(f.tipo)) + " N. " + numero_fattura(f.numero, f.anno) +
                 " del " + formatta_giorno(f.data),
             TITOLO);
    if (f.tipo == TIPO_NOTA_DI_CREDITO && f.fattura_collegata) {
        std::string rettifica = "Rettifica la fattura N. " + *f.fattura_collegata;
        if (f.data_fattura_collegata)
            rettifica += " del " + formatta_giorno(*f.data_fattura_collegata);
        p.blocco(PASSO_TESTO, in_windows_1252(rettifica), RIFERIMENTO);
    }
}

void cliente(Impaginazione& p, const Cessionario& c) {
    std::vector<std::string> linee = {c.persona() ? unisci(c.nome, c.cognome) : c.denominazione,
                                      unisci(c.sede.via, c.sede.civico), localita(c.sede)};
    if (!c.partita_iva.empty()) linee.push_back("P.IVA: " + c.partita_iva);
    if (!c.codice_fiscale.empty() && c.codice_fiscale != c.partita_iva)
        linee.push_back("C.F.: " + c.codice_fiscale);
    // The PEC is where the invoice goes only when no recipient code names a channel.
    if (!c.pec.empty() && (c.codice_destinatario.empty() || c.codice_destinatario == "0000000"))
        linee.push_back("PEC: " + c.pec);
    else if (!c.codice_destinatario.empty())
        linee.push_back("Codice destinatario: " + c.codice_destinatario);
    std::erase_if(linee, [](const std::string& l) { return l.empty(); });

    p.blocco(1.5f * CM, "Spett.le", SEZIONE, PASSO_TESTO);
    for (const auto& linea : linee)
        p.blocco(PASSO_TESTO, in_windows_1252(linea), CLIENTE);
}

void intestazione_righe(DocumentoPdf& doc, float y) {
    scrivi(doc, SINISTRA, y, "Descrizione", COLONNE);
    scrivi(doc, FINE_QUANTITA, y, in_windows_1252("Q.tà"), COLONNE, Allinea::destra);
    scrivi(doc, FINE_PREZZO, y, "Prezzo unitario", COLONNE, Allinea::destra);
    scrivi(doc, FINE_IVA, y, "IVA", COLONNE, Allinea::destra);
    scrivi(doc, DESTRA, y, "Importo", COLONNE, Allinea::destra);
    filetto(doc, SINISTRA, DESTRA, y - SOTTO_FILETTO);
}

// The lines of the invoice: each description wrapped under its own numbers, kept on one page
// when a page can hold it.
void righe(Impaginazione& p, const std::vector<RigaFattura>& righe) {
    DocumentoPdf& doc = p.doc();
    const float interlinea = TABELLA.punti * INTERLINEA;
    float y = p.riga(1.2f * CM, PASSO_TABELLA);
    intestazione_righe(doc, y);
    p.in_cima([&doc](float cima) {
        intestazione_righe(doc, cima);
        return cima - PASSO_TABELLA;
    });
    for (const RigaFattura& r : righe) {
        const auto linee =
            a_capo(doc, in_windows_1252(r.descrizione), TABELLA, FINE_DESCRIZIONE - SINISTRA);
        y = p.riga(PASSO_TABELLA, static_cast<float>(linee.size() - 1) * interlinea);
        scrivi(doc, SINISTRA, y, linee[0], TABELLA);
        scrivi(doc, FINE_QUANTITA, y, centesimi_con_virgola(r.quantita_centesimi), TABELLA,
               Allinea::destra);
        scrivi(doc, FINE_PREZZO, y, importo(r.prezzo_centesimi), TABELLA, Allinea::destra);
        scrivi(doc, FINE_IVA, y, iva(r.aliquota_centesimi, r.natura), TABELLA, Allinea::destra);
        scrivi(doc, DESTRA, y, importo(importo_riga(r)), TABELLA, Allinea::destra);
        for (std::size_t i = 1; i < linee.size(); ++i) {
            y = p.riga(interlinea);
            scrivi(doc, SINISTRA, y, linee[i], TABELLA);
        }
    }
    p.in_cima({});
    filetto(doc, SINISTRA, DESTRA, y - SOTTO_FILETTO);
}

// A summary's rate, or its nature with what the nature means.
std::string voce_riepilogo(const RiepilogoIva& r) {
    if (r.aliquota_centesimi != 0 || r.natura.empty()) return iva(r.aliquota_centesimi, "");
    const auto nature = nature_iva();
    const auto n = std::ranges::find(nature, std::string_view(r.natura), &Natura::codice);
    return in_windows_1252(n == nature.end() ? r.natura
                                             : r.natura + " - " + std::string(n->descrizione));
}

void riepilogo_iva(Impaginazione& p, const std::vector<RiepilogoIva>& riepiloghi) {
    DocumentoPdf& doc = p.doc();
    const float sotto_titolo = PASSO_TABELLA + 0.1f * CM;
    p.blocco(1 * CM, "Riepilogo IVA:", SEZIONE, sotto_titolo + PASSO_TABELLA);
    const float y = p.riga(sotto_titolo, PASSO_TABELLA);
    scrivi(doc, SINISTRA, y, "Aliquota o natura", COLONNE);
    scrivi(doc, FINE_IMPONIBILE, y, "Imponibile", COLONNE, Allinea::destra);
    scrivi(doc, DESTRA, y, "Imposta", COLONNE, Allinea::destra);
    filetto(doc, SINISTRA, DESTRA, y - SOTTO_FILETTO);
    for (const RiepilogoIva& r : riepiloghi) {
        const float yr = p.riga(PASSO_TABELLA);
        const std::string imponibile = importo(r.imponibile_centesimi);
        scrivi(doc, SINISTRA, yr,
               voce_prima_di(doc, voce_riepilogo(r), SINISTRA, TABELLA, imponibile, TABELLA,
                             FINE_IMPONIBILE),
               TABELLA);
        scrivi(doc, FINE_IMPONIBILE, yr, imponibile, TABELLA, Allinea::destra);
        scrivi(doc, DESTRA, yr, importo(r.imposta_centesimi), TABELLA, Allinea::destra);
    }
}

void totali(Impaginazione& p, const Totali& t, const Cessionario& c) {
    DocumentoPdf& doc = p.doc();
    const float passo_totale = 0.8f * CM;
    float y = p.riga(1 * CM, PASSO_TABELLA + passo_totale);
    scrivi(doc, VOCI_TOTALI, y, "Imponibile", TOTALI);
    scrivi(doc, DESTRA, y, importo(t.imponibile_centesimi), TOTALI, Allinea::destra);
    y = p.riga(PASSO_TABELLA);
    scrivi(doc, VOCI_TOTALI, y, "IVA", TOTALI);
    scrivi(doc, DESTRA, y, importo(t.imposta_centesimi), TOTALI, Allinea::destra);
    filetto(doc, VOCI_TOTALI, DESTRA, y - 0.3f * CM);
    y = p.riga(passo_totale);
    scrivi(doc, VOCI_TOTALI, y, "Totale documento", TOTALE_DOCUMENTO);
    scrivi(doc, DESTRA, y, importo(t.totale_centesimi), TOTALE_DOCUMENTO, Allinea::destra);
    // Under split payment the VAT goes to the state: the seller is paid the rest.
    if (c.scissione_pagamenti) {
        y = p.riga(PASSO_TABELLA + 0.2f * CM);
        scrivi(doc, VOCI_TOTALI, y, "IVA versata dal cliente", TOTALI);
        scrivi(doc, DESTRA, y, importo(-t.imposta_centesimi), TOTALI, Allinea::destra);
        y = p.riga(PASSO_TABELLA);
        scrivi(doc, VOCI_TOTALI, y, "Netto a pagare", TOTALI);
        scrivi(doc, DESTRA, y, importo(da_pagare(t, c)), TOTALI, Allinea::destra);
    }
}

void pagamento(Impaginazione& p, const Fattura& f) {
    const auto modi = modalita_pagamento();
    const auto m =
        std::ranges::find(modi, std::string_view(f.modalita_pagamento), &ModalitaPagamento::codice);
    std::vector<std::string> linee = {
        "Pagamento: " + (m == modi.end() ? f.modalita_pagamento : std::string(m->descrizione))};
    if (f.scadenza) linee.push_back("Scadenza: " + formatta_giorno(*f.scadenza));
    if (!f.cedente.iban.empty()) linee.push_back("IBAN: " + f.cedente.iban);
    if (!f.cedente.banca.empty()) linee.push_back("Banca: " + f.cedente.banca);

    float passo = 1.2f * CM;
    for (std::size_t i = 0; i < linee.size(); ++i) {
        // The payment's lines stay together.
        const float seguito = static_cast<float>(linee.size() - 1 - i) * PASSO_TESTO;
        p.blocco(passo, in_windows_1252(linee[i]), PAGAMENTO, seguito);
        passo = PASSO_TESTO;
    }
}

// What the law asks the document to say about its taxes.
void annotazioni(Impaginazione& p, const Fattura& f) {
    std::vector<std::string> linee;
    if (f.cessionario.scissione_pagamenti)
        linee.push_back("Scissione dei pagamenti (art. 17-ter del DPR 633/1972): l'IVA è "
                        "versata all'Erario dal cliente.");
    if (bollo_dovuto(f.righe))
        linee.push_back("Imposta di bollo di " + euro_italiano(IMPORTO_BOLLO_CENTESIMI) +
                        " assolta in modo virtuale ai sensi dell'art. 6 del DM 17 giugno 2014.");
    float passo = 0.8f * CM;
    for (const std::string& linea : linee) {
        p.blocco(passo, in_windows_1252(linea), PAGAMENTO);
        passo = PASSO_TESTO;
    }
}

std::vector<std::string> piede(const DocumentoPdf& doc, const Row& azienda) {
    std::string testo = in_windows_1252("Copia di cortesia: il documento fiscale è la fattura "
                                        "elettronica trasmessa tramite il Sistema di "
                                        "Interscambio.");
    if (const std::string note = campo(azienda, "note_footer"); !note.empty()) testo += "\n" + note;
    return a_capo(doc, testo, PIEDE, DESTRA - SINISTRA);
}

} // namespace

EsitoPdf genera_pdf_fattura(const Fattura& fattura, const Row& azienda,
                            const std::filesystem::path& filename, bool auto_open,
                            const ApriFile& apri) {
    using enum EsitoPdf::Stato;
    if (!fattura.data.ok()) return {errore, "Data della fattura non valida"};
    if ((fattura.scadenza && !fattura.scadenza->ok()) ||
        (fattura.data_fattura_collegata && !fattura.data_fattura_collegata->ok()))
        return {errore, "Data di scadenza o della fattura rettificata non valida"};

    DocumentoPdf doc;
    doc.nuova_pagina();
    const float in_piu = disegna_intestazione(doc, azienda, LARGHEZZA_PAGINA, ALTEZZA_PAGINA);
    doc.riempimento(NERO);

    const auto linee_piede = piede(doc, azienda);
    Impaginazione p(doc, ALTEZZA_PAGINA - 5 * CM - in_piu,
                    cima_del_piede(linee_piede) + SOPRA_PIEDE);
    titolo(p, fattura);
    cliente(p, fattura.cessionario);
    righe(p, fattura.righe);
    riepilogo_iva(p, riepiloghi_iva(fattura.righe));
    totali(p, totali_fattura(fattura.righe), fattura.cessionario);
    pagamento(p, fattura);
    annotazioni(p, fattura);
    disegna_piede(doc, linee_piede);

    return salva_e_apri(doc, filename, auto_open, apri);
}

} // namespace corvello
