/*
 * Checks the balance dashboard: its three total cards and their colours, pie and bar data in
 * monthly and annual mode, deadline and uncosted-route warnings, edge alignment, value-axis
 * labels, and printing to PDF and opening it. Programma fixes the clock at noon on 1 March 2025
 * and keeps the window hidden unless a test shows it. Its optional prepara fills the database,
 * whose data the dashboard already shows when first read. Helpers read back what is drawn: axis
 * texts from the graphics scenes, the first dark pixel column of a rendered label, and a tooltip
 * raised by a help event.
 */
#include "App.h"
#include "aiuti.h"
#include "dati/database.h"
#include "esempi.h"
#include "pdf_letto.h"
#include "principale.h"
#include "programma.h"
#include "tema.h"
#include "views/VistaDashboard.h"

#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace corvello;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// 1 March 2025, noon.
IstanteLocale primo_marzo() {
    return sys_days{year{2025} / March / 1} + hours{12};
}

// On the first of March, the window not shown.
struct Programma : test::Programma {
    explicit Programma(std::function<void()> prepara = {})
        : test::Programma({.prepara = std::move(prepara),
                           .orologio = primo_marzo,
                           .finestra = test::Avvio::Finestra::nascosta}) {}
    VistaDashboard* dashboard() const { return qobject_cast<VistaDashboard*>(app->vista()); }
    QStringList carte() const {
        // Costs, revenues and result, in that order.
        return {dashboard()->valore_costi()->text(), dashboard()->valore_ricavi()->text(),
                dashboard()->valore_risultato()->text()};
    }
    QStringList torta() const {
        QStringList fette;
        for (const FettaTorta& f : dashboard()->grafici().torta.fette)
            fette << QStringLiteral("%1 %2 %3").arg(f.etichetta, f.colore.name(), f.percentuale);
        return fette;
    }
};

// Fills the worked example used below, whose monthly figures are 5,770 of costs and 3,600 of
// revenues.
const auto esempio = test::scrivi_bilancio_di_esempio;

// The texts the charts show that end with the euro sign, bottom to top: the value axis.
QStringList etichette_asse(VistaDashboard* d) {
    std::vector<std::pair<qreal, QString>> etichette;
    for (QGraphicsView* vista : d->findChildren<QGraphicsView*>())
        for (QGraphicsItem* voce : vista->scene()->items())
            if (auto* testo = qgraphicsitem_cast<QGraphicsTextItem*>(voce);
                testo && testo->isVisible() && testo->toPlainText().endsWith(QStringLiteral("€")))
                etichette.emplace_back(-testo->sceneBoundingRect().center().y(),
                                       testo->toPlainText());
    std::sort(etichette.begin(), etichette.end());
    QStringList testi;
    for (const auto& [altezza, testo] : etichette)
        testi << testo;
    return testi;
}

// The leftmost column of `immagine` with a dark pixel, -1 when there is none.
int prima_colonna_scura(const QImage& immagine) {
    // Scanning column by column makes the first hit the leftmost; grey below 128 counts as dark.
    for (int x = 0; x < immagine.width(); ++x)
        for (int y = 0; y < immagine.height(); ++y)
            if (qGray(immagine.pixel(x, y)) < 128) return x;
    return -1;
}

// Asks `elenco` for the tooltip of its row `riga` as the pointer resting on it does.
QString suggerimento(QListView* elenco, int riga) {
    const QPoint punto = elenco->visualRect(elenco->model()->index(riga, 0)).center();
    // A ToolTip help event sent to the viewport at the row's centre takes the same path as a
    // resting pointer; an empty string means no tooltip was shown.
    QHelpEvent evento(QEvent::ToolTip, punto, elenco->viewport()->mapToGlobal(punto));
    QApplication::sendEvent(elenco->viewport(), &evento);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

bool in_colore(QLabel* etichetta, const char* colore) {
    return test::disegnato_in(etichetta, QColor(colore));
}

} // namespace

