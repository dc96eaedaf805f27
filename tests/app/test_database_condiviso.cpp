/*
 * Tests for the shared-database settings panel and for how the program picks its database at
 * startup, driving the real program with simulated clicks against a fake credential store, a fake
 * user-interaction recorder and the tests' PostgreSQL server. The Impostazioni helper opens the
 * settings view, finds the panel and fills its fields by label; nuovo_cliente_compilato opens and
 * fills a new client's form. Each test begins from init, which drops this PC's saved group and the
 * environment variable, so no test inherits another's choice. Tests that route the program through
 * a ProxyPg point it back at the server's direct URI before returning.
 */
#include "App.h"
#include "EditWindow.h"
#include "attesa_server.h"
#include "come_utente.h"
#include "dati/connessione_pg.h"
#include "dati/database.h"
#include "impostazioni_database.h"
#include "motori.h"
#include "portachiavi_finto.h"
#include "principale.h"
#include "programma.h"
#include "proxy_pg.h"
#include "scelta_database.h"
#include "server_postgres.h"
#include "views/RiquadroDatabaseCondiviso.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// Holds an accented letter, a quote, a backslash and spaces. It is compared after each round trip
// through the settings, the store and the connection string, and searched for in the files on
// disk.
constexpr auto PASSWORD = "pàss'wörd \\ segreta";

QSettings impostazioni() {
    // The same organization and application pair on every call, so these tests read and write the
    // very settings the program uses.
    return QSettings(QStringLiteral("Corvello"), QStringLiteral("Corvello"));
}

// This PC's settings start from nothing in every test.
void dimentica_impostazioni() {
    // Removing the group drops all of its keys at once. Later checks that the group is absent rely
    // on this to prove that a refused save wrote nothing.
    impostazioni().remove(QStringLiteral("database_condiviso"));
}

// The folder of the tests' server's socket: its "host" for the client library.
QString cartella_server() {
    const std::string& uri = test::ServerPostgres::avviato().uri();
    // Adding 5 skips the five characters of "host=". The value runs up to the next '&', or to the
    // end when there is none, because npos minus the start asks substr for the rest. For
    // "...?host=/tmp/s&port=5432" the result is "/tmp/s".
    const auto inizio = uri.find("host=") + 5;
    return QString::fromStdString(uri.substr(inizio, uri.find('&', inizio) - inizio));
}

// The program on the settings view, with a credential store of its own.
struct Impostazioni : test::Programma {
    // The same object is handed to the program, so a test can read what the panel stored and can
    // make the store fail before a save.
    std::shared_ptr<test::PortachiaviFinto> portachiavi;
    // Set again by each apri, because a rebuilt view holds a new panel.
    RiquadroDatabaseCondiviso* riquadro = nullptr;

    // The default argument gives every instance a fresh, empty store. A test that must tamper with
    // the store passes its own.
    explicit Impostazioni(
        std::shared_ptr<test::PortachiaviFinto> store = std::make_shared<test::PortachiaviFinto>())
        : test::Programma(test::Avvio{.portachiavi = store}), portachiavi(std::move(store)) {
        apri();
    }

    void apri() {
        // Called again after leaving the view, this yields a freshly built panel that loads its
        // values from the saved settings and the store.
        QWidget* vista = test::vai(*app, QStringLiteral("Impostazioni & Backup"));
        riquadro = vista->findChild<RiquadroDatabaseCondiviso*>();
        // qFatal ends the whole run rather than failing one test, since no later step could work
        // without the panel.
        if (!riquadro) qFatal("nessun riquadro del database condiviso");
    }

    QLineEdit* campo(const char* etichetta) const {
        // Looks the field up by its label text. qobject_cast yields null if the widget found is
        // not a line edit.
        return qobject_cast<QLineEdit*>(test::campo(riquadro, QString::fromUtf8(etichetta)));
    }
    void compila(const char* etichetta, const QString& testo) const {
        test::scrivi(campo(etichetta), testo);
    }
    QCheckBox* casella(const QString& testo) const {
        // Returns the first check box whose text matches exactly.
        for (auto* c : riquadro->findChildren<QCheckBox*>())
            if (c->text() == testo) return c;
        // qFatal does not return, so the function needs no return after it.
        qFatal("nessuna casella «%s»", qPrintable(testo));
    }
    QCheckBox* usa() const {
        return casella(QStringLiteral("Usa il database condiviso su questa postazione"));
    }
    // A click on the box itself, where the user aims.
    void spunta() const {
        // x = 6 at half the height lands on the indicator at the box's left edge; for a box 20
        // pixels high the click is at (6, 10).
        QTest::mouseClick(usa(), Qt::LeftButton, {}, QPoint(6, usa()->height() / 2));
        test::assesta();
    }
    void premi(const char* testo) const {
        test::clicca(test::pulsante(riquadro, QString::fromUtf8(testo)));
    }
    // The fields of a server that does not exist: a socket folder nobody listens in.
    void compila_server_assente() const {
        compila("Server", QString::fromStdString((cartella.percorso() / "nessuno").string()));
        // 5432 is PostgreSQL's usual port, so only the socket folder makes the server unreachable.
        compila("Porta", QStringLiteral("5432"));
        compila("Nome database", QStringLiteral("corvello"));
        compila("Utente", QStringLiteral("corvello"));
    }
    // Whether the box that ends a work begun on a worker thread came.
    bool arrivata(const char* tipo) const {
        // Polls while processing events for up to 20 seconds, which lets the worker's result reach
        // the window's thread. It returns false on timeout, and the caller's QVERIFY reports that.
        return QTest::qWaitFor([&] { return !chiamate({tipo}).empty(); }, 20000);
    }
};

