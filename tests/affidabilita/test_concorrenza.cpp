// Mail workers read the company row and the clients while the user interface thread writes:
// every statement must wait for the lock instead of failing, and no write may be lost.
#include "cartella_temporanea.h"
#include "dati/database.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace corvello;
using namespace std::chrono;

namespace {

// CORVELLO_DURATA_CONCORRENZA seconds (a few by default; the reliability run uses 60).
seconds durata() {
    const char* testo = std::getenv("CORVELLO_DURATA_CONCORRENZA");
    // Unset gives 3 seconds.
    return seconds(testo ? std::atoi(testo) : 3);
}

} // namespace

TEST(Concorrenza, OttoLettoriEUnoScrittore) {
    test::CartellaTemporanea cartella;
    setup_database();
    // Readers expect exactly these twenty clients, since the writer only adds quotes.
    for (int i = 1; i <= 20; ++i) add_cliente(Row{{"ragione_sociale", "Cliente " + std::to_string(i)}});

    // fine and the read counters are shared by the eight readers and this thread, so they are
    // atomic. The write counters are touched only here.
    std::atomic<bool> fine = false;
    std::atomic<long> letture_fallite = 0, letture = 0;
    long scritture = 0, scritture_fallite = 0;

    // Any message the data layer prints while a statement fails lands in uscita and fails the
    // check below.
    const std::string uscita = test::cattura_stdout([&] {
        std::vector<std::thread> lettori;
        for (int t = 0; t < 8; ++t)
            lettori.emplace_back([&] {
                while (!fine) {
                    const bool azienda = get_azienda().has_value();
                    const auto clienti = get_all_clienti();
                    if (!azienda || !clienti || clienti->size() != 20) ++letture_fallite;
                    ++letture;
                }
            });
        const auto termine = steady_clock::now() + durata();
        while (steady_clock::now() < termine) {
            // The client cycles through 1 to 20 by successful writes: after 20 of them, 1 + 20 %
            // 20 = 1 again.
            const auto id = add_preventivo(Row{{"id_cliente", 1 + scritture % 20},
                                               {"descrizione_lavoro", "Trasporto"},
                                               {"dati_calcolo_json", "{}"},
                                               {"prezzo_finale", 100.0}});
            id ? ++scritture : ++scritture_fallite;
        }
        // Set only after the writer stops, so reads overlap every write. The joins finish before
        // the capture ends.
        fine = true;
        for (auto& t : lettori) t.join();
    });

    EXPECT_EQ(uscita, "");
    EXPECT_EQ(letture_fallite, 0);
    EXPECT_EQ(scritture_fallite, 0);
    EXPECT_GT(letture, 0);
    const auto preventivi = get_preventivi_completi();
    ASSERT_TRUE(preventivi);
    // Only this loop adds quotes, so a lost write shows as fewer rows than scritture.
    EXPECT_EQ(static_cast<long>(preventivi->size()), scritture);
    const auto integrita = _execute_query("PRAGMA integrity_check", {}, Fetch::uno);
    ASSERT_TRUE(integrita.ok);
    EXPECT_EQ(integrita.righe.front()["integrity_check"], Value("ok"));
    // Goes to stderr, outside the capture, to report the throughput reached.
    std::cerr << "scritture " << scritture << ", letture " << letture << "\n";
}
