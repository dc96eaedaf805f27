/*
 * Drives the register views (clients, fleet, drivers) of a started program through Qt Test as a
 * user would, checking both the cards shown and the rows in the store. Each slot builds its own
 * Programma, which prepares a fresh database with three clients and four vehicles and opens an
 * active window. The helpers read the card texts, type into the search entry and click a button
 * painted on a card. Data-driven slots pair a _data table with a slot that fetches its columns.
 * p.interazione collects the messages shown to the user in chiamate, and risposte answers a
 * confirmation in advance.
 */
#include "App.h"
#include "EditWindow.h"
#include "FinestraManutenzioni.h"
#include "aiuti.h"
#include "come_utente.h"
#include "dati/database.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"
#include "views/ModelloRegistro.h"
#include "views/VistaRegistro.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace corvello;

namespace {

// A started program on a fresh database, with a fleet, clients and drivers.
void registri() {
    // The three clients differ only by name, and they are added in this order; laVistaDeiClienti
    // and unNomeGiaUsato expect exactly this order of cards.
    for (const char* nome : {"Alfa Trasporti", "Beta Logistica", "Gamma S.r.l."})
        add_cliente(Row{{"ragione_sociale", nome},
                        {"indirizzo", "Via Roma 1"},
                        {"piva", "123"},
                        {"email", "a@b.it"},
                        {"telefono", "035"}});
    add_veicolo(test::veicolo("AB123CD").produttivo());
    add_veicolo(test::veicolo("EF456GH").fermo());
    // Left without a state, so its card reads "IL789MN ()", which the "stato nullo" search row
    // relies on.
    add_veicolo(test::veicolo("IL789MN"));
    // The name itself holds the state word, so a search for "ferm" matches it on both name and
    // state, yet the card appears only once.
    add_veicolo(test::veicolo("FERMO 1").fermo());
}

struct Programma : test::Programma {
    Programma()
        : test::Programma({.prepara = registri, .finestra = test::Avvio::Finestra::attiva}) {}

    // qobject_cast yields null when the current view is not a VistaRegistro, so callers must show
    // a register before using it.
    VistaRegistro* vista() const { return qobject_cast<VistaRegistro*>(app->vista()); }
    // Reads the model's row texts in row order, so the result is what the view lists after any
    // filtering, not every stored record.
    QStringList schede() const {
        QStringList testi;
        for (int i = 0; i < vista()->modello()->rowCount(); ++i)
            testi << vista()->modello()->testo(i);
        return testi;
    }
    // Clearing first makes the typed text replace the old filter; keyClicks sends one key event
    // per character, so the view filters as it would for real typing.
    void cerca(const QString& testo) {
        vista()->ricerca()->clear();
        QTest::keyClicks(vista()->ricerca(), testo);
    }
    // Clicks button `pulsante` of card `riga` where it is painted.
    void clic_su_scheda(int riga, int pulsante) {
        QCoreApplication::processEvents(); // lays the new view out
        QListView* lista = vista()->lista();
        // visualRect is in viewport coordinates, and the delegate places button `pulsante` inside
        // that card rect, so the click lands on the painted button.
        const QRect voce = lista->visualRect(vista()->modello()->index(riga));
        const QPoint punto = vista()->delegato()->rettangolo_pulsante(voce, pulsante).center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
    }
};

} // namespace

class TestRegistri : public QObject {
    Q_OBJECT
private slots:
    void laVistaDeiClienti() {
        Programma p;
        p.app->mostra_clienti();
        QCOMPARE(p.vista()->findChild<QLabel*>("titoloVista")->text(), QStringLiteral("Clienti"));
        QCOMPARE(p.vista()->pulsante_nuovo()->text(), QStringLiteral("+ Nuovo Cliente"));
        QCOMPARE(p.vista()->ricerca()->placeholderText(), QStringLiteral("Cerca..."));
        QCOMPARE(p.schede(), (QStringList{"Alfa Trasporti", "Beta Logistica", "Gamma S.r.l."}));
        // Opening a register gives the search entry the keyboard focus.
        QVERIFY(p.vista()->ricerca()->hasFocus());
    }

    // registri adds no drivers, so this register has no cards, yet the new-record button is still
    // labelled for drivers.
    void unRegistroVuoto() {
        Programma p;
        p.app->mostra_autisti();
        QCOMPARE(p.vista()->pulsante_nuovo()->text(), QStringLiteral("+ Nuovo Autista"));
        QCOMPARE(p.vista()->modello()->rowCount(), 0);
    }

