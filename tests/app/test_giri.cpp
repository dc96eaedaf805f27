/*
 * Tests the fixed-route screens: the cards with their client, the form that presets and saves that
 * client, and the cost-analysis window with its result lines, repeated calculation, size and
 * explanation box. Every test builds a Programma, whose preparation `giri` adds two clients, one
 * stopped leased vehicle and two drivers. Tests then add routes and drive the widgets through the
 * test helpers. Results are read back from the widgets by object name, or from the database
 * through get_giri_fissi_completi. The analysis tests go through `calcola`, which picks a driver,
 * computes, and lets pending events settle before the lines are compared.
 */
#include "App.h"
#include "EditWindow.h"
#include "aiuti.h"
#include "dati/database.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"
#include "tema.h"
#include "views/AnalisiGiroWindow.h"
#include "views/VistaGiriFissi.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

using namespace corvello;

namespace {

// Two clients, a stopped leased vehicle, a driver of eight hours a day and one of none.
void giri() {
    // The insertion order fixes the ids the tests rely on: Alfa Trasporti becomes 1 and Beta
    // Logistica 2, so a route with id_cliente 99 matches neither.
    add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
    add_cliente(Row{{"ragione_sociale", "Beta Logistica"}});
    // This is the only vehicle, so the analysis window preselects it.
    add_veicolo(test::veicolo("Fermo 1").fermo().a_noleggio(1200.0).consumo(20.0));
    // With ten route hours the expected driver cost is € 200.00, which matches 38400 / 240 / 8 =
    // 20 an hour times 10. The zero-hour driver below is expected to cost € 0.00.
    add_dipendente(test::autista("Otto Ore").costo(38400.0, 240, 8.0));
    add_dipendente(test::autista("Zero Ore").costo(36000.0, 240, 0.0));
}

// vista() is null unless the routes view is the current one, and schede() and pulsante()
// dereference it without a check. Show the routes with mostra_giri_fissi first.
struct Programma : test::Programma {
    Programma() : test::Programma({.prepara = giri}) {}
    VistaGiriFissi* vista() const { return qobject_cast<VistaGiriFissi*>(app->vista()); }
    QStringList schede() const {
        QStringList testi;
        // Cards are read in the view's own order, so the comparisons also check how the view sorts
        // them.
        for (QWidget* s : vista()->schede())
            testi << s->findChild<QLabel*>(QStringLiteral("testoScheda"))->text();
        return testi;
    }
    // Returns the first button on that card whose text matches exactly, or null if none does.
    QPushButton* pulsante(int scheda, const QString& testo) const {
        for (auto* p : vista()->schede().at(scheda)->findChildren<QPushButton*>())
            if (p->text() == testo) return p;
        return nullptr;
    }
};

// The result lines as "label|amount|colour", the separator as itself.
QStringList righe(AnalisiGiroWindow* finestra) {
    QStringList testi;
    // Only direct children are scanned, so each labelled line is counted once. Any other widget,
    // such as the info button or the note, is skipped. The list is empty when no result has been
    // built.
    for (QWidget* w :
         finestra->risultati()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->objectName() == QStringLiteral("separatore")) {
            testi << static_cast<QLabel*>(w)->text();
            continue;
        }
        if (w->objectName() != QStringLiteral("rigaRisultato")) continue;
        auto* importo = w->findChild<QLabel*>(QStringLiteral("importoRisultato"));
        // The theme's text colour is left out: the table names only the highlighted ones.
        const QString colore = test::colore_del_testo(importo);
        // Each line comes out as "Costi Accessori|€ 25.00|", with a trailing empty field when the
        // amount uses the normal text colour.
        testi << QStringLiteral("%1|%2|%3")
                     .arg(w->findChild<QLabel*>(QStringLiteral("etichettaRisultato"))->text(),
                          importo->text(),
                          colore == QLatin1String(COLOR_TEXT_DARK) ? QString() : colore);
    }
    return testi;
}

// Zero kilometres keeps the variable cost at € 0.00, and the fixed ten hours give the driver cost.
// The id is 1, so the route stored in laNotaEleSpiegazioni gets a known id.
Row giro(double prezzo) {
    return Row{{"id", 1},
               {"nome_giro", "Nord"},
               {"km_totali", 0.0},
               {"ore_stimate", 10.0},
               {"costi_accessori", 25.0},
               {"prezzo_cliente", prezzo}};
}

