// Nothing changes unless the user means it: the program driven with real clicks, keys, wheel
// notches and focus changes, then the database file read back. Each case is one that once
// changed or dropped data without a word.
#include "App.h"
#include "EditWindow.h"
#include "FinestraManutenzioni.h"
#include "calcolo/documento.h"
#include "come_utente.h"
#include "dati/database.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"
#include "views/DelegatoPreventivo.h"
#include "views/DelegatoScheda.h"
#include "views/VistaPreventivatore.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace corvello;
using test::assesta;
using test::campo;
using test::clicca;
using test::pulsante;
using test::scegli;

namespace {

// The first row of `righe` whose `colonna` is `valore`.
Row riga_con(const std::optional<Rows>& righe, const char* colonna, const std::string& valore) {
    // An empty optional, as a failed query gives, is read as no rows at all, so it ends in the
    // fatal error below like a missing value does.
    for (const Row& r : righe.value_or(Rows{}))
        if (r.testo(colonna) == valore) return r;
    // qFatal stops the whole test run, so this function returns only a row that really matched;
    // the message names the column and the value looked for.
    qFatal("nessuna riga con %s = %s", colonna, valore.c_str());
}

std::int64_t id_di(const std::optional<Rows>& righe, const char* colonna,
                   const std::string& valore) {
    // The stored id comes back as a number and is cast to a 64-bit integer; a missing row aborts
    // inside riga_con before any cast.
    return static_cast<std::int64_t>(riga_con(righe, colonna, valore).numero("id"));
}

// Where the window system delivers a key: to an open list first, else to the focused widget.
QWidget* riceve_tasti() {
    // While a completer or combo list is open it is the active popup, and keys sent past it to the
    // focused widget would skip the list, so Down and Return here reach the suggestions.
    if (QWidget* elenco = QApplication::activePopupWidget()) return elenco;
    if (QWidget* w = QApplication::focusWidget()) return w;
    // Neither a popup nor a focused widget means the previous step left no receiver; the run stops
    // rather than sending keys nowhere.
    qFatal("nessun widget riceve i tasti");
}

void digita(const QString& testo) {
    // The receiver is looked up once for the whole text, before the first key, then assesta runs.
    test::manda_tasti(riceve_tasti(), testo);
    assesta();
}

void tasto(Qt::Key k) {
    // The receiver is looked up again for every key, so a key pressed after typing goes to a
    // suggestion list that the typing opened.
    QTest::keyClick(riceve_tasti(), k);
    assesta();
}

// One notch of the wheel over the middle of `w`; whether `w` took it. One it leaves is what the
// window system passes on to the parents, the scrolling page among them.
bool rotella(QWidget* w, int passi = -1) {
    const QPoint centro = w->rect().center();
    // An angle delta of 120 is one standard notch; the default passi of -1 gives a negative y, the
    // downward direction, and 1 the upward one. The pixel delta is left empty.
    QWheelEvent evento(centro, w->mapToGlobal(centro), QPoint(), QPoint(0, 120 * passi),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &evento);
    assesta();
    // The result is the event's accepted flag after delivery to w alone; the tests read false as
    // the box leaving the notch.
    return evento.isAccepted();
}

// The texts the suggestion list of an editable box offers now.
QStringList suggerimenti(QComboBox* box) {
    QStringList testi;
    // The completer is looked for first among the line edit's children, then among the box's own.
    auto* elenco = box->lineEdit()->findChild<QCompleter*>()
                       ? box->lineEdit()->findChild<QCompleter*>()
                       : box->findChild<QCompleter*>();
    // A completer whose list is hidden counts as offering nothing, so an expected list only
    // matches while it is on screen.
    if (!elenco || !elenco->popup()->isVisible()) return testi;
    const QAbstractItemModel* m = elenco->completionModel();
    // The completion model holds the entries that match the typed text, in its own order; only
    // column 0 is read.
    for (int i = 0; i < m->rowCount(); ++i)
        testi << m->index(i, 0).data().toString();
    return testi;
}

// Names that start alike, and two that differ only in case.
void somiglianti() {
    // Each short name is added after a longer one that starts with it ("Rossi" after "Rossi
    // Trasporti Srl", "Camion 1" after "Camion 10"), and "ROSSI" differs from "Rossi" only in
    // case. A typed short name is therefore never the first entry that starts with the typed
    // prefix. The first name of each kind shows as card 0.
    for (const char* cliente : {"Rossi Trasporti Srl", "ROSSI", "Rossi", "Bianchi Spa"})
        add_cliente(Row{{"ragione_sociale", cliente}});
    for (const char* nome : {"Camion 10", "Camion 1"})
        add_veicolo(test::veicolo(nome)
                        .produttivo()
                        .con("tipo_acquisizione", "Proprietà")
                        .con("costo_mezzo", 95000.0)
                        .consumo(28.125));
    for (const char* nome : {"Mario Rossi Junior", "Mario Rossi"})
        add_dipendente(test::autista(nome)
                           .con("costo_aziendale_annuale", 40000.0)
                           .con("scadenza_tachi", "01/01/2030")
                           .con("scadenza_sicurezza", "01/01/2030")
                           .con("scadenza_muletto", "01/01/2030"));
}

struct Programma : test::Programma {
    Programma()
        : test::Programma({.prepara = somiglianti, .finestra = test::Avvio::Finestra::attiva}) {}

