/*
 * Drives the maintenance-expense window for one vehicle through Qt Test. Each test builds a Prova,
 * which creates a fresh database with a single vehicle and then opens FinestraManutenzioni on that
 * vehicle. An InterazioneFinta is handed to the window, and its chiamate list records every dialog
 * the window requests. Expenses go in through the four input fields and the add button. Results
 * are read back three ways: the rows' label texts, the stored rows from get_manutenzioni_veicolo,
 * and the recorded dialogs. apri must run before aggiungi, righe or campi, because they all
 * dereference finestra.
 */
#include "FinestraManutenzioni.h"
#include "InterazioneFinta.h"
#include "aiuti.h"
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "principale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace corvello;

namespace {

struct Prova {
    // Declared first, so it is built before the constructor body creates the database and is
    // destroyed after every other member.
    test::CartellaTemporanea cartella;
    test::InterazioneFinta interazione;
    // Owner of the window. It is declared after interazione, so it is destroyed before the
    // interaction object the window was given.
    QWidget proprietario;
    FinestraManutenzioni* finestra = nullptr;
    // Id of the only vehicle; the stored expenses are looked up by it.
    std::int64_t id_veicolo = 0;

    Prova() {
        setup_database();
        // AB123CD is the name the window title must show, as siApreVuota checks.
        id_veicolo = *add_veicolo(Row{{"nome_profilo", "AB123CD"}, {"stato", "Produttivo"}});
    }
    void apri() {
        // The register holds only the vehicle added in the constructor, so at(0) is that vehicle.
        finestra = new FinestraManutenzioni(&proprietario, interazione, get_all_veicoli()->at(0));
    }
    void aggiungi(const QString& data, const QString& descrizione, const QString& km,
                  const QString& costo) {
        // All four fields are set before a single click on the add button, so each call is one
        // attempt with one validation result.
        test::scrivi(finestra->campo_data(), data);
        test::scrivi(finestra->campo_descrizione(), descrizione);
        test::scrivi(finestra->campo_km(), km);
        test::scrivi(finestra->campo_costo(), costo);
        QTest::mouseClick(finestra->pulsante_aggiungi(), Qt::LeftButton);
    }
    // Each row's two labels, "{testo} / {costo}".
    QStringList righe() const {
        QStringList testi;
        // Relies on each row's first two QLabel children being its text and its cost, in the order
        // findChildren returns them.
        for (QWidget* riga : finestra->righe()) {
            const auto etichette = riga->findChildren<QLabel*>();
            testi << etichette.at(0)->text() + " / " + etichette.at(1)->text();
        }
        return testi;
    }
    QStringList campi() const {
        // Current texts in date, description, km, cost order. They are emptied after a saved
        // expense and kept as typed after a refused one.
        return {finestra->campo_data()->text(), finestra->campo_descrizione()->text(),
                finestra->campo_km()->text(), finestra->campo_costo()->text()};
    }
};

} // namespace

class TestManutenzioni : public QObject {
    Q_OBJECT
private slots:
    void siApreVuota() {
        Prova p;
        p.apri();
        QCOMPARE(p.finestra->windowTitle(), QStringLiteral("Manutenzioni: AB123CD"));
        QCOMPARE(p.finestra->size(), QSize(700, 500));
        QCOMPARE(p.finestra->windowModality(), Qt::ApplicationModal);
        QCOMPARE(p.finestra->campo_data()->placeholderText(), QStringLiteral("DD/MM/YYYY"));
        QCOMPARE(p.finestra->campo_costo()->placeholderText(), QStringLiteral("€ Costo"));
        QVERIFY(p.righe().isEmpty());
    }

    void unaSpesaConVirgolaEKmVuoti() {
        Prova p;
        p.apri();
        // The empty km is stored as 0.0 and shown "0.0 km". The comma cost "350,5" is read as
        // 350.5 and shown with two decimals, "€ 350.50". The date is kept exactly as typed, not
        // padded to 05/03/2024, and the empty description leaves two spaces between the
        // separators.
        p.aggiungi("5/3/2024", "", "", "350,5");
        const Rows spese = *get_manutenzioni_veicolo(p.id_veicolo);
        QCOMPARE(spese.size(), std::size_t{1});
        QCOMPARE(spese[0]["data"], Value("5/3/2024"));
        QCOMPARE(spese[0]["descrizione"], Value(""));
        QCOMPARE(spese[0]["km_al_momento"], Value(0.0));
        QCOMPARE(spese[0]["costo"], Value(350.5));
        QCOMPARE(spese[0]["id_veicolo"], Value(p.id_veicolo));
        QCOMPARE(p.righe(), QStringList{"5/3/2024 |  | 0.0 km / € 350.50"});
        QCOMPARE(p.campi(), (QStringList{"", "", "", ""}));
        // A saved expense raises no dialog at all.
        QVERIFY(p.interazione.chiamate.empty());
    }

