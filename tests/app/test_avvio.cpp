/*
 * Checks what building the main window does at start, and what closing it does. At start it
 * creates and seeds a missing database and leaves an existing one byte for byte. It removes
 * leftover PDFs and working folders, shows ten sidebar entries and highlights the one for the open
 * view. Each slot opens a test::CartellaTemporanea, then builds the App through nuova_app with a
 * fake interaction object. It reads state back through evidenziati and titolo_vista. ServerMuto
 * gives the test e-mail a loopback port that accepts connections but never answers, so a send is
 * still pending when the App is destroyed.
 */
#include "App.h"
#include "InterazioneFinta.h"
#include "aiuti.h"
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "documenti/file_temporanei.h"
#include "portachiavi_finto.h"
#include "posta/account.h"
#include "posta/cartella_di_lavoro.h"
#include "principale.h"
#include "views/ModelloRegistro.h"
#include "views/ProvaEmail.h"
#include "views/VistaRegistro.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// The App takes ownership of the fake interaction, so each call gives a fresh App with its own
// recorded calls.
std::unique_ptr<App> nuova_app() {
    return std::make_unique<App>(std::make_unique<test::InterazioneFinta>());
}

// The labels of the highlighted sidebar entries.
QStringList evidenziati(const App& app) {
    // Walks btns() in its own order and keeps each label whose button has the dynamic property
    // "corrente" set to true; an empty list means nothing is highlighted.
    QStringList elenco;
    for (const auto& [etichetta, bottone] : app.btns())
        if (bottone->property("corrente").toBool()) elenco << etichetta;
    return elenco;
}

QString titolo_vista(const App& app) {
    // findChild returns null when no QLabel named "titoloVista" exists, so every view this is used
    // on must carry one.
    return app.vista()->findChild<QLabel*>(QStringLiteral("titoloVista"))->text();
}

// A mail server on 127.0.0.1 that takes connections and never says a word.
class ServerMuto {
public:
    // sin_port is left at zero by the value-initialisation, so bind lets the kernel pick a free
    // port and getsockname reads it back into the same struct. After listen, connections complete
    // in the kernel's backlog of 4 without any accept, so a client connects and then waits for a
    // greeting that never comes.
    ServerMuto() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in indirizzo{};
        indirizzo.sin_family = AF_INET;
        indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t lunghezza = sizeof indirizzo;
        auto* generico = reinterpret_cast<sockaddr*>(&indirizzo);
        if (::bind(fd_, generico, lunghezza) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, generico, &lunghezza) != 0)
            throw std::runtime_error("server muto non avviato");
        // The port comes back in network byte order; ntohs turns it into the number the settings
        // store.
        porta_ = ntohs(indirizzo.sin_port);
    }
    // Copying is deleted so two objects never close the same descriptor.
    ~ServerMuto() { ::close(fd_); }
    ServerMuto(const ServerMuto&) = delete;
    ServerMuto& operator=(const ServerMuto&) = delete;
    int porta() const { return porta_; }

private:
    int fd_;
    int porta_ = 0;
};

// Looks only at the top level of the working folder, for any entry whose name starts with the test
// e-mail's prefix; the slot below uses it to see the send's folder appear and go.
bool cartella_di_prova_presente() {
    for (const auto& voce : fs::directory_iterator("."))
        if (voce.path().filename().string().starts_with(PREFISSO_PROVA_EMAIL)) return true;
    return false;
}

} // namespace

class TestAvvio : public QObject {
    Q_OBJECT
private slots:
    // The constructor alone creates DATABASE_NAME and seeds ten structural costs; the window stays
    // hidden until a test shows it.
    void creaEPopolaIlFileMancante() {
        test::CartellaTemporanea cartella;
        auto app = nuova_app();
        QVERIFY(!app->isVisible());
        QVERIFY(fs::exists(DATABASE_NAME));
        QCOMPARE(get_all_costi_strutturali()->size(), std::size_t{10});
        QCOMPARE(app->windowTitle(), QStringLiteral("Corvello"));
    }

    void unFileEsistenteResta() {
        test::CartellaTemporanea cartella;
        // The temporary ofstream leaves an empty file, and the added table makes it a real
        // database that the start must neither recreate nor seed; the byte comparison proves
        // nothing at all was written.
        std::ofstream{DATABASE_NAME};
        _execute_query("CREATE TABLE altro (x)");
        const std::string prima = test::leggi_file(DATABASE_NAME);
        auto app = nuova_app();
        QCOMPARE(test::leggi_file(DATABASE_NAME), prima);
    }