class TestDashboard : public QObject {
    Q_OBJECT
private slots:
    void unDatabaseNuovo() {
        Programma p;
        VistaDashboard* d = p.dashboard();
        QVERIFY(d);
        // With no deadline there is no warnings widget at all.
        QVERIFY(!d->avvisi());
        // The header is the first element.
        auto* titolo = d->findChild<QLabel*>(QStringLiteral("titoloVista"));
        QCOMPARE(titolo->text(), QStringLiteral("Bilancio & Statistiche"));
        // The title is the first widget of the view's first nested layout.
        QCOMPARE(d->layout()->itemAt(0)->layout()->itemAt(0)->widget(), titolo);
        QCOMPARE(d->view_mode(), QStringLiteral("Mensile"));
        QVERIFY(d->segmento(QStringLiteral("Mensile"))->isChecked());
        QCOMPARE(p.carte(), (QStringList{"€ 0.00", "€ 0.00", "€ 0.00"}));
        // A zero result counts as success in colour; with no slices the pie shows "Nessun Dato",
        // and the two bars are both zero.
        QVERIFY(in_colore(d->valore_risultato(), COLOR_SUCCESS));
        QVERIFY(d->grafici().torta.fette.empty());
        QCOMPARE(d->grafici().torta.titolo, QStringLiteral("Performance Mensile"));
        auto* vuoto = d->findChild<QLabel*>(QStringLiteral("nessunDato"));
        QVERIFY(vuoto);
        QCOMPARE(vuoto->text(), QStringLiteral("Nessun Dato"));
        QCOMPARE(d->grafici().barre.size(), std::size_t{2});
        QCOMPARE(d->grafici().barre[0].valore, 0.0);
        QCOMPARE(d->grafici().barre[1].valore, 0.0);
    }

    void gliAvvisiInUnaFasciaDiCentoPixel() {
        Programma p([] {
            // Twelve vehicles all due on 10 March, nine days after the clock, so every one is
            // listed.
            for (int i = 0; i < 12; ++i)
                add_veicolo(Row{{"nome_profilo", "Mezzo " + std::to_string(i)},
                                {"scadenza_bollo", "10/03/2025"}});
        });
        QWidget* avvisi = p.dashboard()->avvisi();
        QVERIFY(avvisi);
        QCOMPARE(avvisi->findChild<QLabel*>(QStringLiteral("titoloAvvisi"))->text(),
                 QStringLiteral("⚠️ SCADENZE IMMINENTI"));
        QListView* elenco = p.dashboard()->elenco_avvisi();
        // The list stays 100 pixels high however many rows it holds.
        QCOMPARE(elenco->height(), 100);
        QCOMPARE(elenco->model()->rowCount(), 12);
        QVERIFY(elenco->model()->index(0, 0).data().toString().contains(QStringLiteral("Mezzo 0")));
    }

    // Without a vehicle "Produttivo" or a driver the routes cannot be costed: the figures leave
    // them out, income included, and one line of the warnings says so, before the deadlines.
    void giriNonConteggiati_data() {
        QTest::addColumn<bool>("veicolo");
        QTest::addColumn<bool>("autista");
        QTest::addColumn<QString>("avviso");
        QTest::newRow("senza veicolo") << false << true
                                       << "Giri fissi non conteggiati nel bilancio: nessun "
                                          "veicolo Produttivo";
        QTest::newRow("senza autista")
            << true << false << "Giri fissi non conteggiati nel bilancio: nessun autista";
        QTest::newRow("senza entrambi") << false << false
                                        << "Giri fissi non conteggiati nel bilancio: nessun "
                                           "veicolo Produttivo e nessun autista";
    }
    void giriNonConteggiati() {
        QFETCH(bool, veicolo);
        QFETCH(bool, autista);
        QFETCH(QString, avviso);
        // The single vehicle is Produttivo or Fermo as the row says, and it also has a deadline so
        // a second warning follows the route line.
        Programma p([&] {
            add_veicolo(Row{{"nome_profilo", "EF456GH"},
                            {"stato", veicolo ? "Produttivo" : "Fermo"},
                            {"scadenza_bollo", "10/03/2025"}});
            if (autista)
                add_dipendente(
                    Row{{"nome_dipendente", "Autista A"}, {"costo_aziendale_annuale", 12000.0}});
            add_giro_fisso(
                Row{{"nome_giro", "Giro Nord"}, {"prezzo_cliente", 400.0}, {"giri_mensili", 4}});
        });
        QListView* elenco = p.dashboard()->elenco_avvisi();
        QVERIFY(elenco);
        QCOMPARE(elenco->model()->rowCount(), 2);
        QCOMPARE(elenco->model()->index(0, 0).data().toString(), avviso);
        QVERIFY(elenco->model()->index(1, 0).data().toString().contains(QStringLiteral("Bollo")));
        // Route income of 400 × 4 = 1,600 a month is left out, so revenue stays zero.
        QCOMPARE(p.carte().at(1), QStringLiteral("€ 0.00"));
        QCOMPARE(p.carte().at(0),
                 autista ? QStringLiteral("€ 1,000.00") : QStringLiteral("€ 0.00"));
    }

