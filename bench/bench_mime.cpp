/*
 * Times componi_messaggio on a mail with a short body and one PDF attachment of the benchmark's
 * size. The attachment is filled before the loop, and throughput is counted on its size alone.
 */
#include "posta/mime.h"

#include <benchmark/benchmark.h>

using namespace corvello;

namespace {

// A quote mail: a short body and a PDF of the given size in Base64.
void BM_MessaggioConAllegato(benchmark::State& state) {
    std::string pdf(static_cast<std::size_t>(state.range(0)), '\0');
    for (std::size_t i = 0; i < pdf.size(); ++i)
        pdf[i] = static_cast<char>(i * 131 % 251);
    const Messaggio messaggio{"ufficio@rossi.it", "cliente@bianchi.it",
                              "Preventivo N.12 - Società Rossi",
                              "Spett.le Bianchi Spa,\n\nin allegato il nostro preventivo.",
                              Allegato{"preventivo_12_1700000000.pdf", pdf}};
    for (auto _ : state)
        benchmark::DoNotOptimize(componi_messaggio(messaggio));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// 100 << 10 is 102,400 bytes and 10 << 20 is 10,485,760.
BENCHMARK(BM_MessaggioConAllegato)->Arg(100 << 10)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

} // namespace
