// The quote document, for the client or as the internal cost sheet.
#include "calcolo/utils.h"
#include "dati/numeri_preventivi.h"
#include "documenti/cp1252.h"
#include "documenti/pdf_generator.h"
#include "documenti/pdf_intestazione.h"
#include "testo/formato.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace corvello {

namespace {

using namespace pdf;

constexpr float SINISTRA = 2 * CM;    // headings and texts
constexpr float DESTRA = 19 * CM;     // the right margin, where the quote number ends
constexpr float RIENTRO = 2.5f * CM;  // the labels of the cost table
constexpr float IMPORTI = 18 * CM;    // where every amount ends
constexpr float SOPRA_PIEDE = 1 * CM; // from the footer's first line up to the lowest text
constexpr float STACCO = 0.5f;        // the least room between the glyphs of two lines

constexpr Carattere TITOLO{Stile::grassetto, 16};
constexpr Carattere NUMERO{Stile::normale, 12};
constexpr Carattere SEZIONE{Stile::grassetto, 12};
constexpr Carattere CLIENTE{Stile::normale, 12};
constexpr Carattere DESCRIZIONE{Stile::normale, 11};
constexpr Carattere TABELLA{Stile::normale, 10};
constexpr Carattere TOTALE{Stile::grassetto, 11};
constexpr Carattere PREZZO_VOCE{Stile::grassetto, 14};
constexpr Carattere PREZZO{Stile::grassetto, 18};
constexpr Carattere NOTE{Stile::normale, 10};

// The description has room for this many lines before the section below it moves down.
constexpr int RIGHE_DESCRIZIONE = 7;

struct Pezzo {
    std::string testo;
    float x;
    Allinea allinea;
    Carattere carattere;
};

// One line of the page: its distance below the line before, what it shows, and whether it
// must share its page with the line after (a heading with its first line, a table).
struct Riga {
    float passo;
    std::vector<Pezzo> pezzi;
    bool con_la_seguente = false;
};

class Composizione {
public:
    explicit Composizione(const DocumentoPdf& doc) : doc_(doc) {}

    void riga(float passo, std::vector<Pezzo> pezzi, bool con_la_seguente = false) {
        righe_.push_back({passo, std::move(pezzi), con_la_seguente});
    }

    // A text wrapped between the margins, its first line `passo` below the line before;
    // returns the number of its lines.
    int blocco(float passo, std::string_view testo, Carattere c) {
        const auto linee = a_capo(doc_, testo, c, DESTRA - SINISTRA);
        for (const auto& linea : linee) {
            riga(passo, {{linea, SINISTRA, Allinea::sinistra, c}});
            passo = c.punti * INTERLINEA;
        }
        return static_cast<int>(linee.size());
    }

    // A label from `x` and its amount ending at the amounts' edge; the label gives way.
    void voce_e_importo(float passo, std::string_view voce, float x, Carattere cv,
                        const std::string& importo, Carattere ci, bool con_la_seguente = false) {
        riga(passo,
             {{voce_prima_di(doc_, voce, x, cv, importo, ci, IMPORTI), x, Allinea::sinistra, cv},
              {importo, IMPORTI, Allinea::destra, ci}},
             con_la_seguente);
    }

