/*
 * Times two paths of the data layer: 1,000 quote inserts through add_preventivo, and the read of
 * 10,000 quotes through get_preventivi_completi. The insert benchmark makes a new store for each
 * of its three iterations while the timer is paused. The read benchmark fills its store once
 * before its loop.
 */
#include "cartella_bench.h"
#include "dati/database.h"

#include <benchmark/benchmark.h>

using namespace corvello;

namespace {

Row preventivo(std::int64_t i) {
    return Row{
        {"id_cliente", i % 50 + 1},
        {"descrizione_lavoro", "Trasporto bancali Milano - Verona"},
        {"note_cliente", "Pagamento a 30 giorni"},
        {"dati_calcolo_json",
         R"({"veicolo": "AB123CD", "autista": "Mario Rossi", "km": 500.0, "ore": 4.0, "costi": null})"},
        {"prezzo_finale", 850.0}};
}

// 1,000 inserts, each on its own connection and committed by itself.
void BM_MilleInserimenti(benchmark::State& state) {
    for (auto _ : state) {
        // The store is built, and destroyed at the closing brace, while the timer is paused, so
        // only the 1,000 inserts are timed.
        state.PauseTiming();
        {
            bench::CartellaBench cartella;
            state.ResumeTiming();
            for (std::int64_t i = 0; i < 1000; ++i)
                benchmark::DoNotOptimize(add_preventivo(preventivo(i)));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
// The count is fixed at three because each iteration builds a fresh store.
BENCHMARK(BM_MilleInserimenti)->Unit(benchmark::kMillisecond)->Iterations(3);

// The joined read of 10,000 quotes, newest first, with the client's name.
void BM_LetturaDiDiecimilaPreventivi(benchmark::State& state) {
    bench::CartellaBench cartella;
    // The 50 clients exist first, so every id_cliente from 1 to 50 has a row to join.
    for (int c = 1; c <= 50; ++c)
        add_cliente(Row{{"ragione_sociale", "Cliente " + std::to_string(c)}});
    _execute_query("BEGIN");
    // One transaction for the setup only: the program commits every statement by itself.
    _execute_query(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO preventivi (id_cliente, descrizione_lavoro, note_cliente, dati_calcolo_json, "
        "prezzo_finale, data_creazione) SELECT i % 50 + 1, 'Trasporto bancali Milano - Verona', "
        "'Pagamento a 30 giorni', '{\"veicolo\": \"AB123CD\", \"km\": 500.0}', 850.0, "
        "datetime('2026-01-01', '+' || i || ' minutes') FROM n");
    for (auto _ : state) {
        auto righe = get_preventivi_completi();
        // A null result or any count other than 10,000 marks the run as failed.
        if (!righe || righe->size() != 10000) state.SkipWithError("lettura incompleta");
        benchmark::DoNotOptimize(righe);
    }
}
BENCHMARK(BM_LetturaDiDiecimilaPreventivi)->Unit(benchmark::kMillisecond);

} // namespace
