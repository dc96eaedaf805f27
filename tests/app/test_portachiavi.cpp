// The credential store of the desktop through qtkeychain. "Portachiavi" needs a session bus
// with an unlocked Secret Service (scripts/test.sh starts one); "SenzaPortachiavi" runs on a
// session bus that offers none.
#include "portachiavi_qt.h"
#include "posta/account.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace corvello;
using Stato = CredentialStore::Stato;

namespace {

const QString SERVIZIO_PROVA = QStringLiteral("Corvello-prova");

// Locks the store's default collection, as the desktop does after a while or at the user's
// request. Only on a keyring of the test's own (tests/servizi/portachiavi_proprio.sh): locked,
// it stays so, and there is no one to type its password.
void blocca_portachiavi() {
    ASSERT_EQ(std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                          "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
                          "array:objpath:/org/freedesktop/secrets/aliases/default >/dev/null"),
              0);
}

// Runs each job on a worker thread of its own, all at once, while this thread runs its event
// loop as the user interface thread of the program does.
void in_thread_di_lavoro(const std::vector<std::function<void()>>& lavori) {
    std::atomic<std::size_t> finiti = 0;
    std::vector<std::thread> threads;
    for (const auto& lavoro : lavori)
        threads.emplace_back([&finiti, &lavoro] {
            lavoro();
            ++finiti;
        });
    QEventLoop ciclo;
    QTimer controllo;
    QObject::connect(&controllo, &QTimer::timeout, [&] {
        if (finiti == lavori.size()) ciclo.quit();
    });
    controllo.start(5);
    ciclo.exec();
    for (auto& t : threads)
        t.join();
}

class Portachiavi : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store.rimuovi("voce").stato, Stato::ok); }
    void TearDown() override { store.rimuovi("voce"); }

    PortachiaviQt store{SERVIZIO_PROVA};
};

TEST_F(Portachiavi, ImpostaLeggeSostituisceERimuove) {
    EXPECT_EQ(store.leggi("voce").stato, Stato::voce_assente);
    EXPECT_EQ(store.imposta("voce", "prima è").stato, Stato::ok);
    EXPECT_EQ(store.leggi("voce").valore, "prima è");
    EXPECT_EQ(store.imposta("voce", "seconda").stato, Stato::ok);
    const auto letta = store.leggi("voce");
    EXPECT_EQ(letta.stato, Stato::ok);
    EXPECT_EQ(letta.valore, "seconda");
    EXPECT_EQ(store.rimuovi("voce").stato, Stato::ok);
    EXPECT_EQ(store.leggi("voce").stato, Stato::voce_assente);
    EXPECT_EQ(store.rimuovi("voce").stato, Stato::ok);
}

TEST_F(Portachiavi, FunzionaDaThreadDiLavoroUnoDopoLAltroEInsieme) {
    ASSERT_EQ(store.imposta("voce", "dal thread").stato, Stato::ok);
    std::vector<CredentialStore::Risposta> risposte(6);
    auto leggi = [&](std::size_t i) { return [&, i] { risposte[i] = store.leggi("voce"); }; };
    // One after the other: each worker ends before the next starts, as mail workers do.
    for (std::size_t i = 0; i < 3; ++i)
        in_thread_di_lavoro({leggi(i)});
    in_thread_di_lavoro({leggi(3), leggi(4), leggi(5)});
    for (const auto& r : risposte) {
        EXPECT_EQ(r.stato, Stato::ok) << r.errore;
        EXPECT_EQ(r.valore, "dal thread");
    }
    EXPECT_EQ(store.leggi("voce").valore, "dal thread");
}

