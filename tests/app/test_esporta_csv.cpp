/*
 * Exports the registers to CSV the way a user does and reads each file back as a spreadsheet
 * would. `registri` seeds clients, a vehicle, a driver, two fixed routes and a fixed revenue, with
 * text that needs quoting or that a spreadsheet would run as a formula. Each test goes to a page
 * and clicks an "Esporta CSV" button found by `esporta`. The save dialog is answered with the path
 * pushed into `interazione->file_scelti`. The written file is parsed by Python's csv module in
 * `letto_da_python` and compared row by row. The last test checks that every export button fits in
 * the header of a 1280×720 screen.
 */
#include "App.h"
#include "come_utente.h"
#include "dati/database.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

using namespace corvello;

using Righe = QList<QStringList>;

// A client's row as exported: its five fields, then the electronic invoice's twelve, empty.
QStringList con_vuoti(QStringList campi) {
    // Twelve empty strings follow the five given fields, giving the 17 columns of the header that
    // `iClienti` expects.
    for (int i = 0; i < 12; ++i)
        campi << QString();
    return campi;
}

namespace {

// Holds the delimiter ";", double quotes, an accented letter and a line break; the read-back must
// return it unchanged, so the export has to quote all of these.
const QString CLIENTE_DIFFICILE = QStringLiteral("Rossi; \"Il Trasporto\" Città\nNord");

// Runs as the `prepara` step, so every `Programma` starts with these rows.
void registri() {
    // The returned id becomes the first route's `id_cliente`, so the routes export shows this hard
    // name in its "Cliente Associato" column too.
    const auto rossi = add_cliente(Row{{"ragione_sociale", CLIENTE_DIFFICILE.toStdString()},
                                       {"indirizzo", "Via Roma 1, Bergamo"},
                                       {"piva", "01234567890"},
                                       {"email", "info@rossi.it"},
                                       {"telefono", "+39 035 123456"}});
    // A name starting with "=" is expected back as "'=HYPERLINK(...)"; the apostrophe keeps a
    // spreadsheet from evaluating it.
    add_cliente(Row{{"ragione_sociale", "=HYPERLINK(\"http://x.it\")"}});
    // The only name matching the search "Beta", so `iClienti` can show that the export ignores the
    // search.
    add_cliente(Row{{"ragione_sociale", "Beta Logistica"}});
    // Expected back as "1234,50", "200,00", "1000000", "5" and "28,5", and the date "5/3/2026" as
    // "05/03/2026": decimal commas and zero-padded dates.
    add_veicolo(test::veicolo("AB123CD")
                    .produttivo()
                    .di_proprieta(1234.5, 200.0, 1000000.0, 5)
                    .consumo(28.5)
                    .con("scadenza_bollo", "5/3/2026"));
    // 38400.5, 220 and 7.5 come back as "38400,50", "220" and "7,5", and the licence date as
    // "01/02/2027".
    add_dipendente(test::autista("Anna D'Àngelo")
                       .costo(38400.5, 220, 7.5)
                       .con("scadenza_patente", "1/2/2027")
                       .con("desc_extra1", "Gru"));
    // Quotes and ";" in the route name check quoting in another register.
    add_giro_fisso(Row{{"nome_giro", "Giro \"Bergamo\"; notte"},
                       {"id_cliente", *rossi},
                       {"km_totali", 120.5},
                       {"ore_stimate", 3.0},
                       {"costi_accessori", 15.0},
                       {"prezzo_cliente", 1234.5},
                       {"giri_mensili", 20}});
    // Only a name is given; its exported row is empty apart from the name and "1" in the monthly
    // count.
    add_giro_fisso(Row{{"nome_giro", "Senza cliente"}});
    // Both the text and the amount start with "-". Only the text gains an apostrophe ("'-Sconto
    // cliente"); the number stays "-1234,50".
    add_ricavo_fisso(Row{{"voce_ricavo", "-Sconto cliente"}, {"importo_annuale", -1234.5}});
}

struct Programma : test::Programma {
    Programma() : test::Programma({.prepara = registri}) {}