    // The filter matches regardless of case and anywhere in the card text, including the "(state)"
    // suffix of fleet cards: "ALFA" finds "Alfa Trasporti", "(Fermo)" finds both stopped vehicles.
    void ricerca_data() {
        QTest::addColumn<bool>("flotta");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("attese");
        QTest::newRow("maiuscole") << false << "ALFA" << QStringList{"Alfa Trasporti"};
        QTest::newRow("in mezzo") << false << "s.r" << QStringList{"Gamma S.r.l."};
        QTest::newRow("nessuna") << false << "zeta" << QStringList{};
        QTest::newRow("stato") << true << "(Fermo)"
                               << QStringList{"EF456GH (Fermo)", "FERMO 1 (Fermo)"};
        QTest::newRow("ferm") << true << "ferm"
                              << QStringList{"EF456GH (Fermo)", "FERMO 1 (Fermo)"};
        // Only the vehicle without a state has the two parentheses side by side, so "()" selects
        // it alone.
        QTest::newRow("stato nullo") << true << "()" << QStringList{"IL789MN ()"};
    }
    void ricerca() {
        QFETCH(bool, flotta);
        QFETCH(QString, filtro);
        QFETCH(QStringList, attese);
        Programma p;
        // flotta picks the fleet register; otherwise the clients register is searched.
        flotta ? p.app->mostra_flotta() : p.app->mostra_clienti();
        p.cerca(filtro);
        QCOMPARE(p.schede(), attese);
    }

    // A search filters what the view read when it was built; the register shown again reads
    // afresh, and finds what another program wrote meanwhile.
    void laRicercaFiltraQuelloCheHaLetto() {
        Programma p;
        p.app->mostra_clienti();
        p.cerca(QStringLiteral("zeta"));
        QVERIFY(p.schede().isEmpty());
        // Written straight to the store after the view was built, behind the view's back.
        add_cliente(Row{{"ragione_sociale", "Zeta Spedizioni"}});
        // Shift changes no text; the filter runs again, yet the view still finds nothing because
        // it searches what it read earlier.
        QTest::keyClick(p.vista()->ricerca(), Qt::Key_Shift);
        QVERIFY(p.schede().isEmpty());
        p.app->mostra_clienti();
        p.cerca(QStringLiteral("zeta"));
        QCOMPARE(p.schede(), QStringList{"Zeta Spedizioni"});
        // Emptying the entry shows every record again.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(p.vista()->ricerca(), Qt::Key_Backspace);
        // Four backspaces remove the four letters of "zeta"; with an empty entry all four clients
        // show again.
        QCOMPARE(p.schede().size(), 4);
    }

    void nuovoClienteSalvato() {
        Programma p;
        p.app->mostra_clienti();
        p.cerca(QStringLiteral("alfa"));
        QTest::mouseClick(p.vista()->pulsante_nuovo(), Qt::LeftButton);
        // Returns the open EditWindow, or null when none is open, hence the check below.
        auto* modulo = test::finestra_aperta<EditWindow>();
        QVERIFY(modulo);
        QCOMPARE(modulo->windowTitle(), QStringLiteral("Nuovo Cliente"));
        const char* valori[] = {"Delta Trasporti", "Via Po 3", "IT0987", "d@e.it", "02 555"};
        int i = 0;
        // Keys and values are paired by position through i++, so both lists must stay in the same
        // order.
        for (const char* chiave : {"ragione_sociale", "indirizzo", "piva", "email", "telefono"})
            test::scrivi(modulo->entry(chiave), QString::fromUtf8(valori[i++]));
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        // A successful save closes the form.
        QVERIFY(!modulo->isVisible());
        // "alfa" would hide the new client: the search gives way and the new card is current.
        QCOMPARE(p.schede().last(), QStringLiteral("Delta Trasporti"));
        QCOMPARE(p.schede().size(), 4);
        QVERIFY(p.vista()->ricerca()->text().isEmpty());
        // Row 3 is the fourth card, the one just added.
        QCOMPARE(p.vista()->lista()->currentIndex().row(), 3);
        // A successful save shows no message.
        QVERIFY(p.interazione->chiamate.empty());
    }