    void giriConteggiatiNessunAvviso() {
        {
            // Scoped so the first program is gone before the second starts.
            Programma p(esempio);
            QVERIFY(!p.dashboard()->avvisi());
        }
        // A vehicle with no routes and no deadline raises no warnings.
        Programma senza_giri([] { add_veicolo(Row{{"nome_profilo", "AB123CD"}}); });
        QVERIFY(!senza_giri.dashboard()->avvisi());
    }

    // Cards and charts of the worked example, in both modes: a loss, so the result is red and
    // the pie sets costs against revenues.
    void lEsempioNeiDueModi() {
        Programma p(esempio);
        VistaDashboard* d = p.dashboard();
        // 3,600 − 5,770 = −2,170, a loss; the pie is 5,770 / 9,370 = 61.6% costs and 38.4%
        // revenues.
        QCOMPARE(p.carte(), (QStringList{"€ 5,770.00", "€ 3,600.00", "€ -2,170.00"}));
        QVERIFY(in_colore(d->valore_risultato(), tavolozza::ROSSO));
        QVERIFY(in_colore(d->valore_costi(), COLOR_DANGER));
        QVERIFY(in_colore(d->valore_ricavi(), COLOR_ACCENT));
        QCOMPARE(p.torta(), (QStringList{"Costi #e74c3c 61.6%", "Ricavi #f1c40f 38.4%"}));
        QCOMPARE(d->grafici().torta.fette[0].valore, 5770.0);
        QCOMPARE(d->grafici().titolo_barre, QStringLiteral("Confronto Mensile"));
        const auto& barre = d->grafici().barre;
        QCOMPARE(barre[0].etichetta, QStringLiteral("Ricavi"));
        QCOMPARE(barre[0].colore.name(), QStringLiteral("#3498db"));
        QCOMPARE(barre[0].valore, 3600.0);
        QCOMPARE(barre[1].etichetta, QStringLiteral("Costi"));
        QCOMPARE(barre[1].colore.name(), QStringLiteral("#e74c3c"));
        QCOMPARE(barre[1].valore, 5770.0);

        // The switch reads nothing: a change in the store shows only when rebuilt.
        add_ricavo_fisso(Row{{"voce_ricavo", "Nuovo"}, {"importo_annuale", 1.0e6}});
        QTest::mouseClick(d->segmento(QStringLiteral("Annuale")), Qt::LeftButton);
        QCOMPARE(d->view_mode(), QStringLiteral("Annuale"));
        // The new revenue is missing: 5,770 × 12 = 69,240 and 3,600 × 12 = 43,200, a result of
        // −26,040.
        QCOMPARE(p.carte(), (QStringList{"€ 69,240.00", "€ 43,200.00", "€ -26,040.00"}));
        QCOMPARE(d->grafici().torta.titolo, QStringLiteral("Performance Annuale"));
        QCOMPARE(d->grafici().titolo_barre, QStringLiteral("Confronto Annuale"));
        QCOMPARE(d->grafici().barre[1].valore, 69240.0);
        test::smaltisci();
        // After the switch exactly one chart figure remains, so rebuilding replaces it.
        QCOMPARE(d->findChildren<QWidget*>(QStringLiteral("figuraGrafici")).size(), qsizetype{1});

        // Calling the update directly also checks the matching segment.
        p.app->_aggiorna_vista_bilancio(QStringLiteral("Mensile"));
        QCOMPARE(p.carte().at(0), QStringLiteral("€ 5,770.00"));
        QVERIFY(d->segmento(QStringLiteral("Mensile"))->isChecked());
    }

