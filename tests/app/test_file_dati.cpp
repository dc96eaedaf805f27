// The program over a data file it cannot read or use: what start-up says about it, what the
// views show instead of empty lists, and a record deleted while its form was open.
#include "App.h"
#include "EditWindow.h"
#include "come_utente.h"
#include "dati/database.h"
#include "dati/versioni.h"
#include "portachiavi_finto.h"
#include "principale.h"
#include "processo_figlio.h"
#include "programma.h"
#include "views/DelegatoScheda.h"

#include <QLabel>
#include <csignal>
#include <filesystem>
#include <fstream>

using namespace corvello;
namespace fs = std::filesystem;
using test::clicca;
using test::pulsante;

namespace {

// The program started on what `prepara` left in its working folder: no database is made first.
struct Programma : test::Programma {
    explicit Programma(std::function<void()> prepara = {})
        : test::Programma({.prepara = std::move(prepara), .database_nuovo = false}) {
        test::assesta();
    }
};

// The line that replaces a view's content when its data could not be read.
QString avviso_lettura(QWidget* vista) {
    auto* avviso = vista->findChild<QLabel*>(QStringLiteral("erroreLettura"));
    return avviso && avviso->isVisible() ? avviso->text() : QString();
}

// Every file under the working folder with its bytes, links as links.
std::map<std::string, std::string> contenuto() {
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::recursive_directory_iterator(".")) {
        const std::string nome = voce.path().string();
        if (voce.is_symlink())
            file[nome] = "-> " + fs::read_symlink(voce.path()).string();
        else if (voce.is_regular_file())
            file[nome] = test::leggi_file(voce.path());
        else
            file[nome] = "<cartella>";
    }
    return file;
}

} // namespace