TEST_F(Portachiavi, LaPasswordDelVecchioDatabasePassaNelPortachiavi) {
    PortachiaviQt account_store(SERVIZIO_PROVA);
    const Row vecchia{{"email_password", "c2VncmV0YSDDqA=="}}; // "segreta è"
    const auto letta = leggi_password_account(vecchia, account_store);
    ASSERT_EQ(letta.password, "segreta è");

    Row dati{{"email_password", *letta.password}};
    EXPECT_TRUE(applica_password_account(dati, account_store, letta).ok);
    EXPECT_EQ(dati["email_password"], Value(""));
    const auto spostata = leggi_password_account(dati, account_store);
    EXPECT_EQ(spostata.password, "segreta è");

    dati.set("email_password", "");
    EXPECT_TRUE(applica_password_account(dati, account_store, spostata).ok);
    EXPECT_EQ(leggi_password_account(dati, account_store).password, "");
    account_store.rimuovi(VOCE_PASSWORD_SMTP);
}

// A locked store: the entry it holds does not read as missing, a removal does not pass for done,
// and a save that cannot reach it keeps the old column's password where it is.
TEST(PortachiaviBloccato, NonSembraVuoto) {
    PortachiaviQt store{SERVIZIO_PROVA};
    ASSERT_EQ(store.imposta(VOCE_PASSWORD_SMTP, "nel portachiavi").stato, Stato::ok);
    blocca_portachiavi();
    const auto letta = store.leggi(VOCE_PASSWORD_SMTP);
    EXPECT_EQ(letta.stato, Stato::errore);
    EXPECT_EQ(letta.errore, "il portachiavi del desktop è bloccato");
    EXPECT_EQ(store.rimuovi(VOCE_PASSWORD_SMTP).stato, Stato::errore);
    EXPECT_EQ(store.imposta(VOCE_PASSWORD_SMTP, "x").stato, Stato::errore);

    const auto mostrata = leggi_password_account({}, store);
    EXPECT_EQ(mostrata.password, std::nullopt);
    Row dati{{"email_password", ""}};
    EXPECT_TRUE(applica_password_account(dati, store, mostrata).ok);
    EXPECT_FALSE(dati.has("email_password"));

    const Row vecchio{{"email_password", "c2VncmV0YQ=="}}; // "segreta"
    const auto dal_database = leggi_password_account(vecchio, store);
    Row salvataggio{{"email_password", "segreta"}};
    EXPECT_FALSE(applica_password_account(salvataggio, store, dal_database).ok);
    EXPECT_FALSE(salvataggio.has("email_password"));
}

TEST(SenzaPortachiavi, LaPasswordNonSiSalvaEDiceIlPerche) {
    PortachiaviQt store(SERVIZIO_PROVA);
    const auto imposta = store.imposta("voce", "segreta");
    EXPECT_EQ(imposta.stato, Stato::non_disponibile);
    EXPECT_FALSE(imposta.errore.empty());
    EXPECT_EQ(store.leggi("voce").stato, Stato::non_disponibile);

    Row dati{{"ragione_sociale", "Rossi"}, {"email_password", "segreta"}};
    const Esito esito = applica_password_account(dati, store, {"", {}, false});
    EXPECT_FALSE(esito.ok);
    EXPECT_EQ(esito.testo.rfind("La password non è stata salvata: il desktop non offre un "
                                "portachiavi in cui conservarla (",
                                0),
              0u)
        << esito.testo;
    EXPECT_EQ(esito.testo.find("segreta"), std::string::npos);
    EXPECT_EQ(dati, (Row{{"ragione_sociale", "Rossi"}}));
    // Nothing can be stored, so nothing is there to read or remove.
    EXPECT_EQ(leggi_password_account(dati, store).password, "");
    dati.set("email_password", "");
    EXPECT_TRUE(applica_password_account(dati, store, {"segreta", {}, false}).ok);

    std::vector<CredentialStore::Risposta> risposte(2);
    in_thread_di_lavoro({[&] { risposte[0] = store.leggi("voce"); },
                         [&] { risposte[1] = store.imposta("voce", "x"); }});
    for (const auto& r : risposte)
        EXPECT_EQ(r.stato, Stato::non_disponibile);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication applicazione(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
