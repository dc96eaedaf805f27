// The quote e-mail from the archive's card to the client's mailbox, against the real local
// SMTP server of the mail tests; every send's temporary PDF is gone afterwards.
#include "App.h"
#include "aiuti.h"
#include "dati/database.h"
#include "dati/invii_preventivi.h"
#include "invio_email.h"
#include "portachiavi_finto.h"
#include "posta/account.h"
#include "posta/mime.h"
#include "principale.h"
#include "programma.h"
#include "server_posta.h"

#include <filesystem>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// The test server's mailbox emptied, the account given, two clients and a quote.
test::Avvio con_account(Row account) {
    auto portachiavi = std::make_shared<test::PortachiaviFinto>();
    portachiavi->voci[VOCE_PASSWORD_SMTP] = test::PASSWORD_PROVA;
    return {.prepara =
                [account = std::move(account)] {
                    test::ServerPosta::avviato().azzera();
                    update_azienda(account);
                    add_cliente(
                        Row{{"ragione_sociale", "Bianchi Spa"}, {"email", "ufficio@bianchi.it"}});
                    add_cliente(Row{{"ragione_sociale", "Senza Posta"}});
                    add_preventivo(Row{{"id_cliente", 1},
                                       {"descrizione_lavoro", "Milano - Roma"},
                                       {"dati_calcolo_json", "{}"},
                                       {"prezzo_finale", 900.0}});
                },
            .portachiavi = std::move(portachiavi),
            .finestra = test::Avvio::Finestra::nascosta};
}

struct Programma : test::Programma {
    test::ServerPosta& server = test::ServerPosta::avviato();

    explicit Programma(Row account) : test::Programma(con_account(std::move(account))) {
        app->imposta_opzioni_invio(server.opzioni("starttls"));
    }

    static Row account(Value password = "") {
        return Row{{"ragione_sociale", "Società Rossi"},
                   {"email_smtp_server", "localhost"},
                   {"email_smtp_port", test::ServerPosta::avviato().porta("starttls")},
                   {"email_username", test::UTENTE_PROVA},
                   {"email_password", std::move(password)}};
    }

    // Sends the quote of the client `cliente` and waits for the one box that ends the send.
    // "Invio in corso" comes first when the message went out, and only then.
    test::Chiamata invia(std::int64_t cliente = 1, bool partito = true) {
        Row preventivo = get_preventivi_completi()->front();
        preventivo.set("id_cliente", cliente);
        app->invia_email(preventivo);
        if (!QTest::qWaitFor([&] { return app->invio_email().in_corso() == 0; }, 30000))
            qFatal("l'invio non finisce");
        QCoreApplication::processEvents(); // the worker's last post
        if (interazione->chiamate.size() != (partito ? 2u : 1u))
            qFatal("attese %d finestre, mostrate %d", partito ? 2 : 1,
                   static_cast<int>(interazione->chiamate.size()));
        if (partito) {
            const test::Chiamata prima = interazione->chiamate.at(0);
            if (prima.titolo != "Invio in corso" ||
                prima.testo != "L'email è in fase di invio. Riceverai una notifica al termine.")
                qFatal("manca l'avviso di invio");
        }
        return interazione->chiamate.back();
    }

    // Nothing but the database is left in the working directory.
    static bool cartella_vuota() {
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename() != "trasporti_be.db") {
                qWarning("rimasto: %s", e.path().c_str());
                return false;
            }
        return true;
    }
};

} // namespace