// The new client's form opened from the register with real clicks, every field filled: `nome`,
// `piva`, and an address, e-mail and phone of their own.
EditWindow* nuovo_cliente_compilato(App& app, const char* nome, const char* piva) {
    test::vai(app, QStringLiteral("Clienti"));
    // Goes through the register's own button, as a user would, rather than opening the form
    // directly.
    test::clicca(test::pulsante(app.vista(), QStringLiteral("+ Nuovo Cliente")));
    auto* modulo = test::finestra_aperta<EditWindow>();
    // Null when no form opened; every caller checks it with QVERIFY.
    if (!modulo) return nullptr;
    // The keys are the form's entry names. Only the name and VAT number vary between callers.
    const std::pair<const char*, const char*> campi[] = {{"ragione_sociale", nome},
                                                         {"indirizzo", "Via Po 3"},
                                                         {"piva", piva},
                                                         {"email", "d@e.it"},
                                                         {"telefono", "02 555"}};
    for (const auto& [chiave, valore] : campi)
        test::scrivi(modulo->entry(chiave), QString::fromUtf8(valore));
    return modulo;
}

} // namespace

// QtTest runs each private slot as a test, in order; a slot ending in _data supplies the rows for
// the slot of the same name.
class TestDatabaseCondiviso : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // init runs before every test and every data row. The variable must be cleared because two
        // tests set it, and it outranks the saved settings.
        dimentica_impostazioni();
        ::unsetenv("CORVELLO_DATABASE");
    }

    // Every field typed, the certificate picked, the box ticked: the settings hold them all
    // but the password, which only the credential store holds; the view built again shows them.
    void salva_la_connessione_della_postazione() {
        Impostazioni p;
        // A fresh panel shows the default port, and the password field is masked.
        QCOMPARE(p.campo("Porta")->text(), QStringLiteral("5432"));
        QCOMPARE(p.campo("Password")->echoMode(), QLineEdit::Password);
        p.compila("Server", QStringLiteral("db.ufficio.lan"));
        p.compila("Porta", QStringLiteral("6543"));
        p.compila("Nome database", QStringLiteral("trasporti"));
        p.compila("Utente", QStringLiteral("ufficio"));
        p.compila("Password", QString::fromUtf8(PASSWORD));
        const QString ca = QString::fromStdString((p.cartella.percorso() / "ca.crt").string());
        // The fake interaction hands back this queued path when the panel asks for a file, so
        // "Sfoglia…" needs no real dialog.
        p.interazione->file_scelti.push_back(ca);
        p.premi("Sfoglia…");
        QCOMPARE(p.campo("Certificato CA (facoltativo)")->text(), ca);
        p.spunta();
        QVERIFY(p.usa()->isChecked());
        // The edits must mark the panel as modified before the save clears that mark.
        QVERIFY(p.riquadro->ha_modifiche());
        p.premi("Salva connessione");

        QCOMPARE(p.chiamate({"errore"}).size(), std::size_t(0));
        QCOMPARE(p.chiamate({"informa"}).back().testo,
                 QStringLiteral("Connessione salvata. Le modifiche hanno effetto al prossimo "
                                "avvio del programma."));
        QVERIFY(!p.riquadro->ha_modifiche());
        QSettings s = impostazioni();
        s.beginGroup(QStringLiteral("database_condiviso"));
        QCOMPARE(s.value(QStringLiteral("attivo")).toBool(), true);
        QCOMPARE(s.value(QStringLiteral("host")).toString(), QStringLiteral("db.ufficio.lan"));
        QCOMPARE(s.value(QStringLiteral("porta")).toInt(), 6543);
        QCOMPARE(s.value(QStringLiteral("database")).toString(), QStringLiteral("trasporti"));
        QCOMPARE(s.value(QStringLiteral("utente")).toString(), QStringLiteral("ufficio"));
        QCOMPARE(s.value(QStringLiteral("certificato_ca")).toString(), ca);
        QCOMPARE(s.value(QStringLiteral("rete_fidata")).toBool(), false);
        // Seven keys are the six compared above plus attivo's group sibling, with no room for a
        // password key.
        QCOMPARE(s.childKeys().size(), 7);
        // Exactly one entry, under the database password's name, holding the password unchanged.
        QCOMPARE(p.portachiavi->voci.at(VOCE_PASSWORD_DATABASE), std::string(PASSWORD));
        QCOMPARE(p.portachiavi->voci.size(), std::size_t(1));
        // Nowhere on disk: neither the settings file nor the database.
        s.sync();
        for (const QString& file :
             {s.fileName(), QString::fromStdString(fs::absolute(DATABASE_NAME).string())}) {
            QFile f(file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            const QByteArray contenuto = f.readAll();
            QVERIFY(!contenuto.contains(QByteArray(PASSWORD)));
            // A fragment without the quote or the backslash catches a copy written with those
            // characters escaped.
            QVERIFY(!contenuto.contains("wörd"));
        }

        // Leaving and reopening rebuilds the panel, so the values below come back from the
        // settings and the store, not from the old widgets.
        test::vai(*p.app, QStringLiteral("Clienti"));
        p.apri();
        QCOMPARE(p.campo("Server")->text(), QStringLiteral("db.ufficio.lan"));
        QCOMPARE(p.campo("Porta")->text(), QStringLiteral("6543"));
        QCOMPARE(p.campo("Password")->text(), QString::fromUtf8(PASSWORD));
        QVERIFY(p.usa()->isChecked());
        QVERIFY(!p.riquadro->ha_modifiche());

        // Emptied, the password leaves the store.
        p.compila("Password", QString());
        p.premi("Salva connessione");
        QVERIFY(p.portachiavi->voci.empty());
    }

    // Unencrypted only by the user's own tick, remembered per PC and undone by the same box.
    void rete_fidata_solo_se_spuntata() {
        Impostazioni p;
        p.compila("Server", QStringLiteral("db.ufficio.lan"));
        p.compila("Nome database", QStringLiteral("corvello"));
        p.spunta();
        auto* fidata = p.casella(QStringLiteral("Rete locale fidata: connessione non cifrata"));
        QVERIFY(!fidata->isChecked());
        p.premi("Salva connessione");
        // Rebuilds the connection string from the settings on every call, so it always reflects
        // the latest save.
        auto connessione = [] {
            return QString::fromStdString(
                stringa_connessione(server_impostato(leggi_impostazioni_database(), {})));
        };
        // With the trusted-network box left unticked, the saved connection demands full
        // certificate verification.
        QVERIFY2(connessione().contains(QStringLiteral("sslmode='verify-full'")),
                 qPrintable(connessione()));
        QTest::mouseClick(fidata, Qt::LeftButton, {}, QPoint(6, fidata->height() / 2));
        QVERIFY(fidata->isChecked());
        QVERIFY(p.riquadro->ha_modifiche());
        p.premi("Salva connessione");
        QCOMPARE(impostazioni().value(QStringLiteral("database_condiviso/rete_fidata")).toBool(),
                 true);
        // Only after the user's tick does the mode drop to 'prefer', which allows an unencrypted
        // connection.
        QVERIFY2(connessione().contains(QStringLiteral("sslmode='prefer'")),
                 qPrintable(connessione()));
        // The second click unticks the box, and the save that follows brings verification back.
        QTest::mouseClick(fidata, Qt::LeftButton, {}, QPoint(6, fidata->height() / 2));
        p.premi("Salva connessione");
        QVERIFY(!connessione().contains(QStringLiteral("prefer")));
    }

    void rifiuta_quel_che_manca_data() {
        QTest::addColumn<bool>("spuntato");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("motivo"); // empty when the save goes through
        const QString server = QStringLiteral("Indica il server del database condiviso");
        const QString nome = QStringLiteral("Indica il nome del database condiviso");
        const QString porta = QStringLiteral("«Porta» deve essere un numero intero da 1 a 65535.");
        QTest::newRow("server mancante") << true << ""
                                         << "corvello"
                                         << "5432" << server;
        QTest::newRow("server di soli spazi") << true << "   "
                                              << "corvello"
                                              << "5432" << server;
        QTest::newRow("nome mancante") << true << "db.lan"
                                       << ""
                                       << "5432" << nome;
        QTest::newRow("porta zero") << true << "db.lan"
                                    << "corvello"
                                    << "0" << porta;
        QTest::newRow("porta oltre 65535") << true << "db.lan"
                                           << "corvello"
                                           << "65536" << porta;
        QTest::newRow("porta non numerica") << true << "db.lan"
                                            << "corvello"
                                            << "54a" << porta;
        QTest::newRow("porta decimale") << true << "db.lan"
                                        << "corvello"
                                        << "5432,5" << porta;
        // With the box off and the server and name empty, an empty port is still refused: the port
        // is checked even when the shared database is not in use.
        QTest::newRow("porta vuota") << false << ""
                                     << ""
                                     << "" << porta;
        // With the box off, an empty server and name pass, because only the port is checked.
        QTest::newRow("spento, server facoltativo") << false << ""
                                                    << ""
                                                    << "5432"
                                                    << "";
        // 65535 is the largest port accepted, while 65536 two rows above is refused.
        QTest::newRow("porta ai limiti") << true << "db.lan"
                                         << "corvello"
                                         << "65535"
                                         << "";
    }
    // A refusal names the field, writes nothing to the settings nor to the store.
    void rifiuta_quel_che_manca() {
        QFETCH(bool, spuntato);
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(QString, porta);
        QFETCH(QString, motivo);
        Impostazioni p;
        p.compila("Server", server);
        p.compila("Nome database", database);
        p.compila("Porta", porta);
        // A password is typed in every row, so a success shows exactly one stored entry and a
        // refusal shows that nothing reached the store.
        p.compila("Password", QStringLiteral("segreta"));
        if (spuntato) p.spunta();
        p.premi("Salva connessione");
        QSettings s = impostazioni();
        if (motivo.isEmpty()) {
            QVERIFY(p.chiamate({"errore"}).empty());
            // On success, attivo follows the box, and the port is stored as the typed text, as in
            // "65535".
            QCOMPARE(s.value(QStringLiteral("database_condiviso/attivo")).toBool(), spuntato);
            QCOMPARE(s.value(QStringLiteral("database_condiviso/porta")).toString(), porta);
            QCOMPARE(p.portachiavi->voci.size(), std::size_t(1));
            return;
        }
        const auto errori = p.chiamate({"errore"});
        QCOMPARE(errori.size(), std::size_t(1));
        // The message starts with the reason for the field at fault and ends with the sentence
        // saying nothing was saved.
        QVERIFY2(errori.front().testo.startsWith(motivo), qPrintable(errori.front().testo));
        QVERIFY(errori.front().testo.endsWith(QStringLiteral("Nulla è stato salvato.")));
        // init removed the group, so its absence proves the refusal wrote no key.
        QVERIFY(!s.childGroups().contains(QStringLiteral("database_condiviso")));
        QVERIFY(p.portachiavi->voci.empty());
        // The panel stays modified, so what the user typed is neither discarded nor taken as
        // saved.
        QVERIFY(p.riquadro->ha_modifiche());
    }

    // A store that refuses the password: nothing is saved, and the user is told why.
    void password_rifiutata_dal_portachiavi() {
        auto store = std::make_shared<test::PortachiaviFinto>();
        Impostazioni p(store);
        p.compila("Server", QStringLiteral("db.lan"));
        p.compila("Nome database", QStringLiteral("corvello"));
        p.compila("Password", QStringLiteral("segreta"));
        // The fault is set after typing and before the save, so only the store's write fails.
        store->guasto = CredentialStore::Stato::errore;
        p.premi("Salva connessione");
        const auto errori = p.chiamate({"errore"});
        QCOMPARE(errori.size(), std::size_t(1));
        // The user's message carries the store's own error text.
        QVERIFY(errori.front().testo.contains(QStringLiteral("guasto simulato")));
        QVERIFY(!impostazioni().childGroups().contains(QStringLiteral("database_condiviso")));
    }

    // The fields as typed, not as saved: a server nobody listens on, with a reason in Italian;
    // the button is busy meanwhile and given back afterwards.
    void prova_verso_un_server_assente() {
        // Saved settings name the working server while the typed fields name an absent one. The
        // failure proves the typed fields are used, and the unchanged host proves that trying
        // saved nothing.
        salva_impostazioni_database({true, cartella_server(), 5432, QStringLiteral("corvello"),
                                     QStringLiteral("corvello"), QString()});
        Impostazioni p;
        p.compila_server_assente();
        // Kept so that, after the result, the test can check the button is enabled again and shows
        // its original label.
        QPushButton* prova = test::pulsante(p.riquadro, QStringLiteral("Prova connessione"));
        p.premi("Prova connessione");
        // The warning comes when the work on the worker thread ends, so the test waits for it
        // rather than reading it at once.
        QVERIFY(p.arrivata("avvisa"));
        const test::Chiamata avviso = p.chiamate({"avvisa"}).back();
        QCOMPARE(avviso.titolo, QStringLiteral("Connessione non riuscita"));
        QVERIFY2(
            avviso.testo.startsWith(QStringLiteral("Impossibile collegarsi al database condiviso")),
            qPrintable(avviso.testo));
        QVERIFY(p.chiamate({"informa"}).empty());
        QVERIFY(prova->isEnabled());
        QCOMPARE(prova->text(), QStringLiteral("Prova connessione"));
        // Trying saves nothing.
        QCOMPARE(impostazioni().value(QStringLiteral("database_condiviso/host")).toString(),
                 cartella_server());
    }

    // The tests' own server, typed over saved settings that name another: it answers.
    void prova_verso_il_server_di_prova() {
        // The reverse case: the saved settings name an unreachable host, and the typed fields name
        // the tests' server.
        salva_impostazioni_database({true, QStringLiteral("altro.server"), 5432,
                                     QStringLiteral("altro"), QStringLiteral("altro"), QString()});
        Impostazioni p;
        p.compila("Server", cartella_server());
        p.compila("Nome database", QStringLiteral("corvello"));
        p.compila("Utente", QStringLiteral("corvello"));
        QPushButton* prova = test::pulsante(p.riquadro, QStringLiteral("Prova connessione"));
        p.premi("Prova connessione");
        QVERIFY(p.arrivata("informa"));
        const test::Chiamata esito = p.chiamate({"informa"}).back();
        QVERIFY2(esito.testo.startsWith(QStringLiteral("Connessione riuscita")),
                 qPrintable(esito.testo));
        // Success gives neither a warning nor an error, only the information box.
        QVERIFY(p.chiamate({"avvisa", "errore"}).empty());
        QVERIFY(prova->isEnabled());
    }

    // Asked first; no does nothing, yes tries and tells how it went.
    void trasferisce_solo_dopo_la_domanda() {
        Impostazioni p;
        p.compila_server_assente();
        // No answer is queued for this first question.
        p.premi("Trasferisci il database sul server");
        auto domande = p.chiamate({"chiedi"});
        QCOMPARE(domande.size(), std::size_t(1));
        QVERIFY2(domande.front().testo.startsWith(
                     QStringLiteral("Copiare il database di questa postazione sul server")),
                 qPrintable(domande.front().testo));
        QVERIFY(domande.front().testo.contains(QStringLiteral("copia di sicurezza")));
        // Lets any work the press could have started run before the calls are counted; the
        // question must be the only call.
        test::assesta();
        QCOMPARE(p.chiamate().size(), std::size_t(1));

        // Queues "yes" for the next question, so the second press goes ahead with the transfer.
        p.interazione->risposte.push_back(true);
        p.premi("Trasferisci il database sul server");
        // The server is absent, so the transfer ends in an error. The error arrives when the
        // worker is done.
        QVERIFY(p.arrivata("errore"));
        const test::Chiamata errore = p.chiamate({"errore"}).back();
        QVERIFY2(errore.testo.startsWith(QStringLiteral("Trasferimento non riuscito: ")),
                 qPrintable(errore.testo));
        QVERIFY(test::pulsante(p.riquadro, QStringLiteral("Trasferisci il database sul server"))
                    ->isEnabled());
    }

    // Leaving the view with a field changed asks first, like the rest of the settings.
    void modifiche_non_salvate() {
        Impostazioni p;
        p.compila("Server", QStringLiteral("db.lan"));
        QWidget* vista = p.app->vista();
        test::vai(*p.app, QStringLiteral("Clienti"));
        // Exactly one question is asked when the user leaves with a changed field.
        QCOMPARE(p.chiamate({"chiedi"}).size(), std::size_t(1));
        // The current view is the same widget, so the move to "Clienti" did not happen.
        QCOMPARE(p.app->vista(), vista);
    }

    void scelta_all_avvio_data() {
        QTest::addColumn<QByteArray>("ambiente");
        QTest::addColumn<bool>("attivo");
        QTest::addColumn<int>("origine");
        // The enum values are stored as int because the rows carry them through QTest columns.
        const int file = int(SceltaDatabase::Origine::file);
        const int ambiente = int(SceltaDatabase::Origine::ambiente);
        const int salvata = int(SceltaDatabase::Origine::impostazioni);
        QTest::newRow("impostazioni spente") << QByteArray() << false << file;
        QTest::newRow("impostazioni accese") << QByteArray() << true << salvata;
        // An empty but set variable is ignored, and the active settings decide.
        QTest::newRow("variabile vuota") << QByteArray("") << true << salvata;
        QTest::newRow("la variabile vince") << QByteArray("postgresql://db/x") << true << ambiente;
        // The variable is used even when this PC's settings are off.
        QTest::newRow("variabile senza impostazioni")
            << QByteArray("host=db dbname=x") << false << ambiente;
    }
    // CORVELLO_DATABASE first, then this PC's settings, else the file.
    void scelta_all_avvio() {
        QFETCH(QByteArray, ambiente);
        QFETCH(bool, attivo);
        QFETCH(int, origine);
        // isNull tells the unset case, QByteArray(), apart from the empty string, QByteArray(""),
        // which is still set.
        if (!ambiente.isNull()) ::setenv("CORVELLO_DATABASE", ambiente.constData(), 1);
        // Every row saves the same settings; only attivo changes.
        salva_impostazioni_database({attivo, QStringLiteral("db.lan"), 5432,
                                     QStringLiteral("corvello"), QString(), QString()});
        const SceltaDatabase scelta = scelta_database();
        QCOMPARE(int(scelta.origine), origine);
        // When the variable decides, its text is used as the connection string exactly as given.
        if (scelta.origine == SceltaDatabase::Origine::ambiente)
            QCOMPARE(scelta.connessione, ambiente.toStdString());
    }

    // The saved server with the store's password answers: it is used, and named, with no box.
    void avvio_sul_server_che_risponde() {
        salva_impostazioni_database({true, cartella_server(), 5432, QStringLiteral("corvello"),
                                     QStringLiteral("corvello"), QString()});
        test::PortachiaviFinto store;
        // The saved settings carry no password; it comes only from this store entry.
        store.voci.emplace(VOCE_PASSWORD_DATABASE, PASSWORD);
        test::InterazioneFinta interazione;
        std::string provata;
        // The tester passed in records the string it was given and then makes a real attempt, so
        // the test sees exactly what was tried.
        const auto in_uso =
            verifica_database(scelta_database(), interazione, store, [&](const std::string& c) {
                provata = c;
                return prova_connessione(c);
            });
        QVERIFY(in_uso);
        // The expected string is built from the saved fields plus the store's password. Both the
        // string tried and the string chosen must equal it.
        const std::string attesa = stringa_connessione(
            {cartella_server().toStdString(), 5432, "corvello", "corvello", PASSWORD, ""});
        QCOMPARE(in_uso->connessione, attesa);
        QCOMPARE(provata, attesa);
        QCOMPARE(in_uso->descrizione,
                 QStringLiteral("Database condiviso: %1/corvello").arg(cartella_server()));
        // A server that answers raises no box at all.
        QVERIFY(interazione.chiamate.empty());
    }

    void avvio_senza_risposta_data() {
        QTest::addColumn<bool>("da_ambiente");
        QTest::addColumn<bool>("guasto_portachiavi");
        QTest::addColumn<bool>("sul_file");
        QTest::newRow("impostazioni, sì") << false << false << true;
        QTest::newRow("impostazioni, no") << false << false << false;
        // A store failure with the settings: the question still comes, with the store's reason.
        QTest::newRow("portachiavi guasto, sì") << false << true << true;
        QTest::newRow("variabile, sì") << true << false << true;
        QTest::newRow("variabile, no") << true << false << false;
    }
    // Never the file without the user's word: yes works on the file and, for the settings,
    // turns them off; no ends the program.
    void avvio_senza_risposta() {
        QFETCH(bool, da_ambiente);
        QFETCH(bool, guasto_portachiavi);
        QFETCH(bool, sul_file);
        test::CartellaTemporanea cartella;
        // A socket path inside a new temporary folder, so nothing listens there.
        const std::string assente = (cartella.percorso() / "nessuno").string();
        salva_impostazioni_database({true, QString::fromStdString(assente), 5432,
                                     QStringLiteral("corvello"), QStringLiteral("corvello"),
                                     QString()});
        if (da_ambiente)
            ::setenv("CORVELLO_DATABASE", ("host=" + assente + " dbname=corvello").c_str(), 1);
        test::PortachiaviFinto store;
        if (guasto_portachiavi) store.guasto = CredentialStore::Stato::errore;
        test::InterazioneFinta interazione;
        // Queues the single answer this row gives to the question.
        interazione.risposte.push_back(sul_file);
        const auto in_uso = verifica_database(scelta_database(), interazione, store);

        QCOMPARE(interazione.chiamate.size(), std::size_t(1));
        const test::Chiamata& domanda = interazione.chiamate.front();
        QCOMPARE(domanda.tipo, QStringLiteral("chiedi"));
        QVERIFY(domanda.testo.contains(
            QStringLiteral("Il database condiviso non risponde. Lavorare su questa postazione "
                           "con il file locale fino alla prossima configurazione?")));
        // The reason in the question depends on which part failed: the store's message when it is
        // faulty, the connection error otherwise.
        QVERIFY2(domanda.testo.contains(guasto_portachiavi
                                            ? QStringLiteral("guasto simulato")
                                            : QStringLiteral("Impossibile collegarsi")),
                 qPrintable(domanda.testo));
        // Yes yields a choice with an empty connection string, which means the local file; no
        // yields nothing.
        QCOMPARE(bool(in_uso), sul_file);
        if (in_uso) QVERIFY(in_uso->connessione.empty());
        // Only the user's own choice is turned off; the administrator's variable stays.
        QCOMPARE(leggi_impostazioni_database().attivo, !sul_file || da_ambiente);
    }

    // The whole program on the server: a client typed into its form is read by another PC's
    // connection.
    void il_programma_scrive_sul_server() {
        // Kept alive until the test returns.
        const test::MotoreDiProva server(test::Motore::server);
        test::Programma p;
        auto* modulo = nuovo_cliente_compilato(*p.app, "Trasporti dal Server Srl", "IT0987");
        QVERIFY(modulo);
        // A successful save hides the form.
        test::clicca(modulo->pulsante_salva());
        QVERIFY(!modulo->isVisible());
        QVERIFY(p.chiamate({"errore", "avvisa"}).empty());
        // Read through a connection of its own, so the client must really be on the server and not
        // only in the program.
        QCOMPARE(clienti_sul_server(), std::vector<std::string>{"Trasporti dal Server Srl"});
    }

    // A start on the server across a link that counts: the first frame's data comes in a few
    // round trips, however far the server is.
    void avvio_in_pochi_viaggi() {
        const test::MotoreDiProva server(test::Motore::server);
        // The proxy sits on the tests' server's socket and counts round trips.
        test::ProxyPg proxy(test::ServerPostgres::avviato().presa());
        test::Programma p(test::Avvio{.prepara = [&] {
            // The count is read and dropped here. The two readings below therefore measure
            // separate stretches: at most 10 trips until the first frame, then at most 3 for the
            // archive's first page.
            usa_database_condiviso(proxy.connessione());
            proxy.andate_e_ritorni();
        }});
        test::assesta();
        const int viaggi = proxy.andate_e_ritorni();
        qInfo("avvio: %d viaggi fino al primo quadro", viaggi);
        QVERIFY2(viaggi <= 10, qPrintable(QString::number(viaggi)));
        test::vai(*p.app, QStringLiteral("Archivio Preventivi"));
        test::assesta();
        const int archivio = proxy.andate_e_ritorni();
        qInfo("archivio: %d viaggi fino alla prima pagina", archivio);
        QVERIFY2(archivio <= 3, qPrintable(QString::number(archivio)));
        // Points back at the server directly before the proxy is destroyed at the end of this
        // scope.
        usa_database_condiviso(test::ServerPostgres::avviato().uri());
    }

    // A save across a slow link: the window's thread keeps serving its timers while the server is
    // awaited on a worker, shows that it waits, refuses the store to what runs meanwhile and
    // serves it after, and takes the note and the wait cursor away once the answer came.
    void un_attesa_lunga_si_vede() {
        const test::MotoreDiProva server(test::Motore::server);
        test::Programma p;
        test::ProxyPg proxy(test::ServerPostgres::avviato().presa());
        // The program is already running when it is pointed at the proxy, so only the save below
        // crosses the slow link.
        usa_database_condiviso(proxy.connessione());
        auto* modulo = nuovo_cliente_compilato(*p.app, "Trasporti Lenti Srl", "IT0987");
        QVERIFY(modulo);
        auto* nota = p.app->findChild<QLabel*>(QStringLiteral("attesaServer"));
        QVERIFY(nota);
        QVERIFY(nota->text().isEmpty());
        // The timer records what it sees here, and the checks run after the save returns.
        struct {
            bool nota = false;
            bool cursore = false;
            std::string rifiuto;
            bool servito_subito = false;
            bool servito = false;
        } durante;
        // At 500 ms the timer falls inside the 700 ms delay. It fires only if the window's thread
        // keeps running its event loop while the save waits.
        QTimer::singleShot(500, p.app.get(), [&] {
            durante.nota = nota->isVisible();
            durante.cursore = QApplication::overrideCursor() != nullptr;
            // A query from the window's thread while the save holds the store is refused with a
            // message, not queued.
            durante.rifiuto = _execute_query("SELECT COUNT(*) FROM clienti").errore;
            // The callback must be deferred; servito_subito being false proves it did not run
            // inside quando_libero.
            quando_libero(p.app.get(), [&] { durante.servito = true; });
            durante.servito_subito = durante.servito;
        });
        // The delay is set just before the click and removed once the click returns, so only the
        // save is slowed.
        proxy.ritardo(std::chrono::milliseconds(700));
        test::clicca(modulo->pulsante_salva());
        proxy.ritardo(std::chrono::milliseconds(0));
        QVERIFY(durante.nota);
        QVERIFY(durante.cursore);
        QVERIFY2(durante.rifiuto.find("sta ancora rispondendo") != std::string::npos,
                 durante.rifiuto.c_str());
        QVERIFY(!durante.servito_subito);
        // QTRY_VERIFY keeps processing events until the deferred callback has run, or its timeout
        // passes.
        QTRY_VERIFY(durante.servito);
        // The note keeps its text after it is hidden, which lets the test read what it showed.
        QVERIFY2(
            nota->text().startsWith(QStringLiteral("Attendo la risposta del database condiviso")),
            qPrintable(nota->text()));
        QVERIFY(!nota->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(p.chiamate({"errore", "avvisa"}).empty());
        QCOMPARE(clienti_sul_server(), std::vector<std::string>{"Trasporti Lenti Srl"});
        usa_database_condiviso(test::ServerPostgres::avviato().uri());
    }

    // A save while a worker of the program holds the store (a long read on the server): the
    // window waits for its turn as it waits for the server, painting and showing the note.
    void un_lavoro_lungo_non_blocca_la_finestra() {
        const test::MotoreDiProva server(test::Motore::server);
        test::Programma p;
        auto* modulo = nuovo_cliente_compilato(*p.app, "Trasporti in Coda Srl", "IT0988");
        QVERIFY(modulo);
        // Atomic because the worker sets it while this thread reads it.
        std::atomic<bool> in_lettura = false;
        std::thread lavoro([&] {
            // Held for the worker's whole life, across the one-second sleep on the server.
            const LetturaCondivisa lunga;
            in_lettura = true;
            _execute_query("SELECT pg_sleep(1)");
        });
        // Waits until the worker holds the store, so the save below must wait its turn.
        while (!in_lettura)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        bool nota = false;
        // At 600 ms the worker is still sleeping, so the note should be visible then.
        QTimer::singleShot(600, p.app.get(), [&] {
            nota = p.app->findChild<QLabel*>(QStringLiteral("attesaServer"))->isVisible();
        });
        test::clicca(modulo->pulsante_salva());
        // Joined after the click returns, so the worker's read has finished before the checks.
        lavoro.join();
        QVERIFY(nota);
        QVERIFY(p.chiamate({"errore", "avvisa"}).empty());
        QCOMPARE(clienti_sul_server(), std::vector<std::string>{"Trasporti in Coda Srl"});
    }

    // "Trasferisci" against a server that answers: this PC's clients are on it afterwards, and
    // the server's earlier content in the file the message names.
    void trasferisce_sul_server_di_prova() {
        // Starts from an empty server, so only the transferred client is found afterwards.
        test::server_vuoto();
        Impostazioni p;
        // The client is added through the program's current database, which the transfer then
        // copies.
        add_cliente({{"ragione_sociale", "Dal File Srl"}});
        p.compila("Server", cartella_server());
        p.compila("Nome database", QStringLiteral("corvello"));
        p.compila("Utente", QStringLiteral("corvello"));
        p.interazione->risposte.push_back(true);
        p.premi("Trasferisci il database sul server");
        QVERIFY(p.arrivata("informa"));
        const QString testo = p.chiamate({"informa"}).back().testo;
        // The message names the backup of the server's earlier content by this prefix.
        QVERIFY2(testo.contains(QStringLiteral("backup_server_prima_del_trasferimento_")),
                 qPrintable(testo));
        // Only this PC's client is on the server after the transfer.
        QCOMPARE(clienti_sul_server(), std::vector<std::string>{"Dal File Srl"});
    }

private:
    // What another PC reads on the tests' server.
    static std::vector<std::string> clienti_sul_server() {
        std::string errore;
        // A connection separate from the program's; qFatal ends the run if it cannot be opened.
        const auto db = ConnessionePg::apri(test::ServerPostgres::avviato().uri(), errore);
        if (!db) qFatal("%s", errore.c_str());
        std::vector<std::string> nomi;
        // Ordering by id returns the clients in the order they were inserted.
        for (const Row& r :
             db->esegui("SELECT ragione_sociale FROM clienti ORDER BY id", {}, Fetch::tutti).righe)
            nomi.push_back(r.testo("ragione_sociale"));
        return nomi;
    }
};

// Supplies the test program's main for this class. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
CORVELLO_TEST_MAIN(TestDatabaseCondiviso)
#include "test_database_condiviso.moc"