    void cancellaSoloIPdfTemporanei() {
        test::CartellaTemporanea cartella;
        fs::create_directory("sotto");
        // Per the checks below, only the three top-level names shaped like a quote or balance PDF
        // go; a plain name, a suffix after ".pdf", a file in a subfolder and a capitalised name
        // all stay.
        for (const char* nome :
             {"preventivo_7_cliente.pdf", "bilancio_1700000000.pdf", "preventivo_12_1700000000.pdf",
              "fattura.pdf", "preventivo_7_cliente.pdf.bak", "sotto/preventivo_1_cliente.pdf",
              "Preventivo_1.pdf"})
            std::ofstream(nome) << "x";
        auto app = nuova_app();
        QVERIFY(!fs::exists("preventivo_7_cliente.pdf"));
        QVERIFY(!fs::exists("bilancio_1700000000.pdf"));
        QVERIFY(!fs::exists("preventivo_12_1700000000.pdf"));
        QVERIFY(fs::exists("fattura.pdf"));
        QVERIFY(fs::exists("preventivo_7_cliente.pdf.bak"));
        QVERIFY(fs::exists("sotto/preventivo_1_cliente.pdf"));
        QVERIFY(fs::exists("Preventivo_1.pdf"));
    }

    // What a run killed part-way left: working folders and temporary files nobody holds.
    void toglieIResiDiUnaChiusuraForzata() {
        test::CartellaTemporanea cartella;
        fs::create_directory("invio_preventivo_ABC123");
        std::ofstream("invio_preventivo_ABC123/preventivo_1_1700000000.pdf") << "%PDF-";
        fs::create_directory(".prova_email_XYZ789");
        std::ofstream(".preventivo_1.pdf.tmp-QWERTY") << "%PDF-";
        for (const char* nome : {"invio_preventivo_ABC", "documenti"})
            fs::create_directory(nome);
        // A send of another window of the program, still running.
        const CartellaDiLavoro in_uso(".", PREFISSO_INVIO_PREVENTIVO);
        auto app = nuova_app();
        QVERIFY(!fs::exists("invio_preventivo_ABC123"));
        QVERIFY(!fs::exists(".prova_email_XYZ789"));
        QVERIFY(!fs::exists(".preventivo_1.pdf.tmp-QWERTY"));
        QVERIFY(fs::is_directory("invio_preventivo_ABC"));
        QVERIFY(fs::is_directory("documenti"));
        QVERIFY(fs::is_directory(in_uso.percorso()));
    }

    // Closing the window while a test message waits for its server: the close waits for it,
    // its folder goes and its result reaches nobody.
    void laChiusuraAttendeLaProvaEmail() {
        test::CartellaTemporanea cartella;
        auto app = nuova_app();
        const ServerMuto server;
        // Points SMTP at the silent server's port; the username lets the send get as far as
        // connecting.
        QVERIFY(update_azienda(Row{{"email_smtp_server", "127.0.0.1"},
                                   {"email_smtp_port", std::to_string(server.porta())},
                                   {"email_username", "prova@example.it"}})
                    .ok);
        auto portachiavi = std::make_shared<test::PortachiaviFinto>();
        // The password sits in the fake keychain under the key the send reads, so the send does
        // not stop before the connection.
        portachiavi->voci.emplace(VOCE_PASSWORD_SMTP, "segreta");
        OpzioniInvio opzioni;
        // A one-second reply wait keeps this test short against a server that never answers.
        opzioni.attesa_risposta = std::chrono::seconds(1);
        bool risposto = false;
        bool finito = false;
        // Both flags are captured by reference; either callback firing after the App is gone would
        // set them.
        avvia_prova_email(
            app.get(), portachiavi, opzioni, [&risposto](const Esito&) { risposto = true; },
            [&finito] { finito = true; });
        // QTRY_VERIFY spins the event loop until the send's working folder exists, proving it has
        // started before the close.
        QTRY_VERIFY(cartella_di_prova_presente());
        // Destroying the App is the close: by the very next line its test folder must already be
        // gone, so the destruction waited for the send.
        app.reset();
        QVERIFY(!cartella_di_prova_presente());
        // Fifty milliseconds of event loop let any queued result or completion run; neither may
        // reach the callbacks.
        QTest::qWait(50);
        QVERIFY(!risposto);
        QVERIFY(!finito);
    }

    void laSidebarHaLeDieciVociInOrdine() {
        test::CartellaTemporanea cartella;
        auto app = nuova_app();
        QStringList etichette, testi;
        for (const auto& [etichetta, bottone] : app->btns()) {
            etichette << etichetta;
            testi << bottone->text();
        }
        const QStringList attese = {"Dashboard & Scadenze",
                                    "Nuovo Preventivo",
                                    "Archivio Preventivi",
                                    "Fatture",
                                    "Giri Fissi",
                                    "Clienti",
                                    "Flotta & Manutenzioni",
                                    "Autisti",
                                    "Costi Fissi & Ricavi",
                                    "Impostazioni & Backup"};
        QCOMPARE(etichette, attese);
        // "&&" shows a plain "&" instead of marking a keyboard mnemonic.
        QCOMPARE(testi.at(0), QStringLiteral("Dashboard && Scadenze"));
        // At start the Dashboard entry alone is highlighted.
        QCOMPARE(evidenziati(*app), QStringList{"Dashboard & Scadenze"});
    }

