// What the user sees, on a 1280×720 laptop: the main window, every form and window within the
// screen with their buttons on it, the quote editor without sideways scrolling from 1024 px, card
// lists as wide as their view, Qt's own texts in Italian, and stored names shown as typed, never
// as markup.
#include "App.h"
#include "EditWindow.h"
#include "FinestraManutenzioni.h"
#include "come_utente.h"
#include "dati/database.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"
#include "views/AnalisiGiroWindow.h"
#include "views/DelegatoPreventivo.h"
#include "views/DelegatoScheda.h"
#include "views/ModelloArchivio.h"
#include "views/ModelloRegistro.h"
#include "views/VistaArchivio.h"
#include "views/VistaCostiRicavi.h"
#include "views/VistaGiriFissi.h"
#include "views/VistaPreventivatore.h"
#include "views/VistaRegistro.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace corvello;
using test::assesta;
using test::clicca;
using test::pulsante;

namespace {

// Each client below appends a space and its index to this name, so the sixty names differ only at
// their end.
const QString NOME_LUNGO =
    QStringLiteral("Autotrasporti e Logistica Integrata dei Fratelli Bergamaschi & Figli S.r.l.");

// Names as long as a real register holds, and expired deadlines for the dashboard's warnings.
void nomi_lunghi() {
    // Sixty clients, so the clients' card list overflows its view;
    // liste_di_schede_larghe_quanto_la_vista requires its vertical scroll bar to be visible.
    for (int i = 0; i < 60; ++i)
        add_cliente(Row{{"ragione_sociale", NOME_LUNGO.toStdString() + " " + std::to_string(i)},
                        {"email", "a@b.it"}});
    // The only vehicle. Its long profile name fills the fleet cards, and
    // moduli_e_finestre_con_i_pulsanti_sullo_schermo opens its form and maintenance window through
    // get_all_veicoli()->front().
    add_veicolo(
        test::veicolo("Bilico Scania R450 con semirimorchio centinato 13,60 m").produttivo());
    // Licence and CQC deadlines in 2020 have already passed, so the dashboard has warnings to
    // show; the first test expects riquadroAvvisi to be visible.
    add_dipendente(test::autista("Giovanni Battista Maria Bergamaschi Lombardini")
                       .con("scadenza_patente", "01/01/2020")
                       .con("scadenza_cqc", "01/02/2020"));
    // Thirty quotes, all for client 1, so the archive's list also needs its vertical scroll bar.
    // unaSolaFormaDiScheda measures the card at index 0.
    for (int i = 0; i < 30; ++i)
        add_preventivo(Row{{"id_cliente", 1},
                           {"descrizione_lavoro", "Trasporto bancali"},
                           {"prezzo_finale", 1250.5}});
}

// Each test's program starts with the long-name data from nomi_lunghi as its prepara step. It
// calls assesta() before any test reads a size or a position.
struct Programma : test::Programma {
    Programma() : test::Programma({.prepara = nomi_lunghi}) { assesta(); }
};

// The primary screen's available geometry, which excludes what the desktop reserves for itself,
// such as panels and docks.
QRect libero() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// `w` lies within the window `finestra`, and is shown.
bool dentro(QWidget* w, QWidget* finestra) {
    // mapTo gives w's top-left corner in finestra's coordinates, and the widget's size completes
    // its rectangle there. A widget that is hidden, or only partly inside the window's client
    // rect, fails the check.
    const QRect r(w->mapTo(finestra, QPoint()), w->size());
    return w->isVisible() && finestra->rect().contains(r);
}

// frameGeometry includes the window manager's decorations, so the title bar must also lie inside
// the available area. The failure message names the window's class.
void verifica_finestra_sullo_schermo(QWidget* finestra) {
    QVERIFY2(
        libero().contains(finestra->frameGeometry()),
        qPrintable(
            QStringLiteral("%1 fuori dallo schermo").arg(finestra->metaObject()->className())));
}

} // namespace