AnalisiGiroWindow* calcola(const Programma& p, const Row& g, const QString& autista) {
    // The window is built directly, not from a card, so no routes view needs to be shown first.
    auto* finestra = new AnalisiGiroWindow(p.app.get(), *p.interazione, g);
    test::scrivi(finestra->scelta_autista(), autista);
    finestra->calcola_costi();
    test::smaltisci();
    return finestra;
}

} // namespace

class TestGiri : public QObject {
    Q_OBJECT
private slots:
    void laListaEIlCliente() {
        // The four routes cover a known client, the other known client, no client and an unknown
        // id.
        Programma p;
        add_giro_fisso(Row{{"nome_giro", "Sud"}, {"id_cliente", 2}});
        add_giro_fisso(Row{{"nome_giro", "Nord"}, {"id_cliente", 1}});
        add_giro_fisso(Row{{"nome_giro", "Est"}});
        add_giro_fisso(Row{{"nome_giro", "Ovest"}, {"id_cliente", 99}});
        p.app->mostra_giri_fissi();
        // The cards are expected in name order, and both the missing and the unknown client show
        // as "N/A".
        QCOMPARE(p.schede(), (QStringList{"Est -> N/A", "Nord -> Alfa Trasporti", "Ovest -> N/A",
                                          "Sud -> Beta Logistica"}));

        // Each opening presets the client, also a second one from the same card.
        for (int volta = 0; volta < 2; ++volta) {
            // Card 1 is "Nord" after the sort, whose client is Alfa Trasporti.
            QTest::mouseClick(p.pulsante(1, QStringLiteral("Modifica")), Qt::LeftButton);
            auto* modulo = test::finestra_aperta<EditWindow>();
            QCOMPARE(modulo->windowTitle(), QStringLiteral("Modifica Giro Fisso"));
            QCOMPARE(qobject_cast<QComboBox*>(modulo->entry("nome_cliente_combo"))->currentText(),
                     QStringLiteral("Alfa Trasporti"));
            modulo->close();
            // Lets the close be processed before the second pass looks for an open form again.
            test::smaltisci();
        }
    }

    // A name with markup is shown as typed: the card's label takes the room of every character
    // of it, tags included, and the analysis window's title shows it the same way.
    void unNomeConMarcatoriSiMostraComE() {
        Programma p;
        const QString nome = QStringLiteral("Contratto <b>Nord</b>");
        add_giro_fisso(Row{{"nome_giro", nome.toStdString()}});
        p.app->mostra_giri_fissi();
        auto* etichetta =
            p.vista()->schede().at(0)->findChild<QLabel*>(QStringLiteral("testoScheda"));
        // Width is checked against the plain characters, tags included. A label that rendered the
        // markup as rich text would measure narrower and fail.
        QVERIFY(etichetta->sizeHint().width() >=
                etichetta->fontMetrics().horizontalAdvance(nome + QStringLiteral(" -> N/A")));
        QTest::mouseClick(p.pulsante(0, QStringLiteral("Analizza Costi")), Qt::LeftButton);
        auto* analisi = test::finestra_aperta<AnalisiGiroWindow>();
        auto* titolo = analisi->findChild<QLabel*>(QStringLiteral("titoloAnalisi"));
        QVERIFY(titolo->sizeHint().width() >= titolo->fontMetrics().horizontalAdvance(
                                                  QStringLiteral("Analisi Costi per ") + nome));
        analisi->close();
    }

