/*
 * Draws what the documents share on a DocumentoPdf: the company letterhead on the current page,
 * the footer on every page, and the final save followed by opening the file. Row fields pass
 * through campo, so they are already Windows-1252 when measured or drawn. disegna_piede walks
 * every existing page, so it must run after the last nuova_pagina.
 */
#include "documenti/pdf_intestazione.h"

#include "documenti/cp1252.h"
#include "testo/formato.h"

#include <vector>

namespace corvello::pdf {

namespace {

constexpr Carattere NOME{Stile::grassetto, 20};
constexpr Carattere DETTAGLI{Stile::normale, 10};

} // namespace

std::string campo(const Row& riga, std::string_view chiave, std::string_view se_manca) {
    const Value* v = riga.find(chiave);
    return in_windows_1252(v ? testo_valore(*v) : std::string(se_manca));
}

std::string voce_prima_di(const DocumentoPdf& doc, std::string_view voce, float x, Carattere cv,
                          std::string_view importo, Carattere ci, float fine) {
    // The label's room runs from `x` to where the right-aligned amount begins, less DISTACCO.
    return accorcia(doc, voce, cv, fine - doc.larghezza(importo, ci) - DISTACCO - x);
}

float disegna_intestazione(DocumentoPdf& doc, const Row& azienda, float w, float h) {
    const float x = 1 * CM;
    const float larghezza = w - 2 * x;
    const std::vector<std::string> nome =
        a_capo(doc, campo(azienda, "ragione_sociale", "Azienda Trasporti"), NOME, larghezza);
    const std::vector<std::string> indirizzo =
        a_capo(doc, campo(azienda, "indirizzo") + " | P.IVA: " + campo(azienda, "piva"), DETTAGLI,
               larghezza);
    const std::vector<std::string> contatti =
        a_capo(doc, "Tel: " + campo(azienda, "telefono") + " | Email: " + campo(azienda, "email"),
               DETTAGLI, larghezza);

    const float passo_nome = NOME.punti * INTERLINEA;
    const float passo_dettagli = DETTAGLI.punti * INTERLINEA;
    // a_capo returns at least one line per text, so subtracting one per text never underflows.
    // Example: a name wrapped into two lines at 20 pt adds 1 × 24 = 24 points, and the band ends
    // 24 points lower.
    const float in_piu =
        static_cast<float>(nome.size() - 1) * passo_nome +
        static_cast<float>(indirizzo.size() + contatti.size() - 2) * passo_dettagli;

    doc.riempimento(BLU_SCURO);
    const float fondo = h - 3.5f * CM - in_piu;
    doc.rettangolo_pieno(0, fondo, w, h - fondo);

    doc.riempimento(BIANCO);
    doc.carattere(NOME);
    float y = h - 1.5f * CM;
    for (const auto& riga : nome) {
        doc.scrivi(x, y, riga);
        y -= passo_nome;
    }
    doc.carattere(DETTAGLI);
    // The loop leaves y one step below the last name line; adding the step back restores that
    // baseline, so the address stands 0.7 cm below the name however many lines it took.
    y += passo_nome - 0.7f * CM;
    for (const auto& riga : indirizzo) {
        doc.scrivi(x, y, riga);
        y -= passo_dettagli;
    }
    y += passo_dettagli - 0.5f * CM;
    for (const auto& riga : contatti) {
        doc.scrivi(x, y, riga);
        y -= passo_dettagli;
    }
    return in_piu;
}

float cima_del_piede(const std::vector<std::string>& piede) {
    // Example: a three-line footer starts 2 × 8 × 1.2 = 19.2 points above 1 cm.
    return 1 * CM + static_cast<float>(piede.size() - 1) * PIEDE.punti * INTERLINEA;
}

void disegna_piede(DocumentoPdf& doc, const std::vector<std::string>& piede) {
    for (int p = 0; p < doc.pagine(); ++p) {
        // torna_a_pagina forgets the font, so the font is set again on each page.
        doc.torna_a_pagina(p);
        doc.carattere(PIEDE);
        doc.riempimento(GRIGIO);
        float y = cima_del_piede(piede);
        for (const auto& linea : piede) {
            doc.scrivi(LARGHEZZA_PAGINA / 2, y, linea, Allinea::centro);
            y -= PIEDE.punti * INTERLINEA;
        }
    }
}

EsitoPdf salva_e_apri(DocumentoPdf& doc, const std::filesystem::path& file, bool auto_open,
                      const ApriFile& apri) {
    EsitoPdf esito = doc.salva(file);
    if (esito.ok() && auto_open) {
        // An empty ApriFile is reported as a failure to open rather than called; the file stays
        // written.
        const Esito aperto = apri ? apri(file) : Esito{false, "Nessun visualizzatore PDF"};
        if (!aperto.ok) return {EsitoPdf::Stato::apertura_fallita, aperto.testo};
    }
    return esito;
}

} // namespace corvello::pdf
