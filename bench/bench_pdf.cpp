/*
 * Times the two PDF generators. One is a quote's internal sheet built from a parsed calculation
 * document, and the other is a balance of 1,000 cost lines beside 1,000 revenue lines. Every input
 * is built before the timed loop, so only genera_pdf_preventivo or genera_pdf_bilancio is counted.
 * A failed generation stops the run with the generator's own error text.
 */
#include "cartella_bench.h"
#include "documenti/pdf_generator.h"

#include <benchmark/benchmark.h>

using namespace corvello;

namespace {

// This is the company header shared by both documents.
const Row AZIENDA{{"ragione_sociale", "Trasporti Bianchi S.r.l."},
                  {"indirizzo", "Via Roma 1, 20100 Milano (MI)"},
                  {"piva", "01234567890"},
                  {"telefono", "02 1234567"},
                  {"email", "info@bianchi.it"},
                  {"note_footer", "Preventivo valido 30 giorni."}};

// One internal cost sheet, written to its file (not opened).
void BM_PdfPreventivo(benchmark::State& state) {
    bench::CartellaBench cartella;
    const Row preventivo{{"id", 12},
                         {"data_creazione", "2026-03-05 10:30:00"},
                         {"descrizione_lavoro", "Trasporto di 12 bancali da Milano a Napoli.\n"
                                                "Carico entro le 8:00, scarico in giornata."},
                         {"note_cliente", "Pagamento a 30 giorni d.f.f.m.\n"
                                          "È esclusa l'assicurazione sulla merce."},
                         {"prezzo_finale", 1850.0}};
    const Row cliente{{"ragione_sociale", "Rossi Logistica S.p.A."},
                      {"indirizzo", "Corso Italia 22, Napoli"},
                      {"piva", "09876543210"}};
    // The text is parsed once, outside the loop, which then uses *dati. Its cost figures add up to
    // its totale: 546 + 40 + 250 + 120 + 95.5 = 1051.5.
    const auto dati = leggi_documento_calcolo(
        R"({"veicolo": "AB123CD", "autista": "Autista A", "km": 780.0, "ore": 10.0, "costi": )"
        R"({"gasolio_gomme_manut": 546.0, "quota_veicolo_fisso": 40.0, "autista": 250.0, )"
        R"("struttura": 120.0, "autostrada": 95.5, "totale": 1051.5}})");
    for (auto _ : state) {
        const EsitoPdf e = genera_pdf_preventivo(preventivo, *dati, AZIENDA, cliente, "interno",
                                                 "preventivo_12_interno.pdf", false);
        if (!e.ok()) state.SkipWithError(e.errore.c_str());
    }
}
BENCHMARK(BM_PdfPreventivo)->Unit(benchmark::kMillisecond);

// A balance of 1,000 rows: 1,000 cost lines beside 1,000 revenue lines, 22 pages.
void BM_PdfBilancioMilleRighe(benchmark::State& state) {
    bench::CartellaBench cartella;
    std::vector<BalanceLine> costi, ricavi;
    for (int i = 0; i < 1000; ++i) {
        costi.push_back(
            {"Costo variabile giro " + std::to_string(i) + " Milano - Bergamo", 1234.5 * i});
        ricavi.push_back({"Giro " + std::to_string(i) + " Milano - Bergamo", 2000.0 * i});
    }
    for (auto _ : state) {
        const EsitoPdf e = genera_pdf_bilancio(costi, ricavi, {1.0, 2.0, 1.0}, AZIENDA, "Annuale",
                                               "bilancio.pdf", {}, std::chrono::year{2026} / 12);
        if (!e.ok()) state.SkipWithError(e.errore.c_str());
    }
}
BENCHMARK(BM_PdfBilancioMilleRighe)->Unit(benchmark::kMillisecond);

} // namespace