// Each private slot is one Qt Test case. Most build their own Programma, so the windows, the data
// and the saved geometry are set up afresh in each case.
class ProvaSchermo : public QObject {
    Q_OBJECT

private slots:
    // The window as it opens on a first launch, with the sample data and no size chosen by the
    // user.
    void finestra_principale_nello_schermo_la_prima_volta() {
        Programma p;
        verifica_finestra_sullo_schermo(p.app.get());
        // With its warnings shown, the dashboard still leaves room for a window manager's title
        // bar.
        QVERIFY(p.app->findChild<QWidget*>(QStringLiteral("riquadroAvvisi"))->isVisible());
        // minimumSizeHint covers only the client area, so 48 px are kept free for a title bar.
        // With an available height of 720 px, the hint may be at most 672 px.
        QVERIFY(p.app->minimumSizeHint().height() + 48 <= libero().height());
        // The dashboard's switch and its third card are on screen.
        QVERIFY(dentro(pulsante(p.app.get(), QStringLiteral("Annuale")), p.app.get()));
        // The dashboard must show exactly three cartaTotale frames; adding or removing a total
        // card changes this count.
        const auto carte = p.app->findChildren<QFrame*>(QStringLiteral("cartaTotale"));
        QCOMPARE(carte.size(), 3);
        for (QFrame* carta : carte)
            QVERIFY(dentro(carta, p.app.get()));
    }

    // Geometry set in one session must come back unchanged in the next.
    void finestra_principale_ricorda_misura_e_posto() {
        QRect lasciata;
        {
            // The inner scope destroys the first program before the second one is built.
            Programma p;
            // A rectangle that fits a 1280×720 screen: 60 + 1100 = 1160 px across and 40 + 640 =
            // 680 px down.
            p.app->setGeometry(60, 40, 1100, 640);
            assesta();
            // The geometry is read after assesta(), because the window manager may adjust the
            // requested one. The second program is compared with what was actually applied.
            lasciata = p.app->geometry();
            // close() must return true, meaning the window accepted the close and was not held
            // open.
            QVERIFY(p.app->close());
        }
        // A fresh program must restore exactly the rectangle the first one left.
        Programma di_nuovo;
        QCOMPARE(di_nuovo.app->geometry(), lasciata);
    }

    void moduli_e_finestre_con_i_pulsanti_sullo_schermo() {
        Programma p;
        // A member function of App that switches to a register view, and the text of that view's
        // "new" button.
        struct Caso {
            void (App::*vista)();
            const char* pulsante_nuovo;
        };
        // The three registers that have a "new" button. Each case switches view, opens a blank
        // form and checks that the form and its save button are on screen.
        for (const Caso& caso : {Caso{&App::mostra_clienti, "+ Nuovo Cliente"},
                                 Caso{&App::mostra_autisti, "+ Nuovo Autista"},
                                 Caso{&App::mostra_flotta, "+ Nuovo Veicolo"}}) {
            (p.app.get()->*caso.vista)();
            assesta();
            // The button is found by its visible text, so renaming the label breaks this case.
            clicca(pulsante(p.app.get(), QString::fromUtf8(caso.pulsante_nuovo)));
            // finestra_aperta returns the open EditWindow; the null check fails the case when the
            // click opened nothing.
            auto* modulo = test::finestra_aperta<EditWindow>();
            QVERIFY(modulo);
            verifica_finestra_sullo_schermo(modulo);
            QVERIFY(dentro(modulo->findChild<QPushButton*>(QStringLiteral("salva")), modulo));
            // Each form is closed and settled before the next view, so only one EditWindow is open
            // at a time.
            modulo->close();
            assesta();
        }
        // An existing vehicle: "Aggiorna" and "Elimina", and its maintenance window.
        p.app->popup_veicolo(&get_all_veicoli()->front());
        auto* modulo = test::finestra_aperta<EditWindow>();
        // In this form the buttons named "salva" and "elimina" must both lie inside the form.
        for (const char* nome : {"salva", "elimina"})
            QVERIFY(dentro(modulo->findChild<QPushButton*>(QString::fromUtf8(nome)), modulo));
        modulo->close();
        assesta();
        // The maintenance window receives the vehicle itself, not a pointer, and must also fit the
        // screen.
        p.app->popup_manutenzioni(get_all_veicoli()->front());
        auto* manutenzioni = test::finestra_aperta<FinestraManutenzioni>();
        QVERIFY(manutenzioni);
        verifica_finestra_sullo_schermo(manutenzioni);
        manutenzioni->close();
        assesta();
    }