class TestEmail : public QObject {
    Q_OBJECT
private slots:
    void arrivaAlCliente() {
        Programma p(Programma::account());
        const auto esito = p.invia();
        QCOMPARE(esito.tipo, QStringLiteral("informa"));
        QCOMPARE(esito.titolo, QStringLiteral("Successo"));
        QCOMPARE(esito.testo, QStringLiteral("Email inviata con successo!"));
        QVERIFY(Programma::cartella_vuota());
        // Recorded, and the draft is "Inviato" now.
        QCOMPARE(invii_del_preventivo(1)->size(), std::size_t{1});
        QCOMPARE(get_preventivo_completo(1)->testo("stato"), std::string("Inviato"));

        std::string messaggio;
        for (const auto& e : p.server.eventi("starttls"))
            if (e.at("evento") == "DATA")
                messaggio = base64_decodifica(e.at("contenuto").get<std::string>()).value();
        const std::string corpo = "Spett.le Bianchi Spa,\r\n\r\nin allegato il nostro preventivo "
                                  "per:\r\nMilano - Roma\r\n\r\nCordiali saluti,\r\nSocietà Rossi";
        QVERIFY(messaggio.find("\r\nSubject: " +
                               valore_intestazione("Preventivo N." + test::numero_di_oggi(1) +
                                                   " - Società Rossi") +
                               "\r\n") != std::string::npos);
        QVERIFY(messaggio.find(base64_in_righe(corpo)) != std::string::npos);
        const auto allegato =
            messaggio.find("filename= preventivo_" + test::numero_per_file(1) + "_");
        QVERIFY(allegato != std::string::npos);
        // The attachment is the client PDF itself.
        QVERIFY(messaggio.find(base64_in_righe("%PDF-").substr(0, 4), allegato) !=
                std::string::npos);
    }

    void errori_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("testo");
        QTest::newRow("porta 0") << "porta"
                                 << "Configurazione SMTP mancante. Inserisci server, porta, "
                                    "utente e password dell'account email in «Impostazioni & "
                                    "Backup».";
        QTest::newRow("cliente senza email") << "cliente"
                                             << "Cliente senza email.";
        QTest::newRow("cliente eliminato") << "eliminato"
                                           << "Cliente senza email.";
        QTest::newRow("password non Base64") << "password"
                                             << "Errore imprevisto:\n";
    }
    void errori() {
        QFETCH(QString, caso);
        QFETCH(QString, testo);
        Row account = Programma::account(caso == "password" ? "%%%" : "");
        if (caso == "porta") account.set("email_smtp_port", 0);
        Programma p(account);
        // Each of these stops before anything goes out: no "Invio in corso" first.
        const auto esito = p.invia(caso == "cliente" ? 2 : caso == "eliminato" ? 7 : 1, false);
        QCOMPARE(esito.titolo, QStringLiteral("Errore Invio Email"));
        QVERIFY2(esito.testo.startsWith(testo), qPrintable(esito.testo));
        QVERIFY(Programma::cartella_vuota());
        QVERIFY(p.server.eventi("starttls").empty());
    }

    // A password still in the company row from an earlier version, the store being empty.
    void passwordBase64() {
        Programma p(Programma::account(base64_codifica(test::PASSWORD_PROVA)));
        p.app->imposta_portachiavi(std::make_shared<test::PortachiaviFinto>());
        QCOMPARE(p.invia().testo, QStringLiteral("Email inviata con successo!"));
        QVERIFY(Programma::cartella_vuota());
    }

    // A PDF that cannot be written: only the printing box, and nothing left behind.
    void pdfNonScritto() {
        Programma p(Programma::account());
        _update(Tabella::preventivi, 1, Row{{"dati_calcolo_json", "{rotto"}});
        const auto esito = p.invia(1, false);
        QCOMPARE(esito.titolo, QStringLiteral("Errore PDF"));
        QVERIFY(Programma::cartella_vuota());
    }

    // Closing the window while sends run: no crash, no box, no file.
    void chiusuraDuranteInvio() {
        Programma p(Programma::account());
        const Row preventivo = get_preventivi_completi()->front();
        for (int i = 0; i < 3; ++i)
            p.app->invia_email(preventivo);
        p.app.reset();
        QCoreApplication::processEvents();
        QVERIFY(Programma::cartella_vuota());
    }
};

CORVELLO_TEST_MAIN(TestEmail)
#include "test_email.moc"
