/*
 * Times three pieces of the calculation code with Google Benchmark: the yearly balance over a
 * store holding one vehicle, one employee and 1,000 fixed routes, and the writing and the reading
 * of 10,000 calculation documents. Each benchmark builds its input before the timed loop, so only
 * calcola_bilancio_annuale, scrivi_documento_calcolo or leggi_documento_calcolo is counted. The
 * two document benchmarks share the documento helper.
 */
#include "calcolo/bilancio.h"
#include "cartella_bench.h"
#include "calcolo/documento.h"

#include <benchmark/benchmark.h>

using namespace corvello;

namespace {

// The yearly balance read from a store holding 1,000 routes.
void BM_BilancioConMilleGiri(benchmark::State& state) {
    bench::CartellaBench cartella;
    add_veicolo(Row{{"nome_profilo", "AB123CD"},
                    {"stato", "Produttivo"},
                    {"tipo_acquisizione", "Leasing/Noleggio"},
                    {"costo_mensile_canone", 1000.0},
                    {"consumo_l_100km", 20.0},
                    {"costo_gomme", 3000.0},
                    {"km_gomme", 100000.0}});
    add_dipendente(Row{{"nome_dipendente", "Autista A"}, {"costo_aziendale_annuale", 36000.0}});
    // The 1,000 routes go in through one recursive INSERT instead of 1,000 calls, named from Giro
    // 1 to Giro 1000. Each has 200 km, 4 hours, 30 of extras, a price of 400 and 4 runs a month.
    _execute_query(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO giri_fissi (nome_giro, km_totali, ore_stimate, costi_accessori, "
        "prezzo_cliente, giri_mensili) SELECT 'Giro ' || i, 200.0, 4.0, 30.0, 400.0, 4 FROM n");
    for (auto _ : state) {
        auto bilancio = calcola_bilancio_annuale();
        // The balance should carry one revenue line per route, and any other count marks the run
        // as failed.
        if (bilancio.ricavi.size() != 1000) state.SkipWithError("giri mancanti");
        benchmark::DoNotOptimize(bilancio);
    }
}
BENCHMARK(BM_BilancioConMilleGiri)->Unit(benchmark::kMillisecond);

DocumentoCalcolo documento(int i) {
    // Town, distance and the last breakdown figure vary with i, so the 10,000 documents differ: i
    // = 3 gives 503.0 km and 663.0.
    return {"Città " + std::to_string(i), "Autista A", 500.0 + i, 4.0,
            TripCostBreakdown{350.00000000000006, 40.0, 100.0, 120.0, 50.0, 660.0 + i, false}};
}

void BM_ScritturaDiDiecimilaDocumenti(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(scrivi_documento_calcolo(documento(i)));
}
BENCHMARK(BM_ScritturaDiDiecimilaDocumenti)->Unit(benchmark::kMillisecond);

void BM_LetturaDiDiecimilaDocumenti(benchmark::State& state) {
    // These texts are written before timing, so each iteration counts only the 10,000 parses.
    std::vector<std::string> testi;
    for (int i = 0; i < 10000; ++i)
        testi.push_back(scrivi_documento_calcolo(documento(i)));
    for (auto _ : state)
        for (const auto& t : testi)
            benchmark::DoNotOptimize(leggi_documento_calcolo(t));
}
BENCHMARK(BM_LetturaDiDiecimilaDocumenti)->Unit(benchmark::kMillisecond);

} // namespace