    // 1024 px is the narrowest width the quote editor must fit without sideways scrolling; 1280 px
    // is the screen's full width.
    void preventivatore_senza_scorrimento_laterale_da_1024_pixel() {
        Programma p;
        for (const int larghezza : {1024, 1280}) {
            // The height stays at 700 px so only the width changes between the two rounds.
            p.app->resize(larghezza, 700);
            // The editor is shown again after each resize, so its layout is measured at the new
            // width.
            p.app->mostra_preventivatore();
            assesta();
            auto* vista = qobject_cast<VistaPreventivatore*>(p.app->vista());
            auto* scorrimento = vista->findChild<QScrollArea*>();
            // The failure message carries the width that failed.
            QVERIFY2(!scorrimento->horizontalScrollBar()->isVisible(),
                     qPrintable(QString::number(larghezza)));
            // The scrolled content must be no wider than the viewport, even when the scroll bar is
            // hidden.
            QVERIFY(scorrimento->widget()->width() <= scorrimento->viewport()->width());
            auto* salva = vista->findChild<QPushButton*>(QStringLiteral("salvaPreventivo"));
            // The save button's top-right corner, (width, 0) in its own coordinates, mapped into
            // the viewport. For example, a 100 px button at x 900 gives 1000, which must not
            // exceed the viewport's width.
            const int destra = salva->mapTo(scorrimento->viewport(), QPoint(salva->width(), 0)).x();
            QVERIFY(destra <= scorrimento->viewport()->width());
        }
    }

    void liste_di_schede_larghe_quanto_la_vista() {
        Programma p;
        // Checks one card list: it scrolls only vertically, and its first card spans the full
        // viewport. For example, a 1000 px viewport must give a 1000 px card.
        const auto verifica = [](QListView* lista) {
            QVERIFY(lista->verticalScrollBar()->isVisible());
            QVERIFY(!lista->horizontalScrollBar()->isVisible());
            QCOMPARE(lista->visualRect(lista->model()->index(0, 0)).width(),
                     lista->viewport()->width());
        };
        p.app->mostra_clienti();
        assesta();
        // The clients' register, with the sixty clients from nomi_lunghi.
        verifica(qobject_cast<VistaRegistro*>(p.app->vista())->lista());
        p.app->mostra_archivio();
        assesta();
        // The quotes' archive, with the thirty quotes from nomi_lunghi.
        verifica(qobject_cast<VistaArchivio*>(p.app->vista())->lista());
    }

    // Every name the user can store, written with markup: every label and box shows the tags.
    void nomiConMarcatureMostratiComeScritti() {
        const QString tag = QStringLiteral("<b>Nord</b>");
        const std::string t = tag.toStdString();
        // This case builds its own folder, database and App instead of a Programma, so only the
        // names written with markup are present.
        test::CartellaTemporanea cartella;
        setup_database();
        // The client, driver and vehicle are each the first of their kind, so the rows below can
        // refer to them by id 1.
        add_cliente(Row{{"ragione_sociale", "Cliente " + t}, {"email", "a@b.it"}});
        add_dipendente(
            Row{{"nome_dipendente", "Autista " + t}, {"scadenza_patente", "01/01/2020"}});
        add_veicolo(Row{{"nome_profilo", "Mezzo " + t},
                        {"stato", "Produttivo"},
                        {"scadenza_bollo", "01/01/2020"}});
        // Vehicle 1 is the one added just above.
        add_manutenzione(Row{{"id_veicolo", 1},
                             {"data", "01/02/2024"},
                             {"descrizione", "Freni " + t},
                             {"costo", 10.0}});
        add_ricavo_fisso(Row{{"voce_ricavo", "Ricavo " + t}, {"importo_annuale", 1000.0}});
        // Client 1 is the client whose name carries the markup.
        add_giro_fisso(Row{{"nome_giro", "Contratto " + t}, {"id_cliente", 1}});
        add_preventivo(Row{
            {"id_cliente", 1}, {"descrizione_lavoro", "Viaggio " + t}, {"prezzo_finale", 10.0}});
        update_azienda(Row{{"ragione_sociale", "Ditta " + t}});
        // The App is built and shown directly here, using a test::InterazioneFinta.
        App app(std::make_unique<test::InterazioneFinta>());
        app.show();
        assesta();

        // Counts the labels that showed the tag. The final check that it is above zero keeps the
        // case from passing when no label showed any name at all.
        int viste = 0;
        // Scans every top-level window, so open popups are included. Only visible labels whose
        // text contains the literal tag are checked. A label in Qt::AutoText would render the tag
        // as bold, so each one must be Qt::PlainText.
        const auto controlla = [&] {
            assesta();
            for (QWidget* finestra : QApplication::topLevelWidgets())
                for (QLabel* l : finestra->findChildren<QLabel*>())
                    if (l->isVisible() && l->text().contains(tag)) {
                        ++viste;
                        QVERIFY2(l->textFormat() == Qt::PlainText,
                                 qPrintable(l->objectName() + ": " + l->text()));
                    }
        };
        // Visits every view reachable from the main window's buttons and checks each in turn.
        for (const auto& [voce, bottone] : app.btns()) {
            test::vai(app, voce);
            controlla();
        }
        // The popups that show stored names are each opened, checked and closed in turn, so one
        // popup is scanned at a time.
        app.popup_cliente(&get_all_clienti()->front());
        controlla();
        test::finestra_aperta<EditWindow>()->close();
        app.popup_manutenzioni(get_all_veicoli()->front());
        controlla();
        test::finestra_aperta<FinestraManutenzioni>()->close();
        app.apri_analisi_giro(get_giri_fissi_completi()->front());
        controlla();
        test::finestra_aperta<AnalisiGiroWindow>()->close();
        assesta();
        QVERIFY(viste > 0);
    }

