// The archive as a clerk searches it: filters and order picked with the mouse and typed, the
// count and value of what they find, a copy of a quote, the CSV of what is shown, the last send.
#include "App.h"
#include "SceltaProtetta.h"
#include "aiuti.h"
#include "come_utente.h"
#include "dati/database.h"
#include "dati/invii_preventivi.h"
#include "dati/numeri_preventivi.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"
#include "views/DelegatoPreventivo.h"
#include "views/FinestraInvii.h"
#include "views/ModelloArchivio.h"
#include "views/VistaArchivio.h"
#include "views/VistaPreventivatore.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QWheelEvent>
#include <filesystem>

using namespace corvello;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

struct Preventivo {
    const char* cliente;
    const char* descrizione;
    double prezzo;
    const char* creato; // UTC
    const char* stato;
};

// Numbered by creation: 2025/0001 the oldest; in 2026 (Italy's calendar) the New Year's Eve
// quote is the first, the one of 1 February, written by another program later, the sixth.
constexpr Preventivo PREVENTIVI[] = {
    {"Bianchi Spa", "Bergamo - Verona, bancali", 500.0, "2026-12-10 09:00:00", "Bozza"},
    {"Àlfa Trasporti", "Milano - Torino", 1200.5, "2026-11-20 09:00:00", "Inviato"},
    {"zeta logistica", "Verona - Padova", 80.0, "2026-09-16 08:00:00", "Accettato"},
    {"Bianchi Spa", "Brescia", 300.0, "2026-09-15 08:00:00", "Rifiutato"},
    {"Àlfa Trasporti", "Trasporto VERONA", 999.99, "2025-12-31 23:30:00", "Bozza"},
    {"zeta logistica", "Genova", 50.0, "2025-06-01 08:00:00", "Bozza"},
};

// Fills the database before each test: the clients go in first because each quote row stores the
// client id that id_di looks up by name. The six quotes in PREVENTIVI are numbered in one pass,
// and the 1 February quote is added and numbered afterwards, so it gets 2026/0006 even though it
// is older than 2026/0002.
void archivio_di_esempio() {
    for (const char* nome : {"Bianchi Spa", "Àlfa Trasporti", "zeta logistica"})
        add_cliente(Row{{"ragione_sociale", nome}, {"email", "ufficio@esempio.it"}});
    // Takes the id from the client whose ragione_sociale matches exactly; a name with no such
    // client gives an empty Value.
    const auto id_di = [](const char* cliente) {
        const Rows clienti = get_all_clienti().value_or(Rows{});
        for (const Row& c : clienti)
            if (c.testo("ragione_sociale") == cliente) return c["id"];
        return Value();
    };
    const auto scrivi = [&](const Preventivo& p) {
        _add(Tabella::preventivi, Row{{"id_cliente", id_di(p.cliente)},
                                      {"descrizione_lavoro", p.descrizione},
                                      {"prezzo_finale", p.prezzo},
                                      {"data_creazione", p.creato},
                                      {"stato", p.stato}});
    };
    for (const Preventivo& p : PREVENTIVI)
        scrivi(p);
    // The first numbering pass covers the six rows above, giving 2025/0001 and 2026/0001 to
    // 2026/0005 in order of creation.
    numera_preventivi(2026);
    scrivi({"Bianchi Spa", "Bergamo - Lecco", 150.0, "2026-02-01 08:00:00", "Bozza"});
    // The second pass gives the newly added row the next free 2026 number, 0006, and leaves the
    // earlier numbers as they were.
    numera_preventivi(2026);
}

// Each test builds its own Programma with the sample archive and the fixed clock, so the date
// periods and numbers in the expected rows do not change from run to run.
struct Programma : test::Programma {
    Programma() : test::Programma({.prepara = archivio_di_esempio, .orologio = test::oggi_fisso}) {
        // The archive is opened and pending events are settled before any test reads the view, so
        // the model already holds all seven quotes.
        app->mostra_archivio();
        test::assesta();
    }
    // The cast gives null once the app has moved to another view, as it does after Duplica.
    VistaArchivio* archivio() const { return qobject_cast<VistaArchivio*>(app->vista()); }
    // Reads the quote numbers in model order, which is the order the list shows after filtering
    // and sorting.
    QStringList numeri() const {
        QStringList n;
        for (int i = 0; i < archivio()->modello()->rowCount(); ++i)
            n << archivio()->modello()->numero(i);
        return n;
    }
    // Clicks the given button on the card in the given row, using the rectangle the delegate
    // itself computes for that button.
    void premi(int riga, DelegatoPreventivo::Pulsante pulsante) {
        test::clicca_scheda<DelegatoPreventivo>(
            archivio(), riga, [pulsante](const DelegatoPreventivo& d, const QRect& voce) {
                return d.rettangolo(voce, pulsante);
            });
    }
};