    QWidget* vai(const QString& voce) { return test::vai(*app, voce); }

    // Opens the form of card `riga` of a register with its "Modifica" button, the card's last.
    EditWindow* modifica(const QString& voce, int riga, int pulsanti = 1) {
        // pulsanti is the number of buttons on the card and index pulsanti - 1 the last one: with
        // 2, as on the fleet cards, index 1 is pressed; index 0 there opens the maintenance
        // window.
        test::clicca_scheda<DelegatoScheda>(vai(voce), riga,
                                            [pulsanti](const DelegatoScheda& d, const QRect& r) {
                                                return d.rettangolo_pulsante(r, pulsanti - 1);
                                            });
        return attivo<EditWindow>();
    }

    template <typename Finestra> Finestra* attivo() {
        auto* f = test::finestra_aperta<Finestra>();
        if (!f) qFatal("nessuna finestra aperta del tipo atteso");
        // The window is activated and waited on, so the clicks and keys that follow reach it; if
        // it never becomes active the run stops.
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f)) qFatal("finestra aperta non attiva");
        return f;
    }

    QStringList domande() const {
        QStringList d;
        // Only the texts of "chiedi" calls are kept; their count is what the unsaved-change cases
        // check.
        for (const auto& c : chiamate({"chiedi"}))
            d << c.testo;
        return d;
    }
    // Error messages and warnings are gathered together, in the order they were shown.
    std::vector<test::Chiamata> errori() const { return chiamate({"errore", "avvisa"}); }
};

// The question every unsaved-change case expects, compared word for word.
const QString DOMANDA = QStringLiteral("Ci sono modifiche non salvate. Uscire senza salvare?");

} // namespace

class TestIntenzioni : public QObject {
    Q_OBJECT
private slots:
    // What is typed into the editor's boxes is what is stored, even where another entry starts
    // with it or matches it but for case; the suggestions match anywhere, ignoring case.
    void nomiDigitatiRestanoTali() {
        Programma p;
        auto* editor =
            qobject_cast<VistaPreventivatore*>(p.vai(QStringLiteral("Nuovo Preventivo")));
        clicca(editor->cliente());
        digita(QStringLiteral("Rossi"));
        // "Rossi" appears in three client names, one of them only when case is ignored; "Bianchi
        // Spa" is left out.
        QCOMPARE(suggerimenti(editor->cliente()),
                 (QStringList{"Rossi Trasporti Srl", "ROSSI", "Rossi"}));
        // Tab leaves the box without picking a suggestion, so the typed "Rossi" must stay as
        // typed, as checked below after the other two boxes.
        tasto(Qt::Key_Tab);
        for (auto [box, testo] : {std::pair{editor->veicolo(), QStringLiteral("Camion 1")},
                                  std::pair{editor->autista(), QStringLiteral("Mario Rossi")}}) {
            clicca(box);
            digita(testo);
            tasto(Qt::Key_Tab);
        }
        QCOMPARE(editor->cliente()->currentText(), QStringLiteral("Rossi"));
        clicca(editor->km());
        digita(QStringLiteral("100"));
        clicca(editor->salva());

        // The new quote is the only one, so it sits at index 0; vehicle and driver are read from
        // its calculation document, not from separate columns.
        const Row salvato = get_preventivi_completi()->at(0);
        QCOMPARE(salvato.testo("nome_cliente"), std::string("Rossi"));
        const auto documento = leggi_documento_calcolo(salvato.testo("dati_calcolo_json"));
        QCOMPARE(documento->membri.testo("veicolo"), std::string("Camion 1"));
        QCOMPARE(documento->membri.testo("autista"), std::string("Mario Rossi"));
    }

