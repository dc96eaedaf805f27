// A connection lost while the server commits: the program finds out from the server whether the
// write was saved, and says so; what it reports of every record is what the server holds.
#include "cartella_temporanea.h"
#include "dati/connessione_pg.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "motori.h"
#include "proxy_pg.h"
#include "server_postgres.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

using namespace corvello;
using Taglio = test::ProxyPg::Taglio;
using namespace std::chrono_literals;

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

// The first `quanti` numbers of 2026's quotes, as the archive writes them: a run without gaps.
std::set<std::string> numeri_dal_primo(std::size_t quanti) {
    std::set<std::string> numeri;
    for (std::size_t n = 1; n <= quanti; ++n) {
        const std::string cifre = std::to_string(n);
        numeri.insert("2026/" + std::string(cifre.size() < 4 ? 4 - cifre.size() : 0, '0') + cifre);
    }
    return numeri;
}

// An empty database on the tests' server, in use, with one client for the quotes.
Inserimento server_con_un_cliente(const std::string& diretto) {
    usa_database_condiviso(diretto);
    setup_database();
    return add_cliente({{"ragione_sociale", Value("Bianchi Srl")}});
}

// The clients on the server, each name of `nomi` with whether it is there.
std::map<std::string, bool> presenti(const std::map<std::string, bool>& nomi) {
    std::map<std::string, bool> trovati;
    for (const auto& [nome, _] : nomi)
        trovati[nome] = false;
    for (const Row& r : get_all_clienti().value_or(Rows{}))
        if (trovati.count(r.testo("ragione_sociale"))) trovati[r.testo("ragione_sociale")] = true;
    return trovati;
}

} // namespace

// Clients and quotes written through a link cut at COMMIT in every way, many times: each saved
// one is reported with its id (a quote with its number), each lost one with the sentence that
// nothing was saved, and the server holds exactly the reported ones, numbered without gaps.
TEST(CommitPerso, OgniEsitoRiferitoEQuelloDelServer) {
    test::CartellaTemporanea cartella;
    const std::string diretto = test::server_vuoto();
    const auto cliente = server_con_un_cliente(diretto);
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
    EXPECT_EQ(numeri_presenti, numeri_dal_primo(numeri.size()));
    for (const auto& [taglio, conti] : visti)
        std::cout << descrivi(taglio) << ": " << conti.first << " salvati, " << conti.second
                  << " non salvati\n";
    usa_database_condiviso({});
}

// The server's administrator ends the session while it commits (a trigger of someone else's makes
// the COMMIT last): the program is told that nothing was saved, and nothing was; the saves in
// between go through.
TEST(CommitPerso, UnaSessioneChiusaDalServerAlCommitNonSalvaNulla) {
    test::CartellaTemporanea cartella;
    const std::string diretto = test::server_vuoto();
    usa_database_condiviso(diretto);
    setup_database();
    std::string errore;
    const auto amministratore = ConnessionePg::apri(diretto, errore);
    ASSERT_TRUE(amministratore) << errore;
    ASSERT_TRUE(amministratore
                    ->esegui("CREATE FUNCTION lento() RETURNS trigger LANGUAGE plpgsql AS "
                             "$$ BEGIN PERFORM pg_sleep(0.3); RETURN NULL; END $$")
                    .ok);
    ASSERT_TRUE(amministratore
                    ->esegui("CREATE CONSTRAINT TRIGGER lento AFTER INSERT ON clienti "
                             "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION lento()")
                    .ok);
    std::map<std::string, bool> riferiti;
    int chiuse = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        std::atomic<bool> chiusa = false;
        std::thread chiude;
        if (i % 2 == 0)
            chiude = std::thread([&] {
                const auto limite = std::chrono::steady_clock::now() + 5s;
                while (std::chrono::steady_clock::now() < limite) {
                    const auto r = amministratore->esegui(
                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query = "
                        "'COMMIT' AND state = 'active' AND pid <> pg_backend_pid()",
                        {}, Fetch::tutti);
                    if (r.ok && !r.righe.empty()) {
                        chiusa = true;
                        return;
                    }
                    std::this_thread::sleep_for(20ms);
                }
            });
        const std::string nome = "Cliente " + std::to_string(i);
        const Inserimento c = add_cliente({{"ragione_sociale", Value(nome)}});
        if (chiude.joinable()) chiude.join();
        riferiti[nome] = c.has_value();
        if (chiusa) {
            ++chiuse;
            EXPECT_FALSE(c);
            EXPECT_NE(c.testo.find("nulla è stato salvato"), std::string::npos) << c.testo;
        } else {
            EXPECT_TRUE(c) << c.testo;
        }
    }
    EXPECT_EQ(chiuse, 6);
    EXPECT_EQ(presenti(riferiti), riferiti);
    usa_database_condiviso({});
}

// The server restarted while a workstation writes, after closing its sessions and as a crash
// would: every quote reported saved is there, every one reported not saved is not (unless the
// report said it could not be known), and the numbers run without a gap or a repeat.
TEST(CommitPerso, UnServerRiavviatoDuranteIlCaricoNonPerdeNulla) {
    test::CartellaTemporanea cartella;
    const std::string diretto = test::server_vuoto();
    const auto cliente = server_con_un_cliente(diretto);
    ASSERT_TRUE(cliente) << cliente.testo;
    struct Riferito {
        bool salvato = false;
        bool ignoto = false;
    };
    std::map<std::string, Riferito> riferiti;
    std::atomic<bool> basta = false;
    std::thread scrive([&] {
        for (int i = 0; !basta; ++i) {
            const std::string lavoro = "Trasporto " + std::to_string(i);
            const Inserimento p = add_preventivo({{"id_cliente", Value(*cliente)},
                                                  {"descrizione_lavoro", Value(lavoro)},
                                                  {"data_creazione", Value("2026-12-17 10:00:00")},
                                                  {"prezzo_finale", Value(500.0)}});
            riferiti[lavoro] = {p.has_value(),
                                p.testo.find("non è stato possibile sapere") != std::string::npos};
        }
    });
    for (const bool immediato : {false, true, false, true}) {
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(test::ServerPostgres::avviato().riavvia(immediato));
    }
    std::this_thread::sleep_for(300ms);
    basta = true;
    scrive.join();

    std::map<std::string, std::string> numeri;
    for (const Row& r : get_elenco_preventivi().value_or(Rows{}))
        numeri[r.testo("descrizione_lavoro")] = r.testo("numero");
    int salvati = 0, non_salvati = 0;
    for (const auto& [lavoro, detto] : riferiti) {
        if (detto.ignoto) continue;
        EXPECT_EQ(numeri.count(lavoro) == 1, detto.salvato) << lavoro;
        (detto.salvato ? salvati : non_salvati)++;
    }
    std::set<std::string> trovati;
    for (const auto& [lavoro, numero] : numeri)
        trovati.insert(numero);
    EXPECT_EQ(trovati, numeri_dal_primo(numeri.size()));
    EXPECT_GT(salvati, 0);
    std::cout << salvati << " salvati, " << non_salvati << " non salvati nei riavvii\n";
    usa_database_condiviso({});
}