// Types the text the way a user would. Select-all followed by Backspace clears what the field
// already holds, and each character is sent with its own text so that characters without a key
// code, such as À, still reach the field.
void digita(QLineEdit* campo, const QString& testo) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    for (const QChar c : testo)
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestArchivio : public QObject {
    Q_OBJECT
private slots:
    // The expected totals are sums of prezzo_finale over the kept rows. For example, "verona"
    // keeps 500 + 80 + 999.99 = 1579.99.
    void filtriCombinati_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QStringList>("numeri");
        QTest::addColumn<QString>("valore");
        const QString tutto = QStringLiteral("Tutto il periodo");
        // With no filter, all seven quotes show, newest first, and the total is 500 + 1200.5 + 80
        // + 300 + 999.99 + 50 + 150 = 3280.49.
        QTest::newRow("nessun filtro")
            << ""
            << "Tutti" << tutto << ""
            << "" << QStringList{"2026/0005", "2026/0004", "2026/0003", "2026/0002",
                                 "2026/0006", "2026/0001", "2025/0001"}
            << "€ 3280.49";
        QTest::newRow("nella descrizione, senza maiuscole")
            << "verona"
            << "Tutti" << tutto << ""
            << "" << QStringList{"2026/0005", "2026/0003", "2026/0001"} << "€ 1579.99";
        // The search also matches the quote number, so "2025/" keeps only the Genova quote.
        QTest::newRow("nel numero") << "2025/"
                                    << "Tutti" << tutto << ""
                                    << "" << QStringList{"2025/0001"} << "€ 50.00";
        // The uppercase ÀLFA must match the stored Àlfa, so the search ignores case for accented
        // letters too: 1200.5 + 999.99 = 2200.49.
        QTest::newRow("nel cliente, con l'accento")
            << "ÀLFA"
            << "Tutti" << tutto << ""
            << "" << QStringList{"2026/0004", "2026/0001"} << "€ 2200.49";
        QTest::newRow("per stato")
            << ""
            << "Bozza" << tutto << ""
            << "" << QStringList{"2026/0005", "2026/0006", "2026/0001", "2025/0001"} << "€ 1699.99";
        QTest::newRow("questo mese") << ""
                                     << "Tutti"
                                     << "Questo mese"
                                     << ""
                                     << "" << QStringList{"2026/0005"} << "€ 500.00";
        // The fixed day puts the start of the three months on 16 September, so the 16 September
        // 08:00 quote is kept and the one from the day before is dropped.
        QTest::newRow("ultimi 3 mesi, dal 16 settembre")
            << ""
            << "Tutti"
            << "Ultimi 3 mesi"
            << ""
            << "" << QStringList{"2026/0005", "2026/0004", "2026/0003"} << "€ 1780.50";
        // The quote created at 2025-12-31 23:30 UTC falls on 1 January 2026 in Italian time, so it
        // counts as this year. Only 2025/0001 is left out: 3280.49 - 50 = 3230.49.
        QTest::newRow("quest'anno, dal capodanno italiano")
            << ""
            << "Tutti"
            << "Quest'anno"
            << ""
            << "" << QStringList{"2026/0005", "2026/0004", "2026/0003",
                                 "2026/0002", "2026/0006", "2026/0001"}
            << "€ 3230.49";
        // Both ends are included: the quotes created on 15 September and on 20 November are both
        // kept.
        QTest::newRow("tra due date, comprese")
            << ""
            << "Tutti"
            << "Tra due date"
            << "15/09/2026"
            << "20/11/2026" << QStringList{"2026/0004", "2026/0003", "2026/0002"} << "€ 1580.50";
        // The unfinished "3/1" in the second field is marked as wrong and is ignored, so only the
        // start date 01/12/2026 filters, which leaves 2026/0005.
        QTest::newRow("una data a metà non filtra")
            << ""
            << "Tutti"
            << "Tra due date"
            << "01/12/2026"
            << "3/1" << QStringList{"2026/0005"} << "€ 500.00";
        // All three filters apply together: of the Verona quotes, 2026/0003 is not a Bozza, so 500
        // + 999.99 = 1499.99 remains.
        QTest::newRow("tutto insieme")
            << "verona"
            << "Bozza"
            << "Quest'anno"
            << ""
            << "" << QStringList{"2026/0005", "2026/0001"} << "€ 1499.99";
        QTest::newRow("niente") << "Palermo"
                                << "Tutti" << tutto << ""
                                << "" << QStringList{} << "€ 0.00";
    }
    // Only the controls that differ from their defaults are changed, so each row also checks that
    // the defaults leave the other filters off.
    void filtriCombinati() {
        QFETCH(QString, testo);
        QFETCH(QString, stato);
        QFETCH(QString, periodo);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QStringList, numeri);
        QFETCH(QString, valore);
        Programma p;
        VistaArchivio* a = p.archivio();
        if (!testo.isEmpty()) digita(a->ricerca(), testo);
        if (stato != a->scelta_stato()->currentText()) test::scegli(a->scelta_stato(), stato);
        if (periodo != a->scelta_periodo()->currentText())
            test::scegli(a->scelta_periodo(), periodo);
        // The date fields appear only for the "Tra due date" period.
        QCOMPARE(a->dal()->isVisible(), periodo == QStringLiteral("Tra due date"));
        if (!dal.isEmpty()) digita(a->dal(), dal);
        if (!al.isEmpty()) digita(a->al(), al);
        // The "errato" property is the flag the view sets on a date it cannot read.
        QCOMPARE(a->al()->property("errato").toBool(), al == QStringLiteral("3/1"));

        QCOMPARE(p.numeri(), numeri);
        // The counter always measures against the seven quotes in the archive, whatever the filter
        // keeps.
        QCOMPARE(a->conteggio()->text(), QStringLiteral("%1 di 7").arg(numeri.size()));
        QCOMPARE(a->valore()->text(), QStringLiteral("Valore: ") + valore);
        QCOMPARE(a->nessuno()->isVisible(), numeri.isEmpty());
        if (numeri.isEmpty())
            QCOMPARE(a->nessuno()->text(),
                     QStringLiteral("Nessun preventivo corrisponde ai filtri scelti."));
        // What the filter keeps is what the list paints.
        QCOMPARE(test::schede(a).size(), numeri.size());
    }

    // Each row lists the expected numbers for one choice of sort key and direction. Descending is
    // the starting direction, so a single click on the direction button gives ascending.
    void ordine_data() {
        QTest::addColumn<QString>("per");
        QTest::addColumn<bool>("crescente");
        QTest::addColumn<QStringList>("numeri");
        const QStringList per_data{"2026/0005", "2026/0004", "2026/0003", "2026/0002",
                                   "2026/0006", "2026/0001", "2025/0001"};
        QStringList al_contrario(per_data.rbegin(), per_data.rend());
        QTest::newRow("data, dai più recenti") << "Data" << false << per_data;
        QTest::newRow("data, dai più vecchi") << "Data" << true << al_contrario;
        QTest::newRow("numero, decrescente")
            << "Numero" << false << QStringList{"2026/0006", "2026/0005", "2026/0004", "2026/0003",
                                                "2026/0002", "2026/0001", "2025/0001"};
        // Numbers sort by year and then by sequence, so 2025/0001 comes first even though it is
        // not the oldest 2026-format number.
        QTest::newRow("numero, crescente")
            << "Numero" << true << QStringList{"2025/0001", "2026/0001", "2026/0002", "2026/0003",
                                               "2026/0004", "2026/0005", "2026/0006"};
        // The accent and the case do not move a client out of the alphabet; one client's
        // quotes stay newest first.
        QTest::newRow("cliente, dalla A")
            << "Cliente" << true << QStringList{"2026/0004", "2026/0001", "2026/0005", "2026/0002",
                                                "2026/0006", "2026/0003", "2025/0001"};
        // Sorted by price from highest: 1200.5, 999.99, 500, 300, 150, 80, 50. With these data
        // this happens to match the client order.
        QTest::newRow("prezzo, dal più alto")
            << "Prezzo" << false << QStringList{"2026/0004", "2026/0001", "2026/0005", "2026/0002",
                                                "2026/0006", "2026/0003", "2025/0001"};
        QTest::newRow("prezzo, dal più basso")
            << "Prezzo" << true << QStringList{"2025/0001", "2026/0003", "2026/0006", "2026/0002",
                                               "2026/0005", "2026/0001", "2026/0004"};
    }
    // Sets the sort key from the combo box and reverses the direction with one click when
    // ascending is wanted. Then it checks that the button label matches and that the list comes
    // out in the expected order.
    void ordine() {
        QFETCH(QString, per);
        QFETCH(bool, crescente);
        QFETCH(QStringList, numeri);
        Programma p;
        VistaArchivio* a = p.archivio();
        if (per != a->scelta_ordine()->currentText()) test::scegli(a->scelta_ordine(), per);
        if (crescente) test::clicca(a->verso());
        QCOMPARE(a->verso()->text(),
                 crescente ? QStringLiteral("↑ Crescente") : QStringLiteral("↓ Decrescente"));
        QCOMPARE(p.numeri(), numeri);
        // A filter typed afterwards keeps the order.
        digita(a->ricerca(), QStringLiteral("bianchi"));
        // The expected list after the filter is the sorted list with only the Bianchi Spa quotes
        // kept, in the same relative order.
        QStringList bianchi;
        for (const QString& n : numeri)
            if (n == "2026/0005" || n == "2026/0002" || n == "2026/0006") bianchi << n;
        QCOMPARE(p.numeri(), bianchi);
    }

    // The wheel over a filter box scrolls the page and leaves the filter as it is.
    void laRotellaNonCambiaIFiltri() {
        Programma p;
        VistaArchivio* a = p.archivio();
        // Each combo box receives one wheel notch downward (an angleDelta of -120) sent straight
        // to it. Its index must stay at the first entry.
        for (QComboBox* box : {static_cast<QComboBox*>(a->scelta_stato()),
                               static_cast<QComboBox*>(a->scelta_periodo()),
                               static_cast<QComboBox*>(a->scelta_ordine())}) {
            const QPoint centro = box->rect().center();
            QWheelEvent rotella(centro, box->mapToGlobal(centro), {}, {0, -120}, Qt::NoButton,
                                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &rotella);
            QCOMPARE(box->currentIndex(), 0);
        }
        // All seven quotes still show, so no filter changed behind the scenes.
        QCOMPARE(p.numeri().size(), 7);
    }

    // "Duplica": the editor filled with the quote's job, saved as a new quote with the next
    // number; the original stays as it was.
    void duplica() {
        Programma p;
        // Row 0 in the default order is the newest quote, 2026/0005. The note and the calculation
        // data added next let the test check that the copy carries fields the archive card does
        // not show.
        const Row originale = *get_preventivo_completo(p.archivio()->modello()->id(0));
        _update(
            Tabella::preventivi, originale["id"].intero(),
            Row{{"note_cliente", "Scarico in mattinata"},
                {"dati_calcolo_json", R"({"veicolo": "", "autista": "", "km": 230.5, "ore": 3.0, )"
                                      R"("costi": {"autostrada": 42.5}})"}});
        // Duplica switches the app to the editor, so the archive view that archivio() returns is
        // gone after this.
        p.premi(0, DelegatoPreventivo::duplica);
        test::assesta();
        auto* editor = qobject_cast<VistaPreventivatore*>(p.app->vista());
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLabel*>("titoloVista")->text(),
                 QStringLiteral("Nuovo Preventivo Viaggio (copia del N. 2026/0005)"));
        QCOMPARE(editor->cliente()->currentText(), QStringLiteral("Bianchi Spa"));
        QCOMPARE(editor->descrizione()->toPlainText(), QStringLiteral("Bergamo - Verona, bancali"));
        QCOMPARE(editor->km()->text(), QStringLiteral("230.5"));
        QCOMPARE(editor->prezzo()->text(), QStringLiteral("500.0"));
        test::clicca(editor->salva());
        test::assesta();

        // Saving adds an eighth row. The copy is found by id 8, since the seven sample quotes took
        // the earlier ids.
        const auto tutti = get_preventivi_completi();
        QCOMPARE(tutti->size(), std::size_t{8});
        Row copia;
        for (const Row& r : *tutti)
            if (r["id"].intero() == 8) copia = r;
        // The copied columns are compared with a fresh read of the original, which also shows the
        // original was not changed.
        for (const char* colonna :
             {"id_cliente", "descrizione_lavoro", "note_cliente", "prezzo_finale"})
            QCOMPARE(copia[colonna], (*get_preventivo_completo(originale["id"].intero()))[colonna]);
        QCOMPARE(copia.testo("stato"), std::string("Bozza"));
        QVERIFY(copia.testo("dati_calcolo_json").find("230.5") != std::string::npos);
        // The copy gets the next 2026 number after 0006, and the original keeps 2026/0005.
        QCOMPARE(numero_preventivo(*get_preventivo_completo(8)), std::string("2026/0007"));
        QCOMPARE(numero_preventivo(*get_preventivo_completo(originale["id"].intero())),
                 std::string("2026/0005"));
    }

    // "Esporta CSV": the quotes the filter shows, in their order, as a spreadsheet reads them.
    void esportaQuelloCheSiVede() {
        Programma p;
        VistaArchivio* a = p.archivio();
        digita(a->ricerca(), QStringLiteral("verona"));
        test::scegli(a->scelta_ordine(), QStringLiteral("Prezzo"));
        // The file name is put into the fake interaction before the click, so the save dialog
        // returns it without asking. The first call recorded must be the save-file request.
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("archivio.csv"));
        p.interazione->file_scelti = {file};
        test::clicca(a->pulsante_esporta());
        QCOMPARE(p.interazione->chiamate.front().tipo, QStringLiteral("scegli_file_da_salvare"));

        // The CSV is read back with Python's csv module: utf-8-sig accepts a leading byte order
        // mark, and the separator is ';'. Each row is printed joined with '|' so it can be
        // compared as text.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv, sys\n"
                                     "with open(sys.argv[1], encoding='utf-8-sig', newline='') "
                                     "as f:\n"
                                     "    for riga in csv.reader(f, delimiter=';'):\n"
                                     "        print('|'.join(riga))\n"),
                      file});
        QVERIFY(python.waitForFinished(30000));
        // The export follows the view's filter and price order (999.99, 500, 80). It writes
        // Italian dates and decimal commas, shows 2026/0001 on its Italian date of 01/01/2026, and
        // leaves the last-send column empty because nothing has been sent.
        QCOMPARE(
            QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{"Numero|Data|Cliente|Descrizione Lavoro|Prezzo (€)|Stato|Ultimo invio",
                         "2026/0001|01/01/2026|Àlfa Trasporti|Trasporto VERONA|999,99|Bozza|",
                         "2026/0005|10/12/2026|Bianchi Spa|Bergamo - Verona, bancali|500,00|"
                         "Bozza|",
                         "2026/0003|16/09/2026|zeta logistica|Verona - Padova|80,00|"
                         "Accettato|"}));
    }

    // The card tells the last send; a click on it lists the sends.
    void lUltimoInvioSullaScheda() {
        Programma p;
        const std::int64_t id = p.archivio()->modello()->id(0);
        // The failed send two hours earlier and the successful one at 13:05 both go on quote
        // 2026/0005. The card must name only the successful one.
        const auto quando = sys_days(year(2026) / 12 / 16) + hours(13) + minutes(5);
        registra_invio({*get_preventivo_completo(id), quando - hours(2), "vecchio@ditta.it",
                        Esito{false, "Server non raggiungibile"}, "a.pdf", "%PDF-1"});
        registra_invio({*get_preventivo_completo(id), quando, "cliente@ditta.it",
                        Esito{true, "Email inviata con successo!"}, "b.pdf", "%PDF-2"});
        // Notifies the app that the quote changed, so the archive model reloads the row with its
        // new sends.
        p.app->preventivo_cambiato(id);
        VistaArchivio* a = p.archivio();
        QCOMPARE(a->modello()->ultimo_invio(0),
                 QStringLiteral("Inviato il 16/12/2026 a cliente@ditta.it"));
        // The state shown for 2026/0005, which was a Bozza, becomes Inviato once the successful
        // send is recorded.
        QCOMPARE(a->modello()->stato(0), QStringLiteral("Inviato"));
        QCOMPARE(a->modello()->ultimo_invio(1), QString());

        p.premi(1, DelegatoPreventivo::invii); // never sent: nothing opens
        QVERIFY(!a->findChild<FinestraInvii*>());
        p.premi(0, DelegatoPreventivo::invii);
        auto* finestra = a->findChild<FinestraInvii*>();
        QVERIFY(finestra);
        // The window lists both sends, the failed one included.
        QCOMPARE(finestra->tabella()->rowCount(), 2);
        finestra->close();
    }
};

CORVELLO_TEST_MAIN(TestArchivio)
#include "test_archivio.moc"