    // Each entry, clicked in turn, shows its view and highlights what the view passes; the fleet
    // highlights none, and the next view highlights its own again.
    void evidenziazione_data() {
        // "voce" indexes btns(), "titolo" is the opened view's header and "evidenziato" the
        // expected highlight. The fleet row comes first and expects an empty list, because its
        // view highlights no entry.
        QTest::addColumn<int>("voce");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QStringList>("evidenziato");
        QTest::newRow("flotta") << 6 << "Gestione Flotta" << QStringList{};
        QTest::newRow("dashboard")
            << 0 << "Bilancio & Statistiche" << QStringList{"Dashboard & Scadenze"};
        QTest::newRow("preventivo")
            << 1 << "Nuovo Preventivo Viaggio" << QStringList{"Nuovo Preventivo"};
        QTest::newRow("archivio") << 2 << "Archivio Preventivi"
                                  << QStringList{"Archivio Preventivi"};
        QTest::newRow("fatture") << 3 << "Fatture" << QStringList{"Fatture"};
        QTest::newRow("giri") << 4 << "Gestione Giri Fissi Standard" << QStringList{"Giri Fissi"};
        QTest::newRow("clienti") << 5 << "Clienti" << QStringList{"Clienti"};
        QTest::newRow("autisti") << 7 << "Autisti" << QStringList{"Autisti"};
        QTest::newRow("costi") << 8 << "Gestione Costi e Ricavi Fissi Annuali"
                               << QStringList{"Costi Fissi & Ricavi"};
        QTest::newRow("impostazioni")
            << 9 << "Dati Aziendali & Email" << QStringList{"Impostazioni & Backup"};
    }
    void evidenziazione() {
        QFETCH(int, voce);
        QFETCH(QString, titolo);
        QFETCH(QStringList, evidenziato);
        test::CartellaTemporanea cartella;
        auto app = nuova_app();
        app->show();
        // Every row starts from the fleet view, which highlights nothing, so a highlight seen
        // afterwards comes from the clicked entry alone.
        app->mostra_flotta();
        // Each pair in btns() is (label, button); only the button is clicked.
        QTest::mouseClick(app->btns().at(static_cast<std::size_t>(voce)).second, Qt::LeftButton);
        QCOMPARE(titolo_vista(*app), titolo);
        QCOMPARE(evidenziati(*app), evidenziato);
        test::smaltisci();
        // After test::smaltisci the content frame holds exactly one direct child, so opening a
        // view replaces the previous one rather than stacking it.
        QCOMPARE(app->content_frame()
                     ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)
                     .size(),
                 qsizetype{1});
    }

    void unTestoCheNonEUnaVoceNonEvidenziaNulla() {
        test::CartellaTemporanea cartella;
        auto app = nuova_app();
        // A view title and a label differing only in case both clear the starting Dashboard
        // highlight, so only an exact label match highlights.
        app->evidenzia_bottone(QStringLiteral("Gestione Flotta"));
        QVERIFY(evidenziati(*app).isEmpty());
        app->evidenzia_bottone(QStringLiteral("clienti"));
        QVERIFY(evidenziati(*app).isEmpty());
    }

    void laVoceDellaVistaApertaLaRicostruisce() {
        test::CartellaTemporanea cartella;
        auto app = nuova_app();
        app->show();
        app->mostra_clienti();
        QWidget* prima = app->vista();
        // The client goes straight into the store while the old view is shown, so only a rebuilt
        // view can list it.
        add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
        // Index 5 is the Clienti entry; clicking it while its own view is open still builds a new
        // view, as the pointer check shows.
        QTest::mouseClick(app->btns().at(5).second, Qt::LeftButton);
        QVERIFY(app->vista() != prima);
        auto* vista = qobject_cast<VistaRegistro*>(app->vista());
        QCOMPARE(vista->modello()->rowCount(), 1);
        test::smaltisci();
        QCOMPARE(app->content_frame()
                     ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)
                     .size(),
                 qsizetype{1});
    }

    void lOrologioSiPuoFissare() {
        test::CartellaTemporanea cartella;
        // Midnight of 5 March 2024; the lambda passed as the App's clock returns this value on
        // every call.
        const IstanteLocale fisso{std::chrono::sys_days{std::chrono::year{2024} / 3 / 5}};
        App app(std::make_unique<test::InterazioneFinta>(), [fisso] { return fisso; });
        QVERIFY(app.adesso() == fisso);
    }
};

CORVELLO_TEST_MAIN(TestAvvio)
#include "test_avvio.moc"