    void numeriEDate_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("errore"); // "titolo | testo", or the row shown
        // One dot followed by exactly three digits could mean thousands or decimals, so "120.000"
        // is refused with a hint. "1.120.000" below has two such groups and is read as 1120000.
        QTest::newRow("km col punto") << "05/03/2024"
                                      << "120.000"
                                      << ""
                                      << "Errore | Il numero \"120.000\" nel campo 'Km' si può "
                                         "leggere in due modi: per le migliaia scrivi 120000, per "
                                         "i decimali usa la virgola (120,000).";
        QTest::newRow("km raggruppati") << "05/03/2024"
                                        << "1.120.000"
                                        << ""
                                        << "05/03/2024 | Tagliando | 1120000.0 km / € 0.00";
        QTest::newRow("km con virgola") << "05/03/2024"
                                        << "120,5"
                                        << ""
                                        << "05/03/2024 | Tagliando | 120.5 km / € 0.00";
        // A dot before a comma marks thousands: "1.200,50" gives 1200.50, the same value as
        // "1200,50" further down.
        QTest::newRow("costo a migliaia") << "05/03/2024"
                                          << ""
                                          << "1.200,50"
                                          << "05/03/2024 | Tagliando | 0.0 km / € 1200.50";
        // A trailing word makes the cost unreadable; this gives the general message under the
        // plain title "Errore", not the two-readings hint.
        QTest::newRow("costo non valido") << "05/03/2024"
                                          << ""
                                          << "12,50 euro"
                                          << "Errore | Controlla i numeri inseriti";
        QTest::newRow("costo grande") << "05/03/2024"
                                      << ""
                                      << "1200,50"
                                      << "05/03/2024 | Tagliando | 0.0 km / € 1200.50";
        // An empty date is refused here with the same message as a malformed one.
        QTest::newRow("data vuota") << ""
                                    << "1"
                                    << "1"
                                    << "Errore Data | Formato data non valido.";
        // 31/04 has the right shape but does not exist, so the calendar is checked, not only the
        // pattern.
        QTest::newRow("data errata") << "31/04/2024"
                                     << "1"
                                     << "1"
                                     << "Errore Data | Formato data non valido.";
        // Date and numbers are all bad, yet only the date error appears. The date is therefore
        // checked first, and the attempt stops at the first failure.
        QTest::newRow("data prima dei numeri") << "2024-03-05"
                                               << "x"
                                               << "x"
                                               << "Errore Data | Formato data non valido.";
    }
    void numeriEDate() {
        QFETCH(QString, data);
        QFETCH(QString, km);
        QFETCH(QString, costo);
        QFETCH(QString, errore);
        Prova p;
        p.apri();
        p.aggiungi(data, "Tagliando", km, costo);
        // No dialog means the expense was accepted, and errore then holds the single row expected
        // on screen.
        if (p.interazione.chiamate.empty()) {
            QCOMPARE(p.righe(), QStringList{errore});
            return;
        }
        const auto& c = p.interazione.chiamate.at(0);
        QCOMPARE(c.tipo, QStringLiteral("errore"));
        QCOMPARE(c.titolo + " | " + c.testo, errore);
        // After a refusal nothing is stored, and the fields keep what was typed so the user can
        // correct it.
        QVERIFY(get_manutenzioni_veicolo(p.id_veicolo)->empty());
        QCOMPARE(p.campi(), (QStringList{data, "Tagliando", km, costo}));
    }

    void dalGiornoPiuRecente() {
        Prova p;
        p.apri();
        // Entered out of order, the rows come back newest first by real date. Compared as plain
        // text, "31/12/2023" would sort above "05/03/2024".
        p.aggiungi("05/03/2024", "Freni", "1000", "10");
        p.aggiungi("20/01/2023", "Gomme", "900", "20");
        p.aggiungi("31/12/2023", "Olio", "950", "30");
        QCOMPARE(p.righe(), (QStringList{"05/03/2024 | Freni | 1000.0 km / € 10.00",
                                         "31/12/2023 | Olio | 950.0 km / € 30.00",
                                         "20/01/2023 | Gomme | 900.0 km / € 20.00"}));
    }

    // A description longer than the row is cut at a whole character and shows whole as the
    // tooltip; one that fits has none.
    void unaDescrizioneLungaSiLeggeNelSuggerimento() {
        Prova p;
        p.apri();
        const QString lunga = QStringLiteral("Sostituzione frizione, volano bimassa e cuscinetto "
                                             "reggispinta con revisione del cambio e prova su "
                                             "strada; ricambi originali con garanzia 24 mesi");
        p.aggiungi("05/03/2024", lunga, "1000", "10");
        p.aggiungi("04/03/2024", "Olio", "900", "20");
        // Lets the layout give the labels their widths, which decide where the description is cut.
        QCoreApplication::processEvents(); // the rows laid out
        const auto righe = p.finestra->righe();
        auto* tagliata = righe.at(0)->findChild<QLabel*>(QStringLiteral("testoSpesa"));
        QVERIFY(tagliata->text().endsWith(QStringLiteral("…")));
        // The label is narrower than the full text would need, so the cut comes from the available
        // width.
        QVERIFY(tagliata->width() < tagliata->fontMetrics().horizontalAdvance(lunga));
        // The tooltip holds date, full description and km, without the cost.
        QCOMPARE(tagliata->toolTip(), "05/03/2024 | " + lunga + " | 1000.0 km");
        auto* intera = righe.at(1)->findChild<QLabel*>(QStringLiteral("testoSpesa"));
        QCOMPARE(intera->text(), QStringLiteral("04/03/2024 | Olio | 900.0 km"));
        QVERIFY(intera->toolTip().isEmpty());
        // The cost and the delete button stay inside the row.
        for (QWidget* riga : righe)
            for (auto* w : {static_cast<QWidget*>(riga->findChild<QLabel*>("costoSpesa")),
                            static_cast<QWidget*>(riga->findChild<QPushButton*>("eliminaSpesa"))})
                QVERIFY(riga->rect().contains(QRect(w->pos(), w->size())));
    }

    void laXEliminaSubito() {
        Prova p;
        p.apri();
        p.aggiungi("05/03/2024", "Freni", "", "10");
        // Rows come newest first, so row 0 is 06/03/2024 Olio. Its push button deletes at once
        // with no confirmation, leaving only Freni on screen and in the database.
        p.aggiungi("06/03/2024", "Olio", "", "20");
        QWidget* prima = p.finestra->righe().at(0);
        QTest::mouseClick(prima->findChild<QPushButton*>(), Qt::LeftButton);
        QCOMPARE(p.righe(), QStringList{"05/03/2024 | Freni | 0.0 km / € 10.00"});
        QCOMPARE(get_manutenzioni_veicolo(p.id_veicolo)->size(), std::size_t{1});
        QVERIFY(p.interazione.chiamate.empty());
    }

    void unaScritturaRifiutataSiDice() {
        Prova p;
        p.apri();
        p.aggiungi("05/03/2024", "Freni", "", "10");
        // Dropping the table under the open window makes the next write fail inside the database
        // engine.
        _execute_query("DROP TABLE manutenzioni_reali");
        QWidget* riga = p.finestra->righe().at(0);
        // The delete is refused, and one error dialog is recorded.
        QTest::mouseClick(riga->findChild<QPushButton*>(), Qt::LeftButton);
        QCOMPARE(p.interazione.chiamate.at(0).titolo, QStringLiteral("Errore"));
        QVERIFY(p.interazione.chiamate.at(0).testo.startsWith("La spesa non è stata eliminata"));

        // The add fails as well, adding a second dialog; the fields keep their texts because
        // nothing was saved.
        p.aggiungi("06/03/2024", "Olio", "", "20");
        QCOMPARE(p.interazione.chiamate.size(), std::size_t{2});
        // Insert and delete alike end with the engine's own reason.
        for (const auto& c : p.interazione.chiamate)
            QVERIFY2(c.testo.endsWith("(no such table: manutenzioni_reali)"), qPrintable(c.testo));
        QVERIFY(p.interazione.chiamate.at(1).testo.startsWith("La spesa non è stata salvata"));
        QCOMPARE(p.campi(), (QStringList{"06/03/2024", "Olio", "", "20"}));
    }
};

// The moc output included below gives this Q_OBJECT class, defined in a .cpp file, the meta-object
// that lets Qt Test find and run its private slots.
CORVELLO_TEST_MAIN(TestManutenzioni)
#include "test_manutenzioni.moc"