class TestFileDati : public QObject {
    Q_OBJECT
private slots:
    // A file the program cannot use is named at start-up with the reason, and left untouched.
    void avvioSuUnFileInutilizzabile_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("testo") << "testo"
                               << "non è un database SQLite";
        QTest::newRow("troncato") << "troncato"
                                  << "è troppo corto";
        QTest::newRow("cartella") << "cartella"
                                  << "è una cartella";
        QTest::newRow("collegamento") << "collegamento"
                                      << "è un collegamento a un file che non esiste";
        QTest::newRow("colonna mancante") << "colonna"
                                          << "nella tabella «clienti» mancano le colonne telefono";
    }
    void avvioSuUnFileInutilizzabile() {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        std::map<std::string, std::string> prima;
        Programma p([&] {
            if (caso == "testo") {
                std::ofstream(DATABASE_NAME) << std::string(200, 'x');
            } else if (caso == "troncato") {
                std::ofstream(DATABASE_NAME) << "SQLite format 3";
            } else if (caso == "cartella") {
                fs::create_directory(DATABASE_NAME);
            } else if (caso == "collegamento") {
                fs::create_symlink("altrove/dati.db", DATABASE_NAME);
            } else {
                setup_database();
                _execute_query("ALTER TABLE clienti DROP COLUMN telefono");
            }
            prima = contenuto();
        });
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        const auto& box = p.interazione->chiamate.front();
        QCOMPARE(box.tipo, QStringLiteral("errore"));
        QCOMPARE(box.titolo, QStringLiteral("Database non utilizzabile"));
        QVERIFY2(box.testo.contains(QString::fromStdString(fs::absolute(DATABASE_NAME).string())) &&
                     box.testo.contains(motivo),
                 qPrintable(box.testo));
        p.app.reset();
        QCOMPARE(contenuto(), prima);
    }

    // A file written before the archive had its index (before the layout recorded its version)
    // gets it at start-up, and its version; its tables stay exactly as they were.
    void unFileSenzaIndiceLoRiceve() {
        auto schema = [](const char* tipo) {
            const auto r =
                _execute_query("SELECT group_concat(name || ': ' || sql, '; ') AS s FROM "
                               "(SELECT name, sql FROM sqlite_master WHERE type = ? "
                               "AND sql IS NOT NULL AND name != 'stato_database' ORDER BY name)",
                               {Value(tipo)}, Fetch::uno);
            return r.righe.empty() ? std::string() : r.righe.front().testo("s");
        };
        std::string tabelle;
        Programma p([&] {
            setup_database();
            _execute_query("DROP INDEX indice_preventivi_creazione");
            _execute_query("DROP TABLE stato_database");
            tabelle = schema("table");
        });
        QVERIFY(p.scatole().isEmpty());
        QCOMPARE(_execute_query("SELECT versione FROM stato_database", {}, Fetch::uno)
                     .righe.front()["versione"],
                 Value(VERSIONE_DATABASE));
        QVERIFY(schema("index").find("indice_preventivi_creazione: CREATE INDEX "
                                     "indice_preventivi_creazione ON preventivi "
                                     "(data_creazione)") != std::string::npos);
        QCOMPARE(schema("table"), tabelle);
    }

    // An empty file is an empty database: it gets the tables and the first rows, silently.
    void unFileVuotoSiPrepara() {
        Programma p([&] { std::ofstream{DATABASE_NAME}; });
        QVERIFY(p.scatole().isEmpty());
        QCOMPARE(get_azienda()->testo("ragione_sociale"), std::string("La Mia Azienda"));
    }

    // A register and the archive whose table cannot be read say so instead of looking empty.
    void unaLetturaFallitaSiVede() {
        Programma p([&] { setup_database(); });
        _execute_query("DROP TABLE clienti");
        _execute_query("DROP TABLE preventivi");
        QCOMPARE(avviso_lettura(test::vai(*p.app, QStringLiteral("Clienti"))),
                 QStringLiteral("Impossibile leggere i dati: no such table: clienti"));
        QVERIFY(avviso_lettura(test::vai(*p.app, QStringLiteral("Autisti"))).isEmpty());
        QVERIFY(avviso_lettura(test::vai(*p.app, QStringLiteral("Archivio Preventivi")))
                    .startsWith(QStringLiteral("Impossibile leggere i dati: no such table")));
    }

    // Settings that could not be read offer no save: the save would write empty entries over the
    // company row and drop the stored password.
    void impostazioniIlleggibiliNonSiSalvano() {
        Programma p([&] {
            setup_database();
            update_azienda(Row{{"ragione_sociale", "Trasporti Verdi"},
                               {"email_smtp_server", "smtp.verdi.it"},
                               {"email_username", "ufficio@verdi.it"}});
        });
        auto portachiavi = std::make_shared<test::PortachiaviFinto>();
        portachiavi->voci["ufficio@verdi.it"] = "segreta";
        const auto voci = portachiavi->voci;
        p.app->imposta_portachiavi(portachiavi);
        const std::string prima = test::leggi_file(DATABASE_NAME);

        test::ProcessoFiglio altro({CORVELLO_ALTRO_PROGRAMMA, "blocca", DATABASE_NAME, "60"});
        QCOMPARE(altro.leggi_riga(std::chrono::seconds(10)),
                 std::optional<std::string>("bloccato"));
        QWidget* vista = test::vai(*p.app, QStringLiteral("Impostazioni & Backup"));
        QVERIFY2(avviso_lettura(vista).startsWith(
                     QStringLiteral("Impossibile leggere i dati: database is locked")),
                 qPrintable(avviso_lettura(vista)));
        QPushButton* salva = pulsante(vista, QStringLiteral("Salva Dati"));
        QVERIFY(!salva->isEnabled());
        QVERIFY(pulsante(vista, QStringLiteral("💾 ESEGUI BACKUP ORA"))->isEnabled());
        clicca(salva);
        altro.termina(SIGTERM);
        QCOMPARE(test::leggi_file(DATABASE_NAME), prima);
        QCOMPARE(portachiavi->voci, voci);
    }

    // A record deleted by another program while its form was open: the save says so and the
    // form stays open with what was typed.
    void unRecordEliminatoNelFrattempo() {
        Programma p([&] {
            setup_database();
            add_cliente(Row{{"ragione_sociale", "Rossi"},
                            {"indirizzo", "Via Roma 1"},
                            {"piva", "01234567890"},
                            {"email", "rossi@esempio.it"},
                            {"telefono", "02 1"}});
        });
        test::clicca_scheda<DelegatoScheda>(
            test::vai(*p.app, QStringLiteral("Clienti")), 0,
            [](const DelegatoScheda& d, const QRect& r) { return d.rettangolo_pulsante(r, 0); });
        auto* modulo = test::finestra_aperta<EditWindow>();
        QVERIFY(modulo);
        test::compila(modulo, QStringLiteral("Telefono"), QStringLiteral("02 555"));
        _execute_query("DELETE FROM clienti");
        clicca(pulsante(modulo, QStringLiteral("Aggiorna")));
        QVERIFY(modulo->isVisible());
        QVERIFY2(
            p.scatole().last().startsWith(QStringLiteral("errore|Errore|Il record non esiste più")),
            qPrintable(p.scatole().join(" ## ")));
        QVERIFY(get_all_clienti()->empty());
        p.interazione->risposte = {true};
        modulo->close();
    }
};

CORVELLO_TEST_MAIN(TestFileDati)
#include "test_file_dati.moc"
