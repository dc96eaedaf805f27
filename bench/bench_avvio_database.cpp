// What start-up asks of the database at 100,000 quotes (the company of the whole-process
// measures: 20,000 clients): before the first frame, on the second core, the file examined,
// its layout's version read and every quote checked for its number; after the first frame, on a
// worker, the whole file checked (pages, the program's values, UTF-8); and the numbering of the
// quotes another program wrote without one.
#include "dati/avvio_database.h"
#include "dati/database.h"
#include "dati/numeri_preventivi.h"
#include "dati/verifica_database.h"
#include "dati_realistici.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

using namespace corvello;

namespace {

// The large company copied into a folder of its own, once for all the benchmarks.
class Azienda {
public:
    Azienda() : precedente_(std::filesystem::current_path()) {
        std::string modello = (bench::cartella_cache() / "corvello-avvio-database-XXXXXX").string();
        std::vector<char> nome(modello.begin(), modello.end());
        nome.push_back('\0');
        percorso_ = ::mkdtemp(nome.data());
        std::filesystem::current_path(percorso_);
        setup_database();
        bench::Dimensioni d;
        d.clienti = 20000;
        d.preventivi = 100000;
        pronta_ = bench::copia_azienda(d);
    }
    ~Azienda() {
        std::error_code ec;
        std::filesystem::current_path(precedente_, ec);
        std::filesystem::remove_all(percorso_, ec);
    }
    bool pronta() const { return pronta_; }

private:
    std::filesystem::path precedente_;
    std::filesystem::path percorso_;
    bool pronta_ = false;
};

Azienda& azienda() {
    static Azienda a;
    return a;
}

// Start-up's part before the first frame, on a file already numbered and of this version.
void BM_PreparaDatabase(benchmark::State& state) {
    if (!azienda().pronta()) state.SkipWithError("azienda non scritta");
    for (auto _ : state) {
        const DatabaseTrovato trovato = prepara_database();
        if (trovato.problema) state.SkipWithError(trovato.problema->c_str());
    }
}
BENCHMARK(BM_PreparaDatabase)->Unit(benchmark::kMillisecond);

// After the first frame, on a worker: the one query that finds a quote without its number,
// anywhere.
void BM_PreventiviSenzaNumero(benchmark::State& state) {
    if (!azienda().pronta()) state.SkipWithError("azienda non scritta");
    for (auto _ : state)
        benchmark::DoNotOptimize(preventivi_senza_numero());
}
BENCHMARK(BM_PreventiviSenzaNumero)->Unit(benchmark::kMillisecond);

// After the first frame, on a worker: every page, every value of the program's, every text.
void BM_VerificaDatabase(benchmark::State& state) {
    if (!azienda().pronta()) state.SkipWithError("azienda non scritta");
    for (auto _ : state)
        if (!verifica_database().in_ordine()) state.SkipWithError("database non in ordine");
}
BENCHMARK(BM_VerificaDatabase)->Unit(benchmark::kMillisecond);

// The numbering of the quotes a number was taken from by another program: 100 of them, and all.
void BM_NumerazioneRiparata(benchmark::State& state) {
    if (!azienda().pronta()) state.SkipWithError("azienda non scritta");
    for (auto _ : state) {
        state.PauseTiming();
        _execute_query("DELETE FROM numeri_preventivi WHERE id_preventivo % ? = 0",
                       {Value(static_cast<std::int64_t>(state.range(0)))});
        state.ResumeTiming();
        if (!numera_preventivi().ok) state.SkipWithError("numerazione non riuscita");
    }
}
BENCHMARK(BM_NumerazioneRiparata)->Arg(1000)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