    // A typed name that names no client saves a null client, without a message; a known one
    // its id.
    void ilClienteSalvato_data() {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("scheda");
        QTest::newRow("nessuno") << "Gamma"
                                 << "Giro Uno -> N/A";
        QTest::newRow("noto") << "Beta Logistica"
                              << "Giro Uno -> Beta Logistica";
    }
    void ilClienteSalvato() {
        QFETCH(QString, cliente);
        QFETCH(QString, scheda);
        Programma p;
        p.app->mostra_giri_fissi();
        QTest::mouseClick(p.vista()->pulsante_nuovo(), Qt::LeftButton);
        auto* modulo = test::finestra_aperta<EditWindow>();
        QCOMPARE(modulo->windowTitle(), QStringLiteral("Nuovo Giro Fisso"));
        // A new record offers no delete button.
        QVERIFY(!modulo->pulsante_elimina());
        test::scrivi(modulo->entry("nome_giro"), QStringLiteral("Giro Uno"));
        test::scrivi(modulo->entry("nome_cliente_combo"), cliente);
        // A comma decimal is expected to be stored as 120.5.
        test::scrivi(modulo->entry("km_totali"), QStringLiteral("120,5"));
        modulo->update_data();
        test::smaltisci();
        // No message box is raised, not even for a client name that matches no record.
        QVERIFY(p.interazione->chiamate.empty());
        QCOMPARE(p.schede(), QStringList{scheda});
        const Row salvato = get_giri_fissi_completi()->front();
        QCOMPARE(salvato["km_totali"], Value(120.5));
        QCOMPARE(salvato["id_cliente"].e_nullo(), cliente == QStringLiteral("Gamma"));
    }

    void lAnalisi_data() {
        QTest::addColumn<QString>("autista");
        QTest::addColumn<double>("prezzo");
        QTest::addColumn<QStringList>("attese");
        // Both rows are the same in every case. Km cost is zero because giro() has no kilometres.
        const QStringList fisse = {"Costo Variabile (Km)|€ 0.00|",
                                   "Costo Fisso Veicolo (Quota)|€ 60.00|"};
        // Ten hours against a day of eight: one whole day of fixed costs, every hour paid.
        QTest::newRow("oltre la giornata")
            << "Otto Ore" << 1234.5
            << fisse + QStringList{"Costo Autista|€ 200.00|",
                                   "Costo Struttura (Quota)|€ 0.00|",
                                   "Costi Accessori|€ 25.00|",
                                   "----------------------------------------",
                                   "COSTO TOTALE VIAGGIO|€ 285.00|#E53935",
                                   "PREZZO AL CLIENTE|€ 1,234.50|#2E7D32",
                                   "UTILE STIMATO|€ 949.50|#43A047"};
        // Total 0 + 60 + 0 + 0 + 25 = 85.00 against a price of 85.00. A profit of exactly zero
        // still takes the green, not the loss red.
        QTest::newRow("zero ore, utile zero")
            << "Zero Ore" << 85.0
            << fisse + QStringList{"Costo Autista|€ 0.00|",
                                   "Costo Struttura (Quota)|€ 0.00|",
                                   "Costi Accessori|€ 25.00|",
                                   "----------------------------------------",
                                   "COSTO TOTALE VIAGGIO|€ 85.00|#E53935",
                                   "PREZZO AL CLIENTE|€ 85.00|#2E7D32",
                                   "UTILE STIMATO|€ 0.00|#43A047"};
        // 284.99 − 285.00 = −0.01: a single cent below cost turns the profit line #FF0000.
        QTest::newRow("un centesimo in perdita")
            << "Otto Ore" << 284.99
            << fisse + QStringList{"Costo Autista|€ 200.00|",
                                   "Costo Struttura (Quota)|€ 0.00|",
                                   "Costi Accessori|€ 25.00|",
                                   "----------------------------------------",
                                   "COSTO TOTALE VIAGGIO|€ 285.00|#E53935",
                                   "PREZZO AL CLIENTE|€ 284.99|#2E7D32",
                                   "UTILE STIMATO|€ -0.01|#FF0000"};
    }
    void lAnalisi() {
        QFETCH(QString, autista);
        QFETCH(double, prezzo);
        QFETCH(QStringList, attese);
        Programma p;
        AnalisiGiroWindow* finestra = calcola(p, giro(prezzo), autista);
        QCOMPARE(finestra->windowTitle(), QStringLiteral("Analisi Costi: Nord"));
        QVERIFY(finestra->isModal());
        // Only the stopped vehicle exists, and it is still offered.
        QCOMPARE(finestra->scelta_veicolo()->currentText(), QStringLiteral("Fermo 1"));
        QCOMPARE(righe(finestra), attese);
        // Again: one result, not two.
        finestra->calcola_costi();
        test::smaltisci();
        QCOMPARE(righe(finestra), attese);
        // The only button in the results area is the info button, so a second build would show up
        // as two.
        QCOMPARE(finestra->risultati()->findChildren<QPushButton*>().size(), qsizetype{1});
        finestra->close();
    }