    void laTorta_data() {
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("ricavo");
        QTest::addColumn<QStringList>("fette");
        QTest::addColumn<QString>("colore");
        // "costo" is the yearly amount of structural cost 1 and "ricavo" of one revenue. With a
        // profit the second slice is Utile: 300 against 800 gives 37.5% costs and 500 / 800 =
        // 62.5% profit. When costs equal revenues the slices stay Costi and Ricavi at 50% each.
        QTest::newRow("pari") << 1200.0 << 1200.0
                              << QStringList{"Costi #e74c3c 50.0%", "Ricavi #f1c40f 50.0%"}
                              << COLOR_SUCCESS;
        QTest::newRow("utile senza costi")
            << 0.0 << 1200.0 << QStringList{"Costi #e74c3c 0.0%", "Utile #2ecc71 100.0%"}
            << COLOR_SUCCESS;
        QTest::newRow("utile") << 300.0 << 800.0
                               << QStringList{"Costi #e74c3c 37.5%", "Utile #2ecc71 62.5%"}
                               << COLOR_SUCCESS;
        // A negative total cannot be a pie: "Nessun Dato" instead of a wrong picture.
        QTest::newRow("ricavi negativi") << 0.0 << -1200.0 << QStringList{} << tavolozza::ROSSO;
    }
    void laTorta() {
        QFETCH(double, costo);
        QFETCH(double, ricavo);
        QFETCH(QStringList, fette);
        QFETCH(QString, colore);
        Programma p([&] {
            update_costo_strutturale(1, Row{{"costo_annuale", costo}});
            add_ricavo_fisso(Row{{"voce_ricavo", "Contratto"}, {"importo_annuale", ricavo}});
        });
        QCOMPARE(p.torta(), fette);
        // in_colore takes a C string, hence the Latin-1 conversion.
        QVERIFY(in_colore(p.dashboard()->valore_risultato(), colore.toLatin1().constData()));
        // The "nessunDato" label exists exactly when there are no slices.
        QCOMPARE(bool(p.dashboard()->findChild<QLabel*>(QStringLiteral("nessunDato"))),
                 fette.isEmpty());
    }

    // A wedge too thin for its share has the share beside its name, outside; a wide one keeps
    // it inside.
    void unaFettaSottileHaLaQuotaFuori() {
        Programma p([] {
            // 11,316 against 12,000 gives 94.3% costs and a 684 profit of 5.7%, the thin wedge.
            update_costo_strutturale(1, Row{{"costo_annuale", 11316.0}});
            add_ricavo_fisso(Row{{"voce_ricavo", "Contratto"}, {"importo_annuale", 12000.0}});
        });
        QCOMPARE(p.torta(), (QStringList{"Costi #e74c3c 94.3%", "Utile #2ecc71 5.7%"}));
        const auto& fette = p.dashboard()->grafici().torta.fette;
        QVERIFY(!fette[0].percentuale_fuori);
        QVERIFY(fette[1].percentuale_fuori);
    }

