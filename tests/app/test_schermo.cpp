// The program on a 1280×720 laptop: the main window, every form and window within the screen
// with their buttons on it, the quote editor without sideways scrolling from 1024 px, card lists
// as wide as their view, and Qt's own texts in Italian.
#include "App.h"
#include "EditWindow.h"
#include "FinestraManutenzioni.h"
#include "InterazioneFinta.h"
#include "cartella_temporanea.h"
#include "come_utente.h"
#include "database.h"
#include "principale.h"
#include "views/VistaArchivio.h"
#include "views/VistaPreventivatore.h"
#include "views/VistaRegistro.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace corvello;
using test::assesta;
using test::clicca;
using test::pulsante;

namespace {

const QString NOME_LUNGO =
    QStringLiteral("Autotrasporti e Logistica Integrata dei Fratelli Bergamaschi & Figli S.r.l.");

struct Programma {
    test::CartellaTemporanea cartella;
    std::unique_ptr<App> app;

    Programma() {
        setup_database();
        for (int i = 0; i < 60; ++i)
            add_cliente(Row{{"ragione_sociale", NOME_LUNGO.toStdString() + " " + std::to_string(i)},
                            {"email", "a@b.it"}});
        add_veicolo(Row{{"nome_profilo", "Bilico Scania R450 con semirimorchio centinato 13,60 m"},
                        {"stato", "Produttivo"}});
        add_dipendente(Row{{"nome_dipendente", "Giovanni Battista Maria Bergamaschi Lombardini"}});
        for (int i = 0; i < 30; ++i)
            add_preventivo(Row{{"id_cliente", 1},
                               {"descrizione_lavoro", "Trasporto bancali"},
                               {"prezzo_finale", 1250.5}});
        app = std::make_unique<App>(std::make_unique<test::InterazioneFinta>());
        app->show();
        assesta();
    }
};

QRect libero() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// `w` lies within the window `finestra`, and is shown.
bool dentro(QWidget* w, QWidget* finestra) {
    const QRect r(w->mapTo(finestra, QPoint()), w->size());
    return w->isVisible() && finestra->rect().contains(r);
}

void verifica_finestra_sullo_schermo(QWidget* finestra) {
    QVERIFY2(
        libero().contains(finestra->frameGeometry()),
        qPrintable(
            QStringLiteral("%1 fuori dallo schermo").arg(finestra->metaObject()->className())));
}

} // namespace

class ProvaSchermo : public QObject {
    Q_OBJECT

private slots:
    void finestra_principale_nello_schermo_la_prima_volta() {
        Programma p;
        verifica_finestra_sullo_schermo(p.app.get());
        // The dashboard's switch and its third card are on screen.
        QVERIFY(dentro(pulsante(p.app.get(), QStringLiteral("Annuale")), p.app.get()));
        const auto carte = p.app->findChildren<QFrame*>(QStringLiteral("cartaTotale"));
        QCOMPARE(carte.size(), 3);
        for (QFrame* carta : carte)
            QVERIFY(dentro(carta, p.app.get()));
    }

    void finestra_principale_ricorda_misura_e_posto() {
        QRect lasciata;
        {
            Programma p;
            p.app->setGeometry(60, 40, 1100, 640);
            assesta();
            lasciata = p.app->geometry();
            QVERIFY(p.app->close());
        }
        Programma di_nuovo;
        QCOMPARE(di_nuovo.app->geometry(), lasciata);
    }

    void moduli_e_finestre_con_i_pulsanti_sullo_schermo() {
        Programma p;
        struct Caso {
            void (App::*vista)();
            const char* pulsante_nuovo;
        };
        for (const Caso& caso : {Caso{&App::mostra_clienti, "+ Nuovo Cliente"},
                                 Caso{&App::mostra_autisti, "+ Nuovo Autista"},
                                 Caso{&App::mostra_flotta, "+ Nuovo Veicolo"}}) {
            (p.app.get()->*caso.vista)();
            assesta();
            clicca(pulsante(p.app.get(), QString::fromUtf8(caso.pulsante_nuovo)));
            auto* modulo = test::finestra_aperta<EditWindow>();
            QVERIFY(modulo);
            verifica_finestra_sullo_schermo(modulo);
            QVERIFY(dentro(modulo->findChild<QPushButton*>(QStringLiteral("salva")), modulo));
            modulo->close();
            assesta();
        }
        // An existing vehicle: "Aggiorna" and "Elimina", and its maintenance window.
        p.app->popup_veicolo(&get_all_veicoli()->front());
        auto* modulo = test::finestra_aperta<EditWindow>();
        for (const char* nome : {"salva", "elimina"})
            QVERIFY(dentro(modulo->findChild<QPushButton*>(QString::fromUtf8(nome)), modulo));
        modulo->close();
        assesta();
        p.app->popup_manutenzioni(get_all_veicoli()->front());
        auto* manutenzioni = test::finestra_aperta<FinestraManutenzioni>();
        QVERIFY(manutenzioni);
        verifica_finestra_sullo_schermo(manutenzioni);
        manutenzioni->close();
        assesta();
    }

    void preventivatore_senza_scorrimento_laterale_da_1024_pixel() {
        Programma p;
        for (const int larghezza : {1024, 1280}) {
            p.app->resize(larghezza, 700);
            p.app->mostra_preventivatore();
            assesta();
            auto* vista = qobject_cast<VistaPreventivatore*>(p.app->vista());
            auto* scorrimento = vista->findChild<QScrollArea*>();
            QVERIFY2(!scorrimento->horizontalScrollBar()->isVisible(),
                     qPrintable(QString::number(larghezza)));
            QVERIFY(scorrimento->widget()->width() <= scorrimento->viewport()->width());
            auto* salva = vista->findChild<QPushButton*>(QStringLiteral("salvaPreventivo"));
            const int destra = salva->mapTo(scorrimento->viewport(), QPoint(salva->width(), 0)).x();
            QVERIFY(destra <= scorrimento->viewport()->width());
        }
    }

    void liste_di_schede_larghe_quanto_la_vista() {
        Programma p;
        const auto verifica = [](QListView* lista) {
            QVERIFY(lista->verticalScrollBar()->isVisible());
            QVERIFY(!lista->horizontalScrollBar()->isVisible());
            QCOMPARE(lista->visualRect(lista->model()->index(0, 0)).width(),
                     lista->viewport()->width());
        };
        p.app->mostra_clienti();
        assesta();
        verifica(qobject_cast<VistaRegistro*>(p.app->vista())->lista());
        p.app->mostra_archivio();
        assesta();
        verifica(qobject_cast<VistaArchivio*>(p.app->vista())->lista());
    }

    void testi_di_qt_in_italiano() {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Conferma"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const auto testo = [&](QMessageBox::StandardButton b) {
            return box.button(b)->text().remove('&');
        };
        QCOMPARE(testo(QMessageBox::Yes), QStringLiteral("Sì"));
        QCOMPARE(testo(QMessageBox::Cancel), QStringLiteral("Annulla"));
        QDialogButtonBox pulsanti(QDialogButtonBox::Ok | QDialogButtonBox::Open);
        QCOMPARE(pulsanti.button(QDialogButtonBox::Open)->text().remove('&'),
                 QStringLiteral("Apri"));

        QLineEdit campo;
        campo.setText(QStringLiteral("x"));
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