    // From the keyboard: Tab to the cards, Enter opens the current one; after the save the
    // search is kept, the card counted and highlighted.
    void modificaDallaTastieraTieneLaRicerca() {
        Programma p;
        p.app->mostra_clienti();
        test::assesta();
        // Reads as "shown of total": all three clients are shown.
        QCOMPARE(p.vista()->conteggio()->text(), QStringLiteral("3 di 3"));
        p.vista()->ricerca()->setFocus();
        p.cerca(QStringLiteral("beta"));
        QCOMPARE(p.vista()->conteggio()->text(), QStringLiteral("1 di 3"));
        // Tab moves focus from the search entry to the card list.
        QTest::keyClick(p.vista()->ricerca(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), p.vista()->lista());
        // Down makes the only card left, Beta, current before Return opens it.
        QTest::keyClick(p.vista()->lista(), Qt::Key_Down);
        QTest::keyClick(p.vista()->lista(), Qt::Key_Return);
        auto* modulo = test::finestra_aperta<EditWindow>();
        QVERIFY(modulo);
        QCOMPARE(modulo->windowTitle(), QStringLiteral("Modifica Cliente"));
        test::scrivi(modulo->entry("telefono"), QStringLiteral("02 999"));
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        test::assesta();
        // Beta is the second stored client, so the edit reached index 1 of the store even though
        // the filtered view showed it at row 0.
        QCOMPARE(get_all_clienti()->at(1).testo("telefono"), "02 999");
        QCOMPARE(p.vista()->ricerca()->text(), QStringLiteral("beta"));
        QCOMPARE(p.schede(), QStringList{QStringLiteral("Beta Logistica")});
        // The total stays 3: the edit neither added nor removed a client.
        QCOMPARE(p.vista()->conteggio()->text(), QStringLiteral("1 di 3"));
        const QModelIndex corrente = p.vista()->lista()->currentIndex();
        QCOMPARE(corrente.row(), 0);
        QVERIFY(p.vista()->lista()->selectionModel()->isSelected(corrente));
        // The window's keyboard goes to the cards once it is active again.
        QCOMPARE(p.app->focusWidget(), p.vista()->lista());
    }

    // The name is UNIQUE: the store refuses the write, and the user hears why.
    void unNomeGiaUsato_data() {
        QTest::addColumn<bool>("nuovo");
        // Exercises both the new-record form and the edit form of an existing card.
        QTest::newRow("nuovo") << true;
        QTest::newRow("modifica") << false;
    }
    void unNomeGiaUsato() {
        QFETCH(bool, nuovo);
        Programma p;
        p.app->mostra_clienti();
        if (nuovo)
            QTest::mouseClick(p.vista()->pulsante_nuovo(), Qt::LeftButton);
        else
            p.clic_su_scheda(1, 0);
        auto* modulo = test::finestra_aperta<EditWindow>();
        for (const char* chiave : {"indirizzo", "piva", "email", "telefono"})
            test::scrivi(modulo->entry(chiave), QStringLiteral("x"));
        // Both paths end with the name of an existing client, so the write collides with Alfa
        // Trasporti.
        test::scrivi(modulo->entry("ragione_sociale"), QStringLiteral("Alfa Trasporti"));
        QWidget* vista_prima = p.app->vista();
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        // The refused form stays open with the user's input intact.
        QVERIFY(modulo->isVisible());
        QCOMPARE(qobject_cast<QLineEdit*>(modulo->entry("ragione_sociale"))->text(),
                 QStringLiteral("Alfa Trasporti"));
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        QCOMPARE(p.interazione->chiamate[0].titolo, QStringLiteral("Errore"));
        QVERIFY(p.interazione->chiamate[0].testo.startsWith(
            QStringLiteral("Esiste già un elemento con il nome \"Alfa Trasporti\".")));
        // The refused save does not rebuild the view.
        QCOMPARE(p.app->vista(), vista_prima);
        p.app->mostra_clienti();
        // Reloading shows the same three names, so the failed write left neither a new row nor a
        // renamed Beta.
        QCOMPARE(p.schede(), (QStringList{"Alfa Trasporti", "Beta Logistica", "Gamma S.r.l."}));
    }

    void modificaEdEliminaDallaScheda() {
        Programma p;
        p.app->mostra_clienti();
        p.clic_su_scheda(1, 0);
        auto* modulo = test::finestra_aperta<EditWindow>();
        QCOMPARE(modulo->windowTitle(), QStringLiteral("Modifica Cliente"));
        QCOMPARE(qobject_cast<QLineEdit*>(modulo->entry("ragione_sociale"))->text(),
                 QStringLiteral("Beta Logistica"));
        test::scrivi(modulo->entry("ragione_sociale"), QStringLiteral("Beta Logistica S.p.A."));
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        // The renamed card keeps its position 1.
        QCOMPARE(p.schede().at(1), QStringLiteral("Beta Logistica S.p.A."));

        p.clic_su_scheda(0, 0);
        modulo = test::finestra_aperta<EditWindow>();
        // Answers yes ahead of time to the confirmation the delete button asks for.
        p.interazione->risposte = {true};
        QTest::mouseClick(modulo->pulsante_elimina(), Qt::LeftButton);
        // Deleting card 0 removes Alfa; the two others keep their order.
        QCOMPARE(p.schede(), (QStringList{"Beta Logistica S.p.A.", "Gamma S.r.l."}));
    }