    // The value axis reads amounts as the office writes them.
    void lAsseDegliImporti_data() {
        QTest::addColumn<double>("ricavo");
        QTest::addColumn<QStringList>("etichette");
        // Monthly values set the axis: 96 million a year is 8,000,000 a month, 69,240 is 5,770
        // (axis to 6.000), −1,200 is −100, and zero still gets a 0 to 1 axis.
        QTest::newRow("milioni") << 96.0e6
                                 << QStringList{"0 €", "2.000.000 €", "4.000.000 €", "6.000.000 €",
                                                "8.000.000 €"};
        QTest::newRow("migliaia") << 69240.0 << QStringList{"0 €", "2.000 €", "4.000 €", "6.000 €"};
        QTest::newRow("negativi") << -1200.0 << QStringList{"-100 €", "-50 €", "0 €"};
        QTest::newRow("nulla") << 0.0 << QStringList{"0 €", "1 €"};
    }
    void lAsseDegliImporti() {
        QFETCH(double, ricavo);
        QFETCH(QStringList, etichette);
        Programma p([&] {
            add_ricavo_fisso(Row{{"voce_ricavo", "Contratto"}, {"importo_annuale", ricavo}});
        });
        p.app->resize(1200, 800);
        p.app->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.app.get()));
        // The charts are laid out after the window appears, so the labels are polled until they
        // match.
        QTRY_COMPARE(etichette_asse(p.dashboard()), etichette);
    }

    // Warnings, title, cards, button and charts start at one edge and end at another; the
    // button runs across the whole column.
    void unSoloMargine() {
        Programma p([] {
            // A deadline makes the warnings widget exist, so it can be measured.
            add_veicolo(Row{{"nome_profilo", "AB123CD"}, {"scadenza_bollo", "10/03/2025"}});
        });
        p.app->resize(1200, 800);
        p.app->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.app.get()));
        VistaDashboard* d = p.dashboard();
        const QList<QWidget*> carte = d->findChildren<QWidget*>(QStringLiteral("cartaTotale"));
        QCOMPARE(carte.size(), qsizetype{3});
        const QList<QWidget*> elementi = {
            d->avvisi(), d->findChild<QLabel*>(QStringLiteral("titoloVista")), carte.front(),
            d->pulsante_stampa(), d->findChild<QWidget*>(QStringLiteral("pannelloGrafici"))};
        QList<int> sinistra;
        for (QWidget* w : elementi)
            sinistra << w->mapTo(d, QPoint(0, 0)).x();
        // Every element's left edge must equal the left of the view's contents rectangle.
        QCOMPARE(sinistra, QList<int>(elementi.size(), d->contentsRect().left()));
        // The title's text too: no indent, only the first letter's own bearing.
        auto* titolo = d->findChild<QLabel*>(QStringLiteral("titoloVista"));
        const int testo = prima_colonna_scura(titolo->grab().toImage());
        // Allows up to two pixels for the first glyph's own side bearing.
        QVERIFY2(testo >= 0 && testo <= 2, std::to_string(testo).c_str());
        const QList<QWidget*> a_destra = {
            d->avvisi(), d->segmento(QStringLiteral("Annuale")), carte.back(), d->pulsante_stampa(),
            d->findChild<QWidget*>(QStringLiteral("pannelloGrafici"))};
        QList<int> destra;
        for (QWidget* w : a_destra)
            destra << w->mapTo(d, QPoint(w->width(), 0)).x();
        // QRect::right() is the last pixel column, so a widget's right edge mapped at x = width
        // lands one past it, at right() + 1.
        QCOMPARE(destra, QList<int>(a_destra.size(), d->contentsRect().right() + 1));
        QCOMPARE(d->pulsante_stampa()->width(), d->contentsRect().width());
    }

    // A warning cut to the list's width shows its whole text when the pointer rests on it; one
    // that fits needs no tooltip.
    void unAvvisoTroncatoSiLeggeNelSuggerimento() {
        // The name, with its two runs of 40 letters, is far wider than the list at a 1,000-pixel
        // window.
        const std::string lungo = "Autoarticolato " + std::string(40, 'X') +
                                  " con allestimento frigorifero e sponda idraulica " +
                                  std::string(40, 'Y');
        Programma p([&] {
            add_veicolo(Row{{"nome_profilo", "AB123CD"}, {"scadenza_bollo", "10/03/2025"}});
            add_veicolo(Row{{"nome_profilo", lungo}, {"scadenza_bollo", "11/03/2025"}});
        });
        p.app->resize(1000, 700);
        p.app->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.app.get()));
        QListView* elenco = p.dashboard()->elenco_avvisi();
        int riga_lunga = -1;
        for (int r = 0; r < elenco->model()->rowCount(); ++r)
            if (elenco->model()->index(r, 0).data().toString().contains(
                    QString::fromStdString(lungo)))
                riga_lunga = r;
        QVERIFY(riga_lunga >= 0);
        const QString intero = elenco->model()->index(riga_lunga, 0).data().toString();
        QVERIFY2(elenco->fontMetrics().horizontalAdvance(intero) > elenco->viewport()->width(),
                 qPrintable(intero));
        // With two rows, 1 − riga_lunga is the index of the other, short row.
        QCOMPARE(suggerimento(elenco, 1 - riga_lunga), QString());
        QCOMPARE(suggerimento(elenco, riga_lunga), intero);
    }

    void laStampa() {
        Programma p(esempio);
        p.app->_aggiorna_vista_bilancio(QStringLiteral("Annuale"));
        QTest::mouseClick(p.dashboard()->pulsante_stampa(), Qt::LeftButton);
        // Printing records exactly one call, the opening of the written file.
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        const test::Chiamata& apertura = p.interazione->chiamate.front();
        QCOMPARE(apertura.tipo, QStringLiteral("apri_file"));
        const QString nome =
            QString::fromStdString(fs::path(apertura.testo.toStdString()).filename().string());
        // The file is "bilancio_" plus ten digits and ".pdf", written in the working folder.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^bilancio_\\d{10}\\.pdf$")).match(nome).hasMatch(),
            qPrintable(nome));
        QVERIFY(fs::exists(nome.toStdString()));
    }

    // No viewer: the file is written all the same and one box says where, and why it was not
    // opened.
    void laStampaSenzaVisualizzatore() {
        Programma p(esempio);
        // The fake reports that opening failed, with this reason.
        p.interazione->esito_apertura = {false, "nessun visualizzatore sul desktop"};
        QTest::mouseClick(p.dashboard()->pulsante_stampa(), Qt::LeftButton);
        // First the open attempt, then one box telling where the PDF was saved.
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{2});
        const fs::path percorso = p.interazione->chiamate.at(0).testo.toStdString();
        QCOMPARE(p.interazione->chiamate.at(0).tipo, QStringLiteral("apri_file"));
        QCOMPARE(percorso.parent_path(), fs::current_path());
        const test::Chiamata& box = p.interazione->chiamate.at(1);
        QVERIFY2(test::dice_pdf_salvato(box, QStringLiteral("Errore Stampa"), percorso),
                 qPrintable(box.titolo + " | " + box.testo));
        const test::PdfLetto pdf(percorso);
        // Page 0 carries the monthly revenue label once, monthly being the default mode.
        QCOMPARE(pdf.trova(0, "Totale Ricavi Mensile:").size(), std::size_t{1});
    }

    // The desktop's opener does not wait for the viewer, so the window stays responsive while
    // it runs; a missing "open" command is told.
    void lApritoreNonAspettaIlVisualizzatore() {
        const test::CartellaTemporanea cartella;
        fs::create_directories("comandi/lento");
        fs::create_directories("comandi/nessuno");
        std::ofstream("comandi/lento/open")
            << "#!/bin/sh\necho \"$1\" > aperto\nexec sleep 5 >/dev/null 2>&1\n";
        // owner_all includes execute, so the script can run.
        fs::permissions("comandi/lento/open", fs::perms::owner_all);
        std::ofstream("prova.pdf") << "%PDF-1.4\n";
        const QByteArray path = qgetenv("PATH");
        InterazioneQt interazione;

        // PATH holds only the folder with the slow script, so apri_file finds no other "open".
        qputenv("PATH", QByteArray::fromStdString(fs::absolute("comandi/lento").string()));
        QElapsedTimer tempo;
        tempo.start();
        const Esito lento = interazione.apri_file(QStringLiteral("prova.pdf"));
        const qint64 trascorsi = tempo.elapsed();

        // This folder has no "open" command at all.
        qputenv("PATH", QByteArray::fromStdString(fs::absolute("comandi/nessuno").string()));
        const Esito mancante = interazione.apri_file(QStringLiteral("prova.pdf"));
        // PATH is restored before any check, because a failing QVERIFY returns from the slot at
        // once.
        qputenv("PATH", path);

        QVERIFY(lento.ok);
        QVERIFY2(trascorsi < 2000, qPrintable(QString::number(trascorsi)));
        // The script receives the absolute path even though a relative one was passed.
        const std::string atteso = fs::absolute("prova.pdf").string() + "\n";
        QTRY_COMPARE(test::leggi_file("aperto"), atteso);
        QVERIFY(!mancante.ok);
        const QString motivo = QString::fromStdString(mancante.testo);
        QVERIFY2(motivo.contains(QStringLiteral("\"open\"")), qPrintable(motivo));
        QVERIFY2(motivo.contains(QString::fromStdString(fs::absolute("prova.pdf").string())),
                 qPrintable(motivo));
    }

    void laStampaSenzaAzienda() {
        Programma p;
        // With the company row gone, printing must fail with one error box and leave no PDF in the
        // folder.
        _execute_query("DELETE FROM azienda_proprietaria");
        p.app->stampa_bilancio();
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        const test::Chiamata& box = p.interazione->chiamate.front();
        QCOMPARE(box.tipo, QStringLiteral("errore"));
        QCOMPARE(box.titolo, QStringLiteral("Errore Stampa"));
        QVERIFY(box.testo.startsWith(QStringLiteral("Errore:\n")));
        for (const auto& voce : fs::directory_iterator("."))
            QVERIFY(voce.path().extension() != ".pdf");
    }
};

CORVELLO_TEST_MAIN(TestDashboard)
#include "test_dashboard.moc"