    // The real message boxes show their text as written too.
    void scatoleInTestoSemplice() {
        // A message containing markup, shared by all the boxes below.
        const QString testo = QStringLiteral("Esiste già un elemento con il nome \"<b>Nord</b>\".");
        // Queued before the modal call, the timer fires inside the message box's own event loop
        // and finds the box through activeModalWidget. The click on Ok ends the box's loop so
        // errore can return.
        QTimer::singleShot(0, [&] {
            auto* scatola = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(scatola);
            QCOMPARE(scatola->textFormat(), Qt::PlainText);
            QCOMPARE(scatola->text(), testo);
            QTest::mouseClick(scatola->button(QMessageBox::Ok), Qt::LeftButton);
        });
        InterazioneQt().errore(nullptr, QStringLiteral("Errore"), testo);
        QTimer::singleShot(0, [&] {
            auto* scatola = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(scatola);
            QCOMPARE(scatola->textFormat(), Qt::PlainText);
            // The Yes button must read "Sì" and No must be the default button.
            QCOMPARE(scatola->button(QMessageBox::Yes)->text(), QStringLiteral("Sì"));
            QCOMPARE(scatola->defaultButton(), scatola->button(QMessageBox::No));
            // Return presses the default button, No, so chiedi must return false.
            QTest::keyClick(scatola, Qt::Key_Return);
        });
        QVERIFY(!InterazioneQt().chiedi(nullptr, QStringLiteral("Conferma"), testo));

        // A question with choices of its own: Enter and Esc keep things as they are (the last
        // choice), a click chooses its button.
        const QStringList scelte = {QStringLiteral("Sovrascrivi"), QStringLiteral("Ricarica"),
                                    QStringLiteral("Annulla")};
        // Each entry pairs a way of answering the box with the index in scelte that scegli_tra
        // must return. Return and Esc give 2, "Annulla"; the click on "Ricarica" gives 1.
        const std::pair<std::function<void(QMessageBox*)>, int> modi[] = {
            {[](QMessageBox* s) { QTest::keyClick(s, Qt::Key_Return); }, 2},
            {[](QMessageBox* s) { QTest::keyClick(s, Qt::Key_Escape); }, 2},
            {[](QMessageBox* s) {
                 for (QAbstractButton* b : s->buttons())
                     if (b->text() == QStringLiteral("Ricarica"))
                         QTest::mouseClick(b, Qt::LeftButton);
             },
             1},
        };
        for (const auto& [risponde, atteso] : modi) {
            // The lambda captures risponde by reference; this is valid because the timer fires
            // during this same iteration's scegli_tra call.
            QTimer::singleShot(0, [&] {
                auto* scatola = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(scatola);
                QCOMPARE(scatola->textFormat(), Qt::PlainText);
                // Three buttons, one per choice.
                QCOMPARE(scatola->buttons().size(), 3);
                risponde(scatola);
            });
            QCOMPARE(InterazioneQt().scegli_tra(nullptr, QStringLiteral("Record modificato"), testo,
                                                scelte),
                     atteso);
        }
    }