    void ilSuggerimentoRiempieSoloSeScelto() {
        Programma p;
        auto* editor =
            qobject_cast<VistaPreventivatore*>(p.vai(QStringLiteral("Nuovo Preventivo")));
        clicca(editor->cliente());
        // Lower-case "trasp" is found inside "Rossi Trasporti Srl", away from its start.
        digita(QStringLiteral("trasp"));
        QCOMPARE(suggerimenti(editor->cliente()), QStringList{"Rossi Trasporti Srl"});
        // An open suggestion changes nothing: the box still holds exactly what was typed.
        QCOMPARE(editor->cliente()->currentText(), QStringLiteral("trasp"));
        // Down reaches the open list and selects its entry; Return on the list is what fills the
        // box.
        tasto(Qt::Key_Down);
        tasto(Qt::Key_Return);
        QCOMPARE(editor->cliente()->currentText(), QStringLiteral("Rossi Trasporti Srl"));
    }

    // In a record form, Enter on a suggestion picks it; the next Enter saves, as ever.
    void invioSulSuggerimentoNonSalva() {
        Programma p;
        EditWindow* modulo = p.modifica(QStringLiteral("Flotta & Manutenzioni"), 0, 2);
        auto* acquisto = qobject_cast<QComboBox*>(campo(modulo, QStringLiteral("Acquisto")));
        clicca(acquisto);
        // Selecting all lets the typed text replace the stored "Proprietà" instead of being
        // appended to it.
        acquisto->lineEdit()->selectAll();
        digita(QStringLiteral("leas"));
        QCOMPARE(suggerimenti(acquisto), QStringList{"Leasing/Noleggio"});
        tasto(Qt::Key_Down);
        // Return goes to the open list, so it only picks; the form stays open and the database
        // still holds the old value.
        tasto(Qt::Key_Return);
        QCOMPARE(acquisto->currentText(), QStringLiteral("Leasing/Noleggio"));
        QVERIFY(modulo->isVisible());
        QCOMPARE(
            riga_con(get_all_veicoli(), "nome_profilo", "Camion 10").testo("tipo_acquisizione"),
            std::string("Proprietà"));
        // With the list closed, the same key reaches the form, which saves and closes.
        tasto(Qt::Key_Return);
        QVERIFY(!modulo->isVisible());
        QCOMPARE(
            riga_con(get_all_veicoli(), "nome_profilo", "Camion 10").testo("tipo_acquisizione"),
            std::string("Leasing/Noleggio"));
    }