    std::vector<Riga> righe() && { return std::move(righe_); }

private:
    const DocumentoPdf& doc_;
    std::vector<Riga> righe_;
};

float sopra(const DocumentoPdf& doc, const Riga& r) {
    float a = 0;
    for (const auto& p : r.pezzi)
        a = std::max(a, doc.ascendente(p.carattere));
    return a;
}

float sotto(const DocumentoPdf& doc, const Riga& r) {
    float d = 0;
    for (const auto& p : r.pezzi)
        d = std::max(d, doc.discendente(p.carattere));
    return d;
}

// How far line `i` stands below the line before: its own distance, or more where a taller
// font would touch that line.
float distanza(const DocumentoPdf& doc, const std::vector<Riga>& righe, std::size_t i) {
    return std::max(righe[i].passo, sotto(doc, righe[i - 1]) + sopra(doc, righe[i]) + STACCO);
}

// Places the lines from the baseline `y` down, beginning a new page (without letterhead) where
// a line would fall below `fondo` or would leave the line it belongs with on the next page.
void impagina(DocumentoPdf& doc, const std::vector<Riga>& righe, float y, float fondo) {
    for (std::size_t i = 0; i < righe.size(); ++i) {
        if (i > 0) y -= distanza(doc, righe, i);
        float fine = y;
        for (std::size_t j = i; righe[j].con_la_seguente && j + 1 < righe.size(); ++j)
            fine -= distanza(doc, righe, j + 1);
        const bool gruppo_in_una_pagina = CIMA_PAGINA_SEGUENTE - (y - fine) >= fondo;
        if (y < fondo || (fine < fondo && gruppo_in_una_pagina)) {
            doc.nuova_pagina();
            doc.riempimento(NERO);
            y = CIMA_PAGINA_SEGUENTE;
        }
        for (const auto& p : righe[i].pezzi) {
            doc.carattere(p.carattere);
            doc.scrivi(p.x, y, p.testo, p.allinea);
        }
    }
}

// The local day of the creation instant, stored in UTC, as DD/MM/YYYY.
std::optional<std::string> data_italiana(std::string_view t) {
    const auto giorno = giorno_locale_di_utc(t);
    if (!giorno) return std::nullopt;
    return formatta_giorno(*giorno);
}

// An amount as drawn: 0 when the key is missing, nothing when its value is not a number.
std::string importo(const Row& riga, std::string_view chiave) {
    const Value* v = riga.find(chiave);
    if (!v) return in_windows_1252(formatta_importo(0));
    const auto n = v->numero();
    return n ? in_windows_1252(formatta_importo(*n)) : std::string();
}

void tabella_costi(Composizione& c, const DocumentoLetto& dati_calcolo, float passo) {
    static const Row vuota;
    const Row& costi = dati_calcolo.costi ? *dati_calcolo.costi : vuota;
    c.riga(passo, {{"Dettaglio Costi Aziendali:", SINISTRA, Allinea::sinistra, SEZIONE}}, true);
    const std::pair<std::string, const char*> voci[] = {
        {"Carburante/Gomme/Manut (Km: " + campo(dati_calcolo.membri, "km", "0") + ")",
         "gasolio_gomme_manut"},
        {"Quota Fissa Veicolo", "quota_veicolo_fisso"},
        {"Autista", "autista"},
        {"Struttura", "struttura"},
        {"Autostrada", "autostrada"},
    };
    passo = 0.8f * CM;
    for (const auto& [voce, chiave] : voci) {
        c.voce_e_importo(passo, voce, RIENTRO, TABELLA, importo(costi, chiave), TABELLA, true);
        passo = 0.5f * CM;
    }
    c.voce_e_importo(1 * CM, "TOTALE COSTI VIVI", RIENTRO, TOTALE, importo(costi, "totale"),
                     TOTALE);
}

// The lines of the quote, from its title down to its notes.
std::vector<Riga> componi(const DocumentoPdf& doc, const Row& preventivo,
                          const DocumentoLetto& dati_calcolo, const Row& cliente, bool interno,
                          const std::string& numero) {
    Composizione c(doc);
    const std::string titolo = interno ? "SCHEDA ANALISI COSTI (INTERNA)" : "PREVENTIVO TRASPORTO";
    const Pezzo pezzo_numero{numero, DESTRA, Allinea::destra, NUMERO};
    if (SINISTRA + doc.larghezza(titolo, TITOLO) + DISTACCO <=
        DESTRA - doc.larghezza(numero, NUMERO)) {
        c.riga(0, {{titolo, SINISTRA, Allinea::sinistra, TITOLO}, pezzo_numero});
    } else {
        c.riga(0, {{titolo, SINISTRA, Allinea::sinistra, TITOLO}});
        c.riga(0.6f * CM, {pezzo_numero});
    }

    c.riga(1.5f * CM, {{"Spett.le Cliente:", SINISTRA, Allinea::sinistra, SEZIONE}}, true);
    c.blocco(0.6f * CM, campo(cliente, "ragione_sociale", "Cliente Occasionale"), CLIENTE);
    c.blocco(0.6f * CM, campo(cliente, "indirizzo"), CLIENTE);
    c.blocco(0.6f * CM, "P.IVA: " + campo(cliente, "piva"), CLIENTE);

    c.riga(1.7f * CM, {{"Descrizione Servizio:", SINISTRA, Allinea::sinistra, SEZIONE}}, true);
    const int righe_descrizione =
        c.blocco(0.8f * CM, campo(preventivo, "descrizione_lavoro"), DESCRIZIONE);
    // The next section stands 4 cm below the description's heading, where seven lines have
    // room; below a longer description it follows at the distance of a heading from its text.
    float passo = righe_descrizione > RIGHE_DESCRIZIONE
                      ? 0.8f * CM
                      : 3.2f * CM - static_cast<float>(righe_descrizione - 1) * DESCRIZIONE.punti *
                                        INTERLINEA;
    if (interno) {
        tabella_costi(c, dati_calcolo, passo);
        passo = 1 * CM;
    }
    c.voce_e_importo(passo, "PREZZO OFFERTO (IVA Esclusa)", SINISTRA, PREZZO_VOCE,
                     importo(preventivo, "prezzo_finale"), PREZZO);

    c.riga(2 * CM, {{"Note e Condizioni:", SINISTRA, Allinea::sinistra, SEZIONE}}, true);
    c.blocco(0.6f * CM, campo(preventivo, "note_cliente"), NOTE);

    return std::move(c).righe();
}

} // namespace

EsitoPdf genera_pdf_preventivo(const Row& preventivo, const DocumentoLetto& dati_calcolo,
                               const Row& azienda, const Row& cliente, std::string_view tipo,
                               const std::filesystem::path& filename, bool auto_open,
                               const ApriFile& apri) {
    using enum EsitoPdf::Stato;
    for (const char* chiave : {"id", "data_creazione"})
        if (!preventivo.has(chiave))
            return {errore, std::string("Il preventivo non ha il campo '") + chiave + "'"};
    const Value& creazione = preventivo["data_creazione"];
    const auto data = data_italiana(creazione.e_testo() ? std::string_view(creazione.testo()) : "");
    if (!data) return {errore, "Data di creazione non valida: '" + testo_valore(creazione) + "'"};
    const bool interno = tipo == "interno";

    DocumentoPdf doc;
    doc.nuova_pagina();
    const float in_piu = disegna_intestazione(doc, azienda, LARGHEZZA_PAGINA, ALTEZZA_PAGINA);
    doc.riempimento(NERO);

    const std::string numero = "Preventivo N. " + numero_preventivo(preventivo) + " del " + *data;
    const auto righe = componi(doc, preventivo, dati_calcolo, cliente, interno, numero);
    const auto piede = a_capo(doc, campo(azienda, "note_footer", "Preventivo valido 30 giorni."),
                              PIEDE, DESTRA - SINISTRA);
    impagina(doc, righe, ALTEZZA_PAGINA - 5 * CM - in_piu, cima_del_piede(piede) + SOPRA_PIEDE);
    disegna_piede(doc, piede);

    return salva_e_apri(doc, filename, auto_open, apri);
}

} // namespace corvello