    // Painted cards (registers, archive) and widget cards (routes, costs, revenues) share one
    // height and one button size, and every button's text has room inside it.
    void unaSolaFormaDiScheda() {
        Programma p;
        // nomi_lunghi adds no route and no revenue, so one of each is added here; otherwise the
        // fixed views would have no schedaFissa to measure.
        add_giro_fisso(Row{{"nome_giro", "Bergamo - Milano"}, {"id_cliente", 1}});
        add_ricavo_fisso(Row{{"voce_ricavo", "Contratto annuale"}, {"importo_annuale", 1000.0}});
        p.app->mostra_clienti();
        assesta();
        auto* registro = qobject_cast<VistaRegistro*>(p.app->vista());
        const QRect voce = registro->lista()->visualRect(registro->modello()->index(0));
        // For example, a 90 px list row gives an 84 px card.
        const int altezza_scheda = voce.height() - 6; // 3 px above and below each card
        // The painted card's buttons have the shared height DelegatoScheda::ALTEZZA_PULSANTE.
        QCOMPARE(registro->delegato()->rettangolo_pulsante(voce, 0).height(),
                 DelegatoScheda::ALTEZZA_PULSANTE);

        // A text fits when its advance, in the button font (DemiBold at PIXEL_TESTO_PULSANTE),
        // plus 12 px of padding on each side is within the width. For example, a 70 px text needs
        // at least 94 px.
        const auto ha_spazio = [](const QString& testo, int larghezza) {
            QFont f = QApplication::font();
            f.setPixelSize(DelegatoScheda::PIXEL_TESTO_PULSANTE);
            f.setWeight(QFont::DemiBold);
            return QFontMetrics(f).horizontalAdvance(testo) + 2 * 12 <= larghezza;
        };
        p.app->mostra_archivio();
        assesta();
        auto* archivio = qobject_cast<VistaArchivio*>(p.app->vista());
        const QRect preventivo = archivio->lista()->visualRect(archivio->modello()->index(0));
        // The five buttons painted on a quote card, with their labels. These buttons are painted,
        // not widgets, so the labels are measured here rather than read from a widget.
        const std::pair<DelegatoPreventivo::Pulsante, const char*> pulsanti[] = {
            {DelegatoPreventivo::modifica, "Modifica"},
            {DelegatoPreventivo::stampa_cliente, "Stampa Cliente"},
            {DelegatoPreventivo::stampa_interna, "Stampa Interna"},
            {DelegatoPreventivo::email, "Email"},
            {DelegatoPreventivo::elimina, "Elimina"}};
        for (const auto& [quale, testo] : pulsanti) {
            const QRect r = archivio->delegato()->rettangolo(preventivo, quale);
            QCOMPARE(r.height(), DelegatoScheda::ALTEZZA_PULSANTE);
            QVERIFY2(ha_spazio(QString::fromUtf8(testo), r.width()), testo);
        }

        // The widget cards in the costs-and-revenues view and the routes view must match the
        // painted card's height and button height.
        for (void (App::*vista)() : {&App::mostra_costi_ricavi, &App::mostra_giri_fissi}) {
            (p.app.get()->*vista)();
            assesta();
            const auto schede =
                p.app->vista()->findChildren<QFrame*>(QStringLiteral("schedaFissa"));
            QVERIFY(!schede.isEmpty());
            for (QFrame* scheda : schede) {
                QCOMPARE(scheda->height(), altezza_scheda);
                for (auto* b : scheda->findChildren<QPushButton*>()) {
                    QCOMPARE(b->height(), DelegatoScheda::ALTEZZA_PULSANTE);
                    QVERIFY2(ha_spazio(b->text(), b->width()), qPrintable(b->text()));
                }
            }
        }
    }

    // Qt's own standard buttons and context-menu actions must show Italian text.
    void testi_di_qt_in_italiano() {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Conferma"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const auto testo = [&](QMessageBox::StandardButton b) {
            // remove('&') drops the mnemonic markers that Qt places in button texts.
            return box.button(b)->text().remove('&');
        };
        QCOMPARE(testo(QMessageBox::Yes), QStringLiteral("Sì"));
        QCOMPARE(testo(QMessageBox::Cancel), QStringLiteral("Annulla"));
        QDialogButtonBox pulsanti(QDialogButtonBox::Ok | QDialogButtonBox::Open);
        QCOMPARE(pulsanti.button(QDialogButtonBox::Open)->text().remove('&'),
                 QStringLiteral("Apri"));

        QLineEdit campo;
        campo.setText(QStringLiteral("x"));
        // The caller owns the menu that createStandardContextMenu returns, so unique_ptr deletes
        // it.
        std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
        QStringList voci;
        for (QAction* a : menu->actions())
            voci << a->text().remove('&').section('\t', 0, 0);
        QVERIFY2(voci.contains(QStringLiteral("Copia")) && voci.contains(QStringLiteral("Incolla")),
                 qPrintable(voci.join(", ")));
    }
};

CORVELLO_TEST_MAIN_SCHERMO(ProvaSchermo, 1280, 720)
#include "test_schermo.moc"