    // A path inside the test's own folder `cartella`, so files written there can be listed and
    // cleaned with it.
    QString percorso(const char* nome) const {
        return QString::fromStdString((cartella.percorso() / nome).string());
    }
    // The visible "Esporta CSV" button that `nome` names: its accessible name where it has one,
    // its text otherwise.
    QPushButton* esporta(const QString& nome) const {
        // Only visible buttons count, because the pages already visited may keep theirs. The costs
        // page has two buttons with the same text, told apart by their accessible names.
        for (auto* b : app->vista()->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Esporta CSV") &&
                (b->accessibleName().isEmpty() ? b->text() : b->accessibleName()) == nome)
                return b;
        // `qFatal` aborts the run, so the function never falls off its end without a button.
        qFatal("nessun pulsante \"%s\"", qPrintable(nome));
    }
};

// The file as a spreadsheet program's CSV reader sees it: Python's csv module with the
// byte-order mark, ";" and quoted line breaks.
Righe letto_da_python(const QString& file) {
    QProcess python;
    // `utf-8-sig` strips the byte-order mark, and `newline=''` lets the csv module join quoted
    // line breaks into one field. The rows come out as one JSON array of arrays.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                  file});
    // A timeout after 30 s, or a failing script, aborts the run with Python's error output.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qFatal("python: %s", python.readAllStandardError().constData());
    Righe righe;
    // Each inner array becomes one QStringList, matching the shape of `Righe`.
    for (const QJsonValue riga : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        righe << riga.toVariant().toStringList();
    return righe;
}

} // namespace

class TestEsportaCsv : public QObject {
    Q_OBJECT
private slots:
    // All the clients, also those the search hides, with text that needs quoting and text a
    // spreadsheet would run as a formula.
    void iClienti() {
        Programma p;
        QWidget* vista = test::vai(*p.app, QStringLiteral("Clienti"));
        // After this search only one card stays visible (checked next). The export must still
        // write all three clients.
        test::scrivi(vista->findChild<QLineEdit*>(QStringLiteral("ricerca")),
                     QStringLiteral("Beta"));
        QCOMPARE(test::schede(vista), QStringList{"Beta Logistica"});
        const QString file = p.percorso("clienti.csv");
        // The path the fake interaction hands back when the save dialog is asked for.
        p.interazione->file_scelti.push_back(file);
        test::clicca(p.esporta(QStringLiteral("Esporta CSV")));

        const auto dialogo = p.chiamate({"scegli_file_da_salvare"});
        QCOMPARE(dialogo.size(), std::size_t{1});
        QCOMPARE(dialogo[0].titolo, QStringLiteral("Esporta CSV"));
        // The dialog's suggested path is carried in `testo`; only its file name is fixed.
        QCOMPARE(QFileInfo(dialogo[0].testo).fileName(), QStringLiteral("clienti.csv"));
        // The phone number is also guarded ("'+39 ..."), like the formula-looking name.
        QCOMPARE(letto_da_python(file),
                 (Righe{{"Ragione Sociale", "Indirizzo", "P.IVA", "Email", "Telefono",
                         "Via / Piazza (fattura elettronica)", "N. civico", "CAP", "Comune",
                         "Provincia (sigla)", "Nazione (sigla, vuoto = IT)", "Codice fiscale",
                         "Codice destinatario SdI", "PEC", "Nome (persona fisica)",
                         "Cognome (persona fisica)", "Scissione dei pagamenti (split payment)"},
                        con_vuoti({CLIENTE_DIFFICILE, "Via Roma 1, Bergamo", "01234567890",
                                   "info@rossi.it", "'+39 035 123456"}),
                        con_vuoti({"'=HYPERLINK(\"http://x.it\")", "", "", "", ""}),
                        con_vuoti({"Beta Logistica", "", "", "", ""})}));
        QFile scritto(file);
        QVERIFY(scritto.open(QIODevice::ReadOnly));
        // Checked on the raw bytes: the UTF-8 byte-order mark comes first, then the header
        // unquoted and joined by ";".
        QVERIFY(scritto.readAll().startsWith(
            "\xEF\xBB\xBFRagione Sociale;Indirizzo;P.IVA;Email;Telefono;Via / Piazza"));
        // "3 righe" counts the clients only, not the header.
        QCOMPARE(p.scatole().last(),
                 QStringLiteral("informa|Esporta CSV|Esportate 3 righe in:\n") + file);
    }

