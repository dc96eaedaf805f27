// The same reads on the file and on a PostgreSQL server on this machine, in one run: the
// archive's list of 10,000 quotes and the yearly balance with 1,000 routes; the server across a
// slow link.
#include "calcolo/bilancio.h"
#include "cartella_bench.h"
#include "dati/avvio_database.h"
#include "dati/connessione_pg.h"
#include "dati/database_condiviso.h"
#include "dati/motore_server.h"
#include "motori.h"
#include "proxy_pg.h"
#include "server_postgres.h"

#include <benchmark/benchmark.h>

using namespace corvello;

namespace {

// The store of the benchmark: the file of a fresh folder (argument 0) or the tests' own server,
// emptied (argument 1).
class Archivio {
public:
    explicit Archivio(const benchmark::State& state)
        : motore_(state.range(0) ? test::Motore::server : test::Motore::file) {
        setup_database();
    }

    // The tables as the server's autovacuum leaves them soon after a load: their statistics
    // gathered and their rows marked visible to everyone.
    static void assesta() {
        if (!sul_server()) return;
        std::string errore;
        const auto db = ConnessionePg::apri(test::ServerPostgres::avviato().uri(), errore);
        if (db) db->esegui("VACUUM ANALYZE");
    }

private:
    bench::CartellaBench cartella_;
    test::MotoreDiProva motore_;
};

void BM_ElencoDellArchivio(benchmark::State& state) {
    const Archivio archivio(state);
    {
        Transazione insieme;
        for (int c = 1; c <= 50; ++c)
            add_cliente({{"ragione_sociale", "Cliente " + std::to_string(c)}});
        for (std::int64_t i = 0; i < 10000; ++i)
            add_preventivo({{"id_cliente", i % 50 + 1},
                            {"descrizione_lavoro", "Trasporto bancali Milano - Verona"},
                            {"note_cliente", "Pagamento a 30 giorni"},
                            {"dati_calcolo_json", R"({"veicolo": "AB123CD", "km": 500.0})"},
                            {"prezzo_finale", 850.0}});
        insieme.conferma();
    }
    Archivio::assesta();
    for (auto _ : state) {
        auto righe = get_elenco_preventivi();
        if (!righe || righe->size() != 10000) state.SkipWithError("lettura incompleta");
        benchmark::DoNotOptimize(righe);
    }
}
BENCHMARK(BM_ElencoDellArchivio)->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BilancioConMilleGiri(benchmark::State& state) {
    const Archivio archivio(state);
    {
        Transazione insieme;
        add_veicolo({{"nome_profilo", "AB123CD"},
                     {"stato", "Produttivo"},
                     {"tipo_acquisizione", "Leasing/Noleggio"},
                     {"costo_mensile_canone", 1000.0},
                     {"consumo_l_100km", 20.0}});
        add_dipendente({{"nome_dipendente", "Autista A"}, {"costo_aziendale_annuale", 36000.0}});
        for (int i = 1; i <= 1000; ++i)
            add_giro_fisso({{"nome_giro", "Giro " + std::to_string(i)},
                            {"km_totali", 200.0},
                            {"ore_stimate", 4.0},
                            {"costi_accessori", 30.0},
                            {"prezzo_cliente", 400.0},
                            {"giri_mensili", 4}});
        insieme.conferma();
    }
    Archivio::assesta();
    for (auto _ : state) {
        auto bilancio = calcola_bilancio_annuale();
        if (bilancio.ricavi.size() != 1000) state.SkipWithError("giri mancanti");
        benchmark::DoNotOptimize(bilancio);
    }
}
BENCHMARK(BM_BilancioConMilleGiri)
    ->ArgName("server")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

// Across a link that adds a delay to each round trip (argument: milliseconds), as a branch
// office on a VPN: a PC's start (the database checked, the first frame's registers read), the
// archive's first page and a client saved; the round trips of each as counters.
void BM_Collegamento(benchmark::State& state) {
    const test::MotoreDiProva motore(test::Motore::server);
    bench::CartellaBench cartella;
    setup_database();
    const auto cliente = add_cliente({{"ragione_sociale", "Bianchi Srl"}});
    for (int i = 0; i < 200; ++i)
        add_preventivo({{"id_cliente", *cliente},
                        {"descrizione_lavoro", "Trasporto"},
                        {"prezzo_finale", 850.0}});
    test::ProxyPg proxy(test::ServerPostgres::avviato().presa());
    proxy.ritardo(std::chrono::milliseconds(state.range(0)));
    usa_database_condiviso(proxy.connessione());
    using Orologio = std::chrono::steady_clock;
    auto ms = [](Orologio::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    double avvio = 0, archivio = 0, salvataggio = 0;
    int viaggi_avvio = 0, viaggi_archivio = 0, viaggi_salvataggio = 0;
    for (auto _ : state) {
        chiudi_connessione_server();
        proxy.andate_e_ritorni();
        auto t0 = Orologio::now();
        prepara_database();
        {
            LetturaCondivisa insieme;
            get_all_costi_strutturali();
            get_all_veicoli();
            get_all_dipendenti();
            get_all_ricavi_fissi();
            get_giri_fissi_completi();
            get_impostazioni();
        }
        auto t1 = Orologio::now();
        viaggi_avvio = proxy.andate_e_ritorni();
        get_elenco_preventivi(50);
        auto t2 = Orologio::now();
        viaggi_archivio = proxy.andate_e_ritorni();
        update_cliente(*cliente, {{"telefono", "035 123456"}});
        auto t3 = Orologio::now();
        viaggi_salvataggio = proxy.andate_e_ritorni();
        avvio += ms(t1 - t0);
        archivio += ms(t2 - t1);
        salvataggio += ms(t3 - t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["avvio_ms"] = avvio / n;
    state.counters["archivio_ms"] = archivio / n;
    state.counters["salvataggio_ms"] = salvataggio / n;
    state.counters["viaggi_avvio"] = viaggi_avvio;
    state.counters["viaggi_archivio"] = viaggi_archivio;
    state.counters["viaggi_salvataggio"] = viaggi_salvataggio;
    usa_database_condiviso({});
}
BENCHMARK(BM_Collegamento)
    ->ArgName("ritardo_ms")
    ->Arg(0)
    ->Arg(5)
    ->Arg(30)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