    // However many times "Calcola" is pressed, one result in the same place: the totals never
    // move down out of the window.
    void calcolaPiuVolteUnSoloRisultato() {
        Programma p;
        auto* finestra = new AnalisiGiroWindow(p.app.get(), *p.interazione, giro(400.0));
        QVERIFY(QTest::qWaitForWindowExposed(finestra));
        test::scrivi(finestra->scelta_autista(), QStringLiteral("Otto Ore"));
        // Returns the bottom-left corner of the profit amount in window coordinates, or (-1, -1)
        // when no profit line exists. That point lies outside the window's rect.
        auto posizione_utile = [finestra] {
            test::smaltisci();
            for (auto* importo :
                 finestra->risultati()->findChildren<QLabel*>(QStringLiteral("importoRisultato")))
                if (importo->parentWidget()
                        ->findChild<QLabel*>(QStringLiteral("etichettaRisultato"))
                        ->text() == QStringLiteral("UTILE STIMATO"))
                    return importo->mapTo(finestra, QPoint(0, importo->height()));
            return QPoint(-1, -1);
        };
        QTest::mouseClick(finestra->pulsante_calcola(), Qt::LeftButton);
        // The item count after the first click is the reference for the nineteen further clicks.
        const int voci = finestra->risultati()->layout()->count();
        const QStringList prima = righe(finestra);
        const QPoint utile = posizione_utile();
        QVERIFY(finestra->rect().contains(utile));
        // Starts at 1 because the first click was already made above.
        for (int volta = 1; volta < 20; ++volta)
            QTest::mouseClick(finestra->pulsante_calcola(), Qt::LeftButton);
        QCOMPARE(finestra->risultati()->layout()->count(), voci);
        test::smaltisci();
        QCOMPARE(righe(finestra), prima);
        // The same position after the repeats shows the old result was replaced, not pushed down
        // by a new one.
        QCOMPARE(posizione_utile(), utile);
        finestra->close();
    }

    // Never larger than the screen it opens on.
    void laFinestraStaNelloSchermo() {
        Programma p;
        auto* finestra = new AnalisiGiroWindow(p.app.get(), *p.interazione, giro(400.0));
        QVERIFY(QTest::qWaitForWindowExposed(finestra));
        // The frame geometry includes the window decorations, so the whole window, frame and all,
        // must fit the available area.
        QVERIFY(finestra->screen()->availableGeometry().contains(finestra->frameGeometry()));
        finestra->close();
    }

    void laNotaEleSpiegazioni() {
        Programma p;
        // Stored as route id 1, the first card, so the window opens from the view as a user would.
        add_giro_fisso(giro(400.0));
        p.app->mostra_giri_fissi();
        QTest::mouseClick(p.pulsante(0, QStringLiteral("Analizza Costi")), Qt::LeftButton);
        auto* finestra = test::finestra_aperta<AnalisiGiroWindow>();
        QVERIFY(finestra);
        finestra->calcola_costi();
        auto* nota = finestra->risultati()->findChild<QLabel*>(QStringLiteral("notaRisultato"));
        QCOMPARE(nota->text(), QStringLiteral("(Gasolio + Gomme + Manutenzione)"));
        auto* info = finestra->risultati()->findChild<QPushButton*>();
        QCOMPARE(info->text(), QStringLiteral("? Info Calcoli"));
        QTest::mouseClick(info, Qt::LeftButton);
        // The last recorded call is the box opened by the info button.
        const test::Chiamata& box = p.interazione->chiamate.back();
        QCOMPARE(box.titolo, QStringLiteral("Dettaglio Calcoli"));
        QVERIFY(box.testo.startsWith(QStringLiteral("SPIEGAZIONE CALCOLI:\n\n1. Costo Variabile")));
        QVERIFY(box.testo.endsWith(QStringLiteral("moltiplicato per le ore del viaggio.")));

        // No valid driver: the error and an empty area.
        test::scrivi(finestra->scelta_autista(), QStringLiteral("Nessuno"));
        finestra->calcola_costi();
        test::smaltisci();
        QCOMPARE(p.interazione->chiamate.back().testo,
                 QStringLiteral("Seleziona un veicolo e un autista validi."));
        // After the error the results area holds no lines at all, not the previous result.
        QVERIFY(righe(finestra).isEmpty());
        finestra->close();
    }
};

CORVELLO_TEST_MAIN(TestGiri)
#include "test_giri.moc"