    // A wheel notch over a closed box scrolls the form and changes no value; the arrow keys of
    // a closed box open its list.
    void laRotellaScorreLaPagina() {
        Programma p;
        // The id is taken before editing, so the check below proves the update rewrote this row
        // and did not add a new one.
        const std::int64_t id = id_di(get_all_veicoli(), "nome_profilo", "Camion 10");
        EditWindow* modulo = p.modifica(QStringLiteral("Flotta & Manutenzioni"), 0, 2);
        auto* acquisto = qobject_cast<QComboBox*>(campo(modulo, QStringLiteral("Acquisto")));
        auto* stato = qobject_cast<QComboBox*>(campo(modulo, QStringLiteral("Stato")));
        for (QComboBox* box : {acquisto, stato}) {
            const QString prima = box->currentText();
            // Both directions are tried on each box, and neither may be taken or move the value.
            QVERIFY(!rotella(box));
            QVERIFY(!rotella(box, 1));
            QCOMPARE(box->currentText(), prima);
        }
        // The page under the boxes takes the notch.
        QScrollArea* pagina = modulo->findChild<QScrollArea*>();
        // Without a scroll range the page could not move, and the check on the scroll value below
        // would prove nothing.
        QVERIFY(pagina->verticalScrollBar()->maximum() > 0);
        rotella(pagina->viewport());
        QVERIFY(pagina->verticalScrollBar()->value() > 0);
        clicca(stato);
        // After the click the list is still closed; only the Down key opens it, and the current
        // value stays "Produttivo".
        QVERIFY(!stato->view()->isVisible());
        tasto(Qt::Key_Down);
        QVERIFY(stato->view()->isVisible());
        QCOMPARE(stato->currentText(), QStringLiteral("Produttivo"));
        // The list is closed without a pick, so the save below must store the values the form
        // opened with.
        stato->hidePopup();

        clicca(pulsante(modulo, QStringLiteral("Aggiorna")));
        const Row veicolo = riga_con(get_all_veicoli(), "nome_profilo", "Camion 10");
        // Every field the test touched or passed over is compared with what was stored before,
        // numbers included.
        QCOMPARE(veicolo.numero("id"), double(id));
        QCOMPARE(veicolo.testo("tipo_acquisizione"), std::string("Proprietà"));
        QCOMPARE(veicolo.testo("stato"), std::string("Produttivo"));
        QCOMPARE(veicolo.numero("costo_mezzo"), 95000.0);
        QCOMPARE(veicolo.numero("consumo_l_100km"), 28.125);
    }

