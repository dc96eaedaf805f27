// Sample rows and checks shared by the tests of the quote document.
#pragma once

#include "calcolo/documento.h"
#include "documenti/pdf_generator.h"
#include "pdf_letto.h"
#include "dati/valore.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace corvello::test {

// Font names compared with the font names that PdfLetto reads from the PDF.
inline const std::string H = "Helvetica";
inline const std::string HB = "Helvetica-Bold";
// Line spacings of the description (13.2 pt) and of the notes (12 pt), converted to centimetres to
// match the cm coordinates of Posto.
constexpr double LINEA_DESCRIZIONE = 13.2 / CM; // in cm
constexpr double LINEA_NOTE = 12 / CM;

// The issuing company. iban is null, so the documents are built without one.
inline const Row AZIENDA{{"id", 1},
                         {"ragione_sociale", "Trasporti Bianchi S.r.l."},
                         {"indirizzo", "Via Roma 1, Milano"},
                         {"piva", "01234567890"},
                         {"telefono", "02 1234567"},
                         {"email", "info@bianchi.it"},
                         {"iban", nullptr},
                         {"note_footer", "Offerta valida 30 giorni."}};

inline const Row CLIENTE{{"id", 3},
                         {"ragione_sociale", "Rossi Logistica S.p.A."},
                         {"indirizzo", "Corso Italia 22, Napoli"},
                         {"piva", "09876543210"}};

// A quote whose description and customer notes each have two lines, with the creation time shown
// in the comment on its date.
inline Row preventivo() {
    return Row{{"id", 12},
               {"data_creazione", "2026-03-05 10:00:00"}, // the same day in Europe's zones
               {"id_cliente", 3},
               {"descrizione_lavoro", "Trasporto di 12 bancali.\nCarico entro le 8:00."},
               {"note_interne", "solo per noi"},
               {"note_cliente", "Pagamento a 30 giorni.\nMerce non assicurata."},
               {"dati_calcolo_json", "{}"},
               {"prezzo_finale", 1850.0},
               {"stato", "Bozza"},
               {"nome_cliente", "Rossi Logistica S.p.A."}};
}

// In the default calculation the cost items add up to the total: 546 + 40 + 250 + 120 + 95.5 =
// 1051.5.
inline DocumentoLetto
calcolo(const char* json = R"({"veicolo": "AB123CD", "autista": "Autista A", )"
                           R"("km": 780.0, "ore": 10.0, "costi": {)"
                           R"("gasolio_gomme_manut": 546.0, "quota_veicolo_fisso": 40.0, )"
                           R"("autista": 250.0, "struttura": 120.0, "autostrada": 95.5, )"
                           R"("totale": 1051.5}})") {
    // Dereferences whatever leggi_documento_calcolo returns, so the JSON passed in must be
    // readable.
    return *leggi_documento_calcolo(json);
}

inline EsitoPdf genera(const Row& p, const char* tipo = "cliente", const Row& azienda = AZIENDA,
                       const Row& cliente = CLIENTE, const DocumentoLetto& dati = calcolo()) {
    // Writes the PDF as "preventivo.pdf" from the quote, the calculation, the company and the
    // client; tipo defaults to "cliente".
    return genera_pdf_preventivo(p, dati, azienda, cliente, tipo, "preventivo.pdf", false);
}

inline void verifica_posti(const PdfLetto& pdf, int pagina, const std::vector<Posto>& posti) {
    // Each expected position is its own expectation, so every misplaced text is reported, not just
    // the first.
    for (const auto& p : posti)
        EXPECT_TRUE(al_posto(pdf, pagina, p));
}

inline void senza_sovrapposizioni(const PdfLetto& pdf) {
    // Every page must have no overlaps and no words outside the page; the failure names the page
    // counting from 1.
    for (int i = 0; i < pdf.pagine(); ++i)
        EXPECT_EQ(sovrapposizioni(pdf, i), std::vector<std::string>{}) << "pagina " << i + 1;
}

// The notes' or description's lines "<prefisso> 1" … "<prefisso> n".
inline std::string righe(const char* prefisso, int n) {
    // For example, righe("Nota", 3) gives "Nota 1\nNota 2\nNota 3", and n = 0 gives "".
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += (i > 1 ? "\n" : "") + std::string(prefisso) + " " + std::to_string(i);
    return s;
}

} // namespace corvello::test
