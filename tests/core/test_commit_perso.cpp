// A connection lost while the server commits: the program finds out from the server whether the
// write was saved, and says so; what it reports of every record is what the server holds.
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "motori.h"
#include "proxy_pg.h"
#include "server_postgres.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace corvello;
using Taglio = test::ProxyPg::Taglio;

namespace {

std::string descrivi(Taglio t) {
    switch (t) {
    case Taglio::nessuno:
        return "nessun taglio";
    case Taglio::prima:
        return "tagliato prima del COMMIT";
    case Taglio::dopo:
        return "tagliato dopo la conferma";
    case Taglio::durante:
        return "tagliato durante il COMMIT";
    }
    return {};
}

} // namespace

// Clients and quotes written through a link cut at COMMIT in every way, many times: each saved
// one is reported with its id (a quote with its number), each lost one with the sentence that
// nothing was saved, and the server holds exactly the reported ones, numbered without gaps.
TEST(CommitPerso, OgniEsitoRiferitoEQuelloDelServer) {
    test::CartellaTemporanea cartella;
    const std::string diretto = test::server_vuoto();
    usa_database_condiviso(diretto);
    setup_database();
    const auto cliente = add_cliente({{"ragione_sociale", Value("Bianchi Srl")}});
    ASSERT_TRUE(cliente) << cliente.testo;

    test::ProxyPg proxy(test::ServerPostgres::avviato().presa());
    usa_database_condiviso(proxy.connessione());
    const Taglio tagli[] = {Taglio::nessuno, Taglio::prima, Taglio::dopo, Taglio::durante};
    std::map<std::string, bool> clienti;    // name → reported saved
    std::map<std::string, bool> preventivi; // description → reported saved
    std::set<std::string> numeri;
    std::map<Taglio, std::pair<int, int>> visti; // saved, not saved
    for (int i = 0; i < 60; ++i) {
        const Taglio taglio = tagli[i % 4];
        SCOPED_TRACE(descrivi(taglio) + " " + std::to_string(i));
        proxy.al_prossimo_commit(taglio);
        const std::string nome = "Cliente " + std::to_string(i);
        const Inserimento c = add_cliente({{"ragione_sociale", Value(nome)}});
        clienti[nome] = c.has_value();
        (c ? visti[taglio].first : visti[taglio].second)++;
        if (!c) {
            EXPECT_NE(c.testo.find("nulla è stato salvato"), std::string::npos) << c.testo;
        }

        proxy.al_prossimo_commit(taglio);
        const std::string lavoro = "Trasporto " + std::to_string(i);
        const Inserimento p = add_preventivo({{"id_cliente", Value(*cliente)},
                                              {"descrizione_lavoro", Value(lavoro)},
                                              {"data_creazione", Value("2026-12-17 10:00:00")},
                                              {"prezzo_finale", Value(500.0)}});
        preventivi[lavoro] = p.has_value();
        if (p) {
            const auto voce = get_voce_elenco_preventivi(*p);
            ASSERT_TRUE(voce);
            EXPECT_TRUE(numeri.insert(voce->testo("numero")).second) << voce->testo("numero");
        }
        if (taglio == Taglio::nessuno || taglio == Taglio::dopo) {
            EXPECT_TRUE(c) << c.testo;
            EXPECT_TRUE(p) << p.testo;
        }
        if (taglio == Taglio::prima) {
            EXPECT_FALSE(c);
            EXPECT_FALSE(p);
        }
    }

    usa_database_condiviso(diretto);
    std::map<std::string, bool> clienti_presenti, preventivi_presenti;
    for (const auto& [nome, _] : clienti)
        clienti_presenti[nome] = false;
    for (const auto& [lavoro, _] : preventivi)
        preventivi_presenti[lavoro] = false;
    const Rows tutti_i_clienti = *get_all_clienti();
    for (const Row& r : tutti_i_clienti)
        if (r["id"] != Value(*cliente)) clienti_presenti[r.testo("ragione_sociale")] = true;
    std::set<std::string> numeri_presenti;
    const Rows elenco = *get_elenco_preventivi();
    for (const Row& r : elenco) {
        preventivi_presenti[r.testo("descrizione_lavoro")] = true;
        numeri_presenti.insert(r.testo("numero"));
    }
    EXPECT_EQ(clienti_presenti, clienti);
    EXPECT_EQ(preventivi_presenti, preventivi);
    EXPECT_EQ(numeri_presenti, numeri);
    // No number skipped: the quotes not saved took none.
    std::set<std::string> attesi;
    for (std::size_t n = 1; n <= numeri.size(); ++n) {
        const std::string cifre = std::to_string(n);
        attesi.insert("2026/" + std::string(4 - cifre.size(), '0') + cifre);
    }
    EXPECT_EQ(numeri_presenti, attesi);
    for (const auto& [taglio, conti] : visti)
        std::cout << descrivi(taglio) << ": " << conti.first << " salvati, " << conti.second
                  << " non salvati\n";
    usa_database_condiviso({});
}