    void ilDoppioClicAprelaScheda() {
        Programma p;
        p.app->mostra_flotta();
        QCoreApplication::processEvents();
        QListView* lista = p.vista()->lista();
        // A point 40 pixels across and 20 down from the top-left corner of card 1, which is
        // EF456GH.
        const QPoint punto =
            lista->visualRect(p.vista()->modello()->index(1)).topLeft() + QPoint(40, 20);
        // As a real double click arrives: press, release, double click, release.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseRelease(lista->viewport(), Qt::LeftButton, {}, punto);
        auto* modulo = test::finestra_aperta<EditWindow>();
        QVERIFY(modulo);
        QCOMPARE(modulo->windowTitle(), QStringLiteral("Modifica Veicolo"));
        // For a vehicle the form's nome_profilo entry holds the plate.
        QCOMPARE(qobject_cast<QLineEdit*>(modulo->entry("nome_profilo"))->text(),
                 QStringLiteral("EF456GH"));
    }

    void laManutenzioneDelVeicolo() {
        Programma p;
        p.app->mostra_flotta();
        // On the fleet, button 0 of a card opens the vehicle's maintenance window instead of the
        // edit form.
        p.clic_su_scheda(1, 0);
        QVERIFY(!test::finestra_aperta<EditWindow>());
        auto* finestra = test::finestra_aperta<FinestraManutenzioni>();
        QVERIFY(finestra);
        // The title carries the plate of card 1.
        QCOMPARE(finestra->windowTitle(), QStringLiteral("Manutenzioni: EF456GH"));
    }

    void unAutistaConICampiFacoltativiVuoti() {
        Programma p;
        p.app->mostra_autisti();
        // nullptr asks for the form of a new driver.
        p.app->popup_autista(nullptr);
        auto* modulo = test::finestra_aperta<EditWindow>();
        test::scrivi(modulo->entry("nome_dipendente"), QStringLiteral("Mario Rossi"));
        test::scrivi(modulo->entry("costo_aziendale_annuale"), QStringLiteral("42000"));
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        // Without the required certificates the form names the first one missing.
        QCOMPARE(p.interazione->chiamate.at(0).testo,
                 QStringLiteral("Il campo 'scadenza_tachi' non può essere vuoto."));
        for (const char* chiave : {"scadenza_tachi", "scadenza_sicurezza", "scadenza_muletto"})
            test::scrivi(modulo->entry(chiave), QStringLiteral("1/1/2027"));
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        // Still one message: the second save raised none.
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        const Row autista = get_all_dipendenti()->at(0);
        // Optional fields left blank are stored as empty strings.
        QCOMPARE(autista["scadenza_rls"], Value(""));
        QCOMPARE(autista["desc_extra1"], Value(""));
        // The typed "42000" is stored as a number.
        QCOMPARE(autista["costo_aziendale_annuale"], Value(42000.0));
        QCOMPARE(p.schede(), QStringList{"Mario Rossi"});
    }

    void unVeicoloNuovo() {
        Programma p;
        p.app->mostra_flotta();
        QTest::mouseClick(p.vista()->pulsante_nuovo(), Qt::LeftButton);
        auto* modulo = test::finestra_aperta<EditWindow>();
        QCOMPARE(modulo->windowTitle(), QStringLiteral("Nuovo Veicolo"));
        test::scrivi(modulo->entry("nome_profilo"), QStringLiteral("ZZ999ZZ"));
        // The comma is read as the decimal separator, so "95000,5" is stored as 95000.5 below.
        test::scrivi(modulo->entry("costo_mezzo"), QStringLiteral("95000,5"));
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        const Row veicolo = get_all_veicoli()->back();
        // Fields the form was never given take defaults: state "Produttivo", ownership
        // "Proprietà", a zero fee, an empty due date.
        QCOMPARE(veicolo["stato"], Value("Produttivo"));
        QCOMPARE(veicolo["tipo_acquisizione"], Value("Proprietà"));
        QCOMPARE(veicolo["costo_mezzo"], Value(95000.5));
        QCOMPARE(veicolo["costo_mensile_canone"], Value(0.0));
        QCOMPARE(veicolo["scadenza_bollo"], Value(""));
        // The new card shows the plate followed by the default state in parentheses, last in the
        // list.
        QCOMPARE(p.schede().last(), QStringLiteral("ZZ999ZZ (Produttivo)"));
    }
};

CORVELLO_TEST_MAIN(TestRegistri)
#include "test_registri.moc"