    void gliAltriRegistri_data() {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<Righe>("righe");
        const QString esporta = QStringLiteral("Esporta CSV");
        QTest::newRow("veicoli")
            << "Flotta & Manutenzioni" << esporta << "veicoli.csv"
            << Righe{{"Targa/Nome", "Stato", "Acquisto", "Costo Acquisto (€)",
                      "Valore Rivendita (€)", "Km Vita Utile", "Anni Ammortamento",
                      "Rata Leasing (€)", "Bollo Annuo (€)", "Assicurazione Annua (€)",
                      "Consumo L/100km", "Costo Gomme (€)", "Durata Gomme (Km)",
                      "Costo Tagliando (€)", "Km Tagliando", "Scad. Bollo (DD/MM/YYYY)",
                      "Scad. Assicurazione (DD/MM/YYYY)", "Scad. Revisione (DD/MM/YYYY)",
                      "Scad. Tachigrafo (DD/MM/YYYY)"},
                     {"AB123CD", "Produttivo", "Proprietà", "1234,50", "200,00", "1000000", "5",
                      "0,00", "", "", "28,5", "", "", "", "", "05/03/2026", "", "", ""}};
        QTest::newRow("autisti")
            << "Autisti" << esporta << "autisti.csv"
            << Righe{{"Nome e Cognome", "Costo Annuo Azienda (€)", "Giorni Lavorati/Anno",
                      "Ore Medie/Giorno", "Scad. Patente (GG/MM/AAAA)", "Scad. CQC (GG/MM/AAAA)",
                      "Scad. Carta Tachigrafica (GG/MM/AAAA)", "Scad. Visita Medica (GG/MM/AAAA)",
                      "Scad. Corso Sicurezza (GG/MM/AAAA)", "Scad. Patentino Muletto (GG/MM/AAAA)",
                      "Scad. Primo Soccorso (Opzionale)", "Scad. Antincendio (Opzionale)",
                      "Scad. RLS (Opzionale)", "Descrizione Extra 1 (es. Gru)",
                      "Scadenza Extra 1 (GG/MM/AAAA)", "Descrizione Extra 2",
                      "Scadenza Extra 2 (GG/MM/AAAA)"},
                     {"Anna D'Àngelo", "38400,50", "220", "7,5", "01/02/2027", "", "", "", "", "",
                      "", "", "", "Gru", "", "", ""}};
        QTest::newRow("giri fissi")
            << "Giri Fissi" << esporta << "giri_fissi.csv"
            << Righe{{"Nome Giro", "Cliente Associato", "Km Totali", "Ore Stimate",
                      "Costi Accessori €", "Prezzo Cliente €", "N. Giri al Mese"},
                     {"Giro \"Bergamo\"; notte", CLIENTE_DIFFICILE, "120,5", "3", "15,00",
                      "1234,50", "20"},
                     {"Senza cliente", "", "", "", "", "", "1"}};
        // This button is found by its accessible name, since its text is the same as the costs
        // button beside it.
        QTest::newRow("ricavi fissi")
            << "Costi Fissi & Ricavi"
            << "Esporta i ricavi fissi in CSV"
            << "ricavi_fissi.csv"
            << Righe{{"Descrizione Ricavo", "Importo Annuo (€)"}, {"'-Sconto cliente", "-1234,50"}};
    }

    void gliAltriRegistri() {
        QFETCH(QString, voce);
        QFETCH(QString, pulsante);
        QFETCH(QString, nome);
        QFETCH(Righe, righe);
        Programma p;
        test::vai(*p.app, voce);
        const QString file = p.percorso("esportato.csv");
        p.interazione->file_scelti.push_back(file);
        test::clicca(p.esporta(pulsante));
        // Each register suggests its own file name even though the test saves under one common
        // name.
        QCOMPARE(QFileInfo(p.chiamate({"scegli_file_da_salvare"}).at(0).testo).fileName(), nome);
        QCOMPARE(letto_da_python(file), righe);
        // Exactly one confirmation box follows a successful export.
        QCOMPARE(p.chiamate({"informa"}).size(), std::size_t{1});
    }

