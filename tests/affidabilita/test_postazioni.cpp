// Two PCs writing to the shared database at the same moment, each through the program's data
// store: no id given twice, no write lost, every row accounted for, no quote number given twice.
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "motori.h"
#include "processo_figlio.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

using namespace corvello;

namespace {

// What the PCs said they stored, by kind, id → text.
using Riferiti = std::map<std::string, std::map<std::int64_t, std::string>>;

std::map<std::int64_t, std::string> letti(const Rows& righe, const char* colonna) {
    std::map<std::int64_t, std::string> mappa;
    for (const Row& r : righe)
        mappa[r["id"].intero()] = r.testo(colonna);
    return mappa;
}

} // namespace

TEST(Postazioni, DueScrivonoInsiemeENienteSiPerde) {
    test::CartellaTemporanea cartella;
    const std::string server = test::server_vuoto();
    usa_database_condiviso(server);
    setup_database();

    std::vector<std::unique_ptr<test::ProcessoFiglio>> pc;
    for (const char* nome : {"Ufficio", "Magazzino"})
        pc.push_back(std::make_unique<test::ProcessoFiglio>(
            std::vector<std::string>{CORVELLO_POSTAZIONE, server, nome, "4"}));
    Riferiti riferiti;
    std::vector<std::string> errori;
    for (auto& p : pc) {
        while (const auto riga = p->leggi_riga(std::chrono::seconds(30))) {
            if (*riga == "fine") break;
            std::istringstream in(*riga);
            std::string tipo;
            std::int64_t id = 0;
            in >> tipo >> id;
            std::string testo;
            std::getline(in >> std::ws, testo);
            // A refusal, and the data store's "Errore Database: …" line before it.
            if (tipo != "cliente" && tipo != "veicolo" && tipo != "preventivo") {
                errori.push_back(*riga);
                continue;
            }
            // The same id given to both PCs would show here as a second text for it.
            const auto [posto, nuovo] = riferiti[tipo].emplace(id, testo);
            EXPECT_TRUE(nuovo) << tipo << " " << id << " given twice: " << posto->second << ", "
                               << testo;
        }
    }
    EXPECT_TRUE(errori.empty()) << errori.size() << " refused, the first: " << errori.front();
    ASSERT_GT(riferiti["cliente"].size(), 20u) << "the PCs hardly wrote";

    // Every row is one a PC was told it stored, with the text it wrote, and nothing else.
    EXPECT_EQ(letti(*get_all_clienti(), "ragione_sociale"), riferiti["cliente"]);
    EXPECT_EQ(letti(*get_all_veicoli(), "nome_profilo"), riferiti["veicolo"]);
    const Rows elenco = *get_elenco_preventivi();
    EXPECT_EQ(letti(elenco, "descrizione_lavoro"), riferiti["preventivo"]);
    // Each quote has a number of its own, and none is skipped.
    std::set<std::string> numeri;
    for (const Row& r : elenco)
        numeri.insert(r.testo("numero"));
    EXPECT_EQ(numeri.size(), elenco.size());
    usa_database_condiviso({});
}