    // The archive's status box writes only what is picked from its open list.
    void statoSoloDallaLista() {
        Programma p;
        // The new quote gets no status; "Bozza" is what the archive then stores for it.
        add_preventivo(Row{{"id_cliente", 1},
                           {"descrizione_lavoro", "Bancali"},
                           {"dati_calcolo_json", "{}"},
                           {"prezzo_finale", 100.0}});
        QWidget* archivio = p.vai(QStringLiteral("Archivio Preventivi"));
        auto apri_box = [&] {
            test::clicca_scheda<DelegatoPreventivo>(
                archivio, 0, [](const DelegatoPreventivo& d, const QRect& r) {
                    return d.rettangolo(r, DelegatoPreventivo::stato);
                });
            // The short wait gives the list time to create the box under the clicked card.
            QTest::qWait(50);
            auto* box = test::lista(archivio)->findChild<QComboBox*>();
            if (!box) qFatal("nessun box di stato aperto");
            return box;
        };
        // The status is read from the database at every call, never from the box.
        auto stato = [] { return get_preventivi_completi()->at(0).testo("stato"); };

        QComboBox* box = apri_box();
        QVERIFY(box->view()->isVisible());
        // Escape sent to the open list closes it without a pick.
        QTest::keyClick(box->view(), Qt::Key_Escape);
        assesta();
        rotella(box);
        rotella(box, 1);
        box->setFocus();
        // Keys that would move the current item of a plain combo box; none of them, nor the wheel,
        // may write a status.
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_R})
            QTest::keyClick(box, k);
        box->hidePopup();
        assesta();
        QCOMPARE(stato(), std::string("Bozza"));
        // Moving focus away is the other point where a box could commit what it shows; the status
        // must still be "Bozza".
        clicca(p.app->btns().front().second); // focus leaves the box: the dashboard
        QCOMPARE(stato(), std::string("Bozza"));

        // The archive is shown again and the box reopened, since the first one was left behind by
        // the dashboard.
        archivio = p.vai(QStringLiteral("Archivio Preventivi"));
        box = apri_box();
        // A pick from the open list is the only step here that writes, and it is written at once.
        scegli(box, QStringLiteral("Accettato"));
        QCOMPARE(stato(), std::string("Accettato"));
    }

    // Moving through the provider box, or typing a provider's name, leaves the server alone;
    // only a pick from the list applies a preset.
    void presetSoloDallaLista() {
        Programma p;
        // A server and a port that no provider preset offers, so any preset applied by mistake
        // shows at once.
        update_azienda(Row{{"email_smtp_server", "mail.ditta.it"}, {"email_smtp_port", "2525"}});
        QWidget* vista = p.vai(QStringLiteral("Impostazioni & Backup"));
        auto* provider = qobject_cast<QComboBox*>(campo(vista, QStringLiteral("Provider Email:")));
        clicca(provider);
        // Clicking and tabbing through the box only passes over it.
        tasto(Qt::Key_Tab);
        clicca(provider);
        provider->lineEdit()->selectAll();
        // Typing a provider's full name and leaving with Tab must not count as picking it.
        digita(QStringLiteral("Gmail"));
        tasto(Qt::Key_Tab);
        QCOMPARE(testo_campo(campo(vista, QStringLiteral("Server SMTP"))),
                 QStringLiteral("mail.ditta.it"));
        clicca(pulsante(vista, QStringLiteral("Salva Dati")));
        // Saving keeps both stored values, the port included, which the form was never checked
        // for.
        QCOMPARE(get_azienda()->testo("email_smtp_server"), std::string("mail.ditta.it"));
        QCOMPARE(get_azienda()->testo("email_smtp_port"), std::string("2525"));

        scegli(provider, QStringLiteral("Gmail"));
        // Only a pick from the list fills the preset; here the port becomes 587.
        QCOMPARE(testo_campo(campo(vista, QStringLiteral("Porta"))), QStringLiteral("587"));
    }

    // A stored value that no option offers is shown and saved as it is; a missing client stays
    // missing until the user picks one.
    void valoriMemorizzatiConservati() {
        Programma p;
        // The state is written straight into the table, bypassing the form, so it can be a value
        // the box does not offer.
        _update(Tabella::veicoli, id_di(get_all_veicoli(), "nome_profilo", "Camion 10"),
                Row{{"stato", "In officina"}});
        EditWindow* modulo = p.modifica(QStringLiteral("Flotta & Manutenzioni"), 0, 2);
        QCOMPARE(testo_campo(campo(modulo, QStringLiteral("Stato"))),
                 QStringLiteral("In officina"));
        // Saving unchanged must write the unlisted value back as it is, not the box's first
        // option.
        clicca(pulsante(modulo, QStringLiteral("Aggiorna")));
        QCOMPARE(riga_con(get_all_veicoli(), "nome_profilo", "Camion 10").testo("stato"),
                 std::string("In officina"));

        // A route whose client was deleted, and a new route.
        const std::int64_t bianchi = id_di(get_all_clienti(), "ragione_sociale", "Bianchi Spa");
        add_giro_fisso(Row{{"nome_giro", "Navetta"}, {"id_cliente", bianchi}, {"km_totali", 80.0}});
        // The delete has to succeed, otherwise the route would still point to a living client.
        QVERIFY(delete_cliente(bianchi).ok);
        clicca(pulsante(p.vai(QStringLiteral("Giri Fissi")), QStringLiteral("Modifica")));
        modulo = p.attivo<EditWindow>();
        // The route's client field opens empty, and saving it keeps the client null.
        QCOMPARE(testo_campo(campo(modulo, QStringLiteral("Cliente Associato"))), QString());
        clicca(pulsante(modulo, QStringLiteral("Aggiorna")));
        clicca(pulsante(p.app->vista(), QStringLiteral("+ Nuovo Giro Fisso")));
        modulo = p.attivo<EditWindow>();
        // A new route's client also starts empty; only the name is filled before saving.
        QCOMPARE(testo_campo(campo(modulo, QStringLiteral("Cliente Associato"))), QString());
        test::compila(modulo, QStringLiteral("Nome Giro"), QStringLiteral("Spola"));
        clicca(pulsante(modulo, QStringLiteral("Salva")));
        const auto giri = get_giri_fissi_completi();
        // Both routes, old and new, must have a null client: neither the deleted id nor a default
        // client may be written.
        QCOMPARE(giri->size(), std::size_t{2});
        for (const Row& giro : *giri)
            QVERIFY2(giro["id_cliente"].e_nullo(), giro.testo("nome_giro").c_str());

        // A quote whose client was deleted is saved with no client.
        add_preventivo(Row{{"id_cliente", 999},
                           {"descrizione_lavoro", "Orfano"},
                           {"dati_calcolo_json", "{}"},
                           {"prezzo_finale", 100.0}});
        p.torna_alla_finestra();
        // The only quote is opened straight in the editor; its client id does not match any client
        // the editor offers.
        p.app->mostra_preventivatore(get_preventivi_completi()->at(0));
        auto* editor = qobject_cast<VistaPreventivatore*>(p.app->vista());
        QCOMPARE(editor->cliente()->currentText(), QString());
        clicca(editor->prezzo());
        // The price is replaced so the save has a real change to write, while the client box stays
        // empty.
        editor->prezzo()->selectAll();
        digita(QStringLiteral("120"));
        clicca(editor->salva());
        const Row preventivo = get_preventivi_completi()->at(0);
        // The missing client is saved as null, not as the old id or a chosen default.
        QVERIFY(preventivo["id_cliente"].e_nullo());
        QCOMPARE(preventivo.numero("prezzo_finale"), 120.0);
    }

    // Escape, the close control and the sidebar ask before dropping what was typed; a window
    // left as it was filled closes at once.
    void modificheNonSalvateNelModulo() {
        Programma p;
        EditWindow* modulo = p.modifica(QStringLiteral("Clienti"), 0);
        // The form opens with the keyboard in its first field.
        QCOMPARE(QApplication::focusWidget(), campo(modulo, QStringLiteral("Ragione Sociale")));
        // Escape on a form that is still as it was filled closes it without asking.
        tasto(Qt::Key_Escape);
        QVERIFY(!modulo->isVisible());
        QVERIFY(p.domande().isEmpty());

        modulo = p.modifica(QStringLiteral("Clienti"), 0);
        clicca(campo(modulo, QStringLiteral("Telefono")));
        digita(QStringLiteral("02 123456"));
        tasto(Qt::Key_Escape);
        // With no answer queued, the question is declined, so the form stays open with the typed
        // text.
        QCOMPARE(p.domande(), QStringList{DOMANDA});
        QVERIFY(modulo->isVisible());
        modulo->close();
        // Closing the window goes through the same question, which is asked a second time and
        // declined again.
        QCOMPARE(p.domande().size(), 2);
        QVERIFY(modulo->isVisible());
        // One "yes" is queued; the next question consumes it and the form closes without saving,
        // so the phone stays empty.
        p.interazione->risposte = {true};
        tasto(Qt::Key_Escape);
        QVERIFY(!modulo->isVisible());
        QCOMPARE(
            riga_con(get_all_clienti(), "ragione_sociale", "Rossi Trasporti Srl").testo("telefono"),
            std::string());
    }

    void modificheNonSalvateNelleViste() {
        Programma p;
        auto* editor =
            qobject_cast<VistaPreventivatore*>(p.vai(QStringLiteral("Nuovo Preventivo")));
        clicca(editor->descrizione());
        digita(QStringLiteral("Trasloco"));
        // vai returns the view still on screen: the editor, kept after one declined question with
        // its text intact.
        QCOMPARE(p.vai(QStringLiteral("Clienti")), editor);
        QCOMPARE(p.domande(), QStringList{DOMANDA});
        QCOMPARE(editor->descrizione()->toPlainText(), QStringLiteral("Trasloco"));
        p.app->close();
        // Closing the main window asks too, the second question, and stays open once it is
        // declined.
        QVERIFY(p.app->isVisible());
        p.interazione->risposte = {true};
        // The queued "yes" is spent on this third question, so navigation leaves the editor.
        QVERIFY(p.vai(QStringLiteral("Clienti")) != editor);

        // Settings: a change asks, a save settles it.
        QWidget* impostazioni = p.vai(QStringLiteral("Impostazioni & Backup"));
        clicca(campo(impostazioni, QStringLiteral("Telefono")));
        digita(QStringLiteral("0331"));
        // The fourth question finds no answer left and is declined, keeping the settings view.
        QCOMPARE(p.vai(QStringLiteral("Clienti")), impostazioni);
        QCOMPARE(p.domande().size(), 4);
        clicca(pulsante(impostazioni, QStringLiteral("Salva Dati")));
        QVERIFY(p.vai(QStringLiteral("Clienti")) != impostazioni);
        // A save settles the change, so leaving afterwards asks nothing and the count stays at 4.
        QCOMPARE(p.domande().size(), 4);
        QCOMPARE(get_azienda()->testo("telefono"), std::string("0331"));

        // The maintenance window's row of a new expense.
        test::clicca_scheda<DelegatoScheda>(
            p.vai(QStringLiteral("Flotta & Manutenzioni")), 0,
            [](const DelegatoScheda& d, const QRect& r) { return d.rettangolo_pulsante(r, 0); });
        auto* manutenzioni = p.attivo<FinestraManutenzioni>();
        digita(QStringLiteral("05/03/2024"));
        tasto(Qt::Key_Escape);
        QVERIFY(manutenzioni->isVisible());
        // Escape with a typed date is the fifth question; declined, the window stays open.
        QCOMPARE(p.domande().size(), 5);
    }

    // Numbers typed the Italian way; a point before three digits is refused, naming the field.
    void numeriAllItaliana_data() {
        QTest::addColumn<QString>("testo");
        // A negative expected value marks a text that must be refused; no valid cost here is
        // negative.
        QTest::addColumn<double>("atteso"); // -1: refused as ambiguous
        QTest::newRow("migliaia col punto") << "30.000" << -1.0;
        QTest::newRow("senza separatori") << "30000" << 30000.0;
        // With a comma present, the point before "234" is accepted as a thousands separator.
        QTest::newRow("migliaia e decimali") << "31.234,56" << 31234.56;
        QTest::newRow("virgola decimale") << "30000,5" << 30000.5;
    }
    void numeriAllItaliana() {
        QFETCH(QString, testo);
        QFETCH(double, atteso);
        Programma p;
        EditWindow* modulo = p.modifica(QStringLiteral("Flotta & Manutenzioni"), 0, 2);
        QWidget* costo = campo(modulo, QStringLiteral("Costo Acquisto (€)"));
        clicca(costo);
        // The stored 95000 is selected so the typed text replaces it.
        qobject_cast<QLineEdit*>(costo)->selectAll();
        digita(testo);
        clicca(pulsante(modulo, QStringLiteral("Aggiorna")));
        const Row veicolo = riga_con(get_all_veicoli(), "nome_profilo", "Camion 10");
        // Accepted text: no message, the parsed cost, and the other number untouched.
        if (atteso >= 0) {
            QVERIFY(p.errori().empty());
            QCOMPARE(veicolo.numero("costo_mezzo"), atteso);
            // The consumption 28.125 was shown and saved untouched.
            QCOMPARE(veicolo.numero("consumo_l_100km"), 28.125);
            return;
        }
        // Refused text: the form stays open, the stored cost is still 95000, and exactly one
        // message names the field and the plain form to type.
        QVERIFY(modulo->isVisible());
        QCOMPARE(veicolo.numero("costo_mezzo"), 95000.0);
        QCOMPARE(p.errori().size(), std::size_t{1});
        QVERIFY2(p.errori()[0].testo.contains(QStringLiteral("'Costo Acquisto (€)'")) &&
                     p.errori()[0].testo.contains(QStringLiteral("scrivi 30000")),
                 qPrintable(p.errori()[0].testo));
    }

    void numeriAmbiguiNellEditorENelleImpostazioni() {
        Programma p;
        auto* editor =
            qobject_cast<VistaPreventivatore*>(p.vai(QStringLiteral("Nuovo Preventivo")));
        clicca(editor->cliente());
        digita(QStringLiteral("Rossi"));
        tasto(Qt::Key_Tab);
        clicca(editor->km());
        digita(QStringLiteral("120.000"));
        clicca(editor->salva());
        // The ambiguous distance blocks the save, so no quote exists at all.
        QVERIFY(get_preventivi_completi()->empty());
        QVERIFY(p.errori().at(0).testo.contains(QStringLiteral("'Km Totali'")));

        // A "yes" is queued for the question asked on leaving the editor with unsaved changes.
        p.interazione->risposte = {true};
        QWidget* impostazioni = p.vai(QStringLiteral("Impostazioni & Backup"));
        auto* carburante =
            qobject_cast<QLineEdit*>(campo(impostazioni, QStringLiteral("Costo carburante (€/L)")));
        clicca(carburante);
        carburante->selectAll();
        digita(QStringLiteral("1.850"));
        clicca(pulsante(impostazioni, QStringLiteral("Salva Dati")));
        // The second message, index 1, is the refusal of "1.850" and names the fuel cost field.
        QVERIFY(p.errori().at(1).testo.contains(QStringLiteral("'Costo carburante (€/L)'")));
        carburante->selectAll();
        digita(QStringLiteral("1,850"));
        clicca(pulsante(impostazioni, QStringLiteral("Salva Dati")));
        // The comma form is read as 1.85 and stored.
        QCOMPARE(get_impostazioni()->numero("costo_carburante_l"), 1.85);
    }

    // A free deadline of a driver is a description and a date, both or neither.
    void scadenzeInCoppia_data() {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("data");
        // The column the message must name as empty; an empty value here means both fields are
        // given and no error is expected.
        QTest::addColumn<QString>("vuoto");
        QTest::newRow("data mancante") << "Gru"
                                       << ""
                                       << "scadenza_extra1";
        QTest::newRow("descrizione mancante") << ""
                                              << "01/01/2030"
                                              << "desc_extra1";
        QTest::newRow("entrambe") << "Gru"
                                  << "01/01/2030"
                                  << "";
    }
    void scadenzeInCoppia() {
        QFETCH(QString, descrizione);
        QFETCH(QString, data);
        QFETCH(QString, vuoto);
        Programma p;
        EditWindow* modulo = p.modifica(QStringLiteral("Autisti"), 0);
        for (auto [etichetta, testo] :
             {std::pair{QStringLiteral("Descrizione Extra 1 (es. Gru)"), descrizione},
              std::pair{QStringLiteral("Scadenza Extra 1 (GG/MM/AAAA)"), data}}) {
            clicca(campo(modulo, etichetta));
            // An empty text types nothing, so the matching field keeps its blank value.
            digita(testo);
        }
        clicca(pulsante(modulo, QStringLiteral("Aggiorna")));
        // Card 0 of the drivers is "Mario Rossi Junior", the form that was edited.
        const Row autista = riga_con(get_all_dipendenti(), "nome_dipendente", "Mario Rossi Junior");
        if (vuoto.isEmpty()) {
            QVERIFY(p.errori().empty());
            QCOMPARE(autista.testo("desc_extra1"), std::string("Gru"));
            return;
        }
        QCOMPARE(p.errori().size(), std::size_t{1});
        // A single message, titled "Campo Vuoto", naming the database column of the missing half.
        QCOMPARE(p.errori()[0].titolo, QStringLiteral("Campo Vuoto"));
        QCOMPARE(p.errori()[0].testo,
                 QStringLiteral("Il campo '%1' non può essere vuoto.").arg(vuoto));
        // After a refusal nothing of the pair was stored: the description is null or empty.
        QVERIFY(autista["desc_extra1"].e_nullo() || autista.testo("desc_extra1").empty());
    }
};

CORVELLO_TEST_MAIN(TestIntenzioni)
#include "test_intenzioni.moc"