    // The seeded costs, each at zero, in their own file beside the revenues.
    void iCostiFissi() {
        Programma p;
        test::vai(*p.app, QStringLiteral("Costi Fissi & Ricavi"));
        const QString file = p.percorso("costi.csv");
        p.interazione->file_scelti.push_back(file);
        test::clicca(p.esporta(QStringLiteral("Esporta i costi fissi in CSV")));
        const Righe righe = letto_da_python(file);
        // Eleven rows are the header plus the ten seeded costs, and the box below reports 10.
        QCOMPARE(righe.size(), qsizetype{11});
        QCOMPARE(righe.at(0), (QStringList{"Descrizione Costo", "Costo Annuo (€)"}));
        QCOMPARE(righe.at(1), (QStringList{"Affitto Sede", "0,00"}));
        QCOMPARE(p.chiamate({"informa"}).at(0).testo,
                 QStringLiteral("Esportate 10 righe in:\n") + file);
    }

    void annullatoNonScriveNulla() {
        Programma p;
        test::vai(*p.app, QStringLiteral("Clienti"));
        // Nothing was pushed to `file_scelti`, so the dialog gets no path back. Its call must be
        // the only box, and no .csv file may appear.
        test::clicca(p.esporta(QStringLiteral("Esporta CSV")));
        QCOMPARE(p.scatole().size(), qsizetype{1});
        QVERIFY(p.scatole().at(0).startsWith(QStringLiteral("scegli_file_da_salvare|")));
        QVERIFY(QDir(QString::fromStdString(p.cartella.percorso().string()))
                    .entryList({QStringLiteral("*.csv")})
                    .isEmpty());
    }

    void unaCartellaCheNonCe() {
        Programma p;
        test::vai(*p.app, QStringLiteral("Giri Fissi"));
        // The folder "manca" does not exist, so the write must fail without creating it.
        const QString file = p.percorso("manca/giri.csv");
        p.interazione->file_scelti.push_back(file);
        test::clicca(p.esporta(QStringLiteral("Esporta CSV")));
        QVERIFY(!QFile::exists(file));
        // Error and information boxes are counted together, so a failed write must not also report
        // success.
        const auto errori = p.chiamate({"errore", "informa"});
        QCOMPARE(errori.size(), std::size_t{1});
        QCOMPARE(errori[0].tipo, QStringLiteral("errore"));
        QVERIFY2(errori[0].testo.startsWith(QStringLiteral("Il file «") + file +
                                            QStringLiteral("» non è stato scritto.")),
                 qPrintable(errori[0].testo));
    }

    // On a 1280×720 screen each button shows its whole text and covers nothing beside it.
    void iPulsantiStannoNellIntestazione() {
        Programma p;
        const QStringList voci{"Clienti", "Flotta & Manutenzioni", "Autisti", "Giri Fissi",
                               "Costi Fissi & Ricavi"};
        int pulsanti = 0;
        for (const QString& voce : voci) {
            test::vai(*p.app, voce);
            for (auto* b : p.app->vista()->findChildren<QPushButton*>()) {
                if (b->text() != QStringLiteral("Esporta CSV")) continue;
                ++pulsanti;
                QVERIFY2(b->isVisible(), qPrintable(voce));
                // A width not below the size hint means the text is not cut.
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(voce));
                // The button's rectangle in the window's coordinates, so it can be checked against
                // the window's own rectangle.
                const QRect nella_finestra(b->mapTo(p.app.get(), QPoint()), b->size());
                QVERIFY2(p.app->rect().contains(nella_finestra), qPrintable(voce));
                // Only direct siblings are checked for overlap, since those share the button's
                // layout.
                for (auto* altro : b->parentWidget()->findChildren<QWidget*>(
                         QString(), Qt::FindDirectChildrenOnly))
                    if (altro != b && altro->isVisible())
                        QVERIFY2(!altro->geometry().intersects(b->geometry()),
                                 qPrintable(voce + QStringLiteral(": ") + altro->objectName()));
            }
        }
        // Six buttons on five pages: the costs page has one for costs and one for revenues.
        QCOMPARE(pulsanti, 6);
        // Confirms that the screen asked for below was really in force while the sizes were
        // checked.
        QCOMPARE(p.app->screen()->geometry().size(), QSize(1280, 720));
    }
};

// Runs the tests on a 1280×720 screen.
CORVELLO_TEST_MAIN_SCHERMO(TestEsportaCsv, 1280, 720)
#include "test_esporta_csv.moc"
