// The quote editor, the archive and printing, on a fresh database with the reference trip.
#include "App.h"
#include "SceltaProtetta.h"
#include "aiuti.h"
#include "come_utente.h"
#include "dati/database.h"
#include "dati/numeri_preventivi.h"
#include "esempi.h"
#include "pdf_letto.h"
#include "principale.h"
#include "programma.h"
#include "tema.h"
#include "views/DelegatoPreventivo.h"
#include "views/ModelloArchivio.h"
#include "views/VistaArchivio.h"
#include "views/VistaPreventivatore.h"

#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

const QString DOCUMENTO_ESEMPIO = QStringLiteral(
    R"({"veicolo": "Citt\u00e0 1", "autista": "Autista A", "km": 500.0, "ore": 4.0, )"
    R"("costi": {"gasolio_gomme_manut": 350.00000000000006, "quota_veicolo_fisso": 40.0, )"
    R"("autista": 100.0, "struttura": 120.0, "autostrada": 50.0, "totale": 660.0}})");

// The reference trip's company, its client with an address, another client and a stopped
// vehicle.
void azienda() {
    // Every later step builds on this trip. Client 1 is the one the archive headers show as
    // "Logistica Esempio".
    test::scrivi_viaggio_di_riferimento();
    update_azienda(Row{{"ragione_sociale", "Corvello Trasporti S.r.l."}});
    update_cliente(1, Row{{"email", "log@esempio.it"}});
    // The second client, which later tests reach as client 2 ("Bianchi Spa") when they store
    // quotes directly.
    add_cliente(Row{{"ragione_sociale", "Bianchi Spa"}});
    // A stopped vehicle, which the editor leaves out of its list: ilNuovoPreventivo expects a
    // single vehicle on offer.
    add_veicolo(test::veicolo("Fermo 2").fermo());
}

// Each test builds one of these, so it starts on a fresh database that azienda has filled. The
// helpers reach the view the App is showing at that moment.
struct Programma : test::Programma {
    Programma() : test::Programma({.prepara = azienda}) {}

    // qobject_cast yields null when the view shown is of the other kind. Tests use this, through
    // QVERIFY, to check which view a save or a click has switched to.
    VistaPreventivatore* editor() const { return qobject_cast<VistaPreventivatore*>(app->vista()); }
    VistaArchivio* archivio() const { return qobject_cast<VistaArchivio*>(app->vista()); }

    // A quote stored directly, with its creation time (none when empty), and numbered as the
    // program numbers the quotes of a file it opens: a time it cannot read counts in 2026.
    static void preventivo(std::int64_t cliente, const std::string& descrizione, double prezzo,
                           const std::string& data, const std::string& json = "{}") {
        // Goes straight into the table, past the editor's checks. This is what lets tests store
        // unreadable JSON, missing clients, empty descriptions and null times.
        _add(Tabella::preventivi, Row{{"id_cliente", cliente},
                                      {"descrizione_lavoro", descrizione},
                                      {"note_cliente", "note"},
                                      {"dati_calcolo_json", json},
                                      {"prezzo_finale", prezzo},
                                      {"data_creazione", data.empty() ? Value() : Value(data)}});
        // Runs after each insert, so the new row gets its yearly number right away. In
        // laDataDellaSchedaELocale, for example, the row whose time cannot be read becomes number
        // 0004 of the year passed here.
        numera_preventivi(2026);
    }
    // Reads the headers of the rows the model holds now, so after a search it gives only the
    // matching cards, in the order they are shown.
    QStringList intestazioni() const {
        QStringList t;
        for (int i = 0; i < archivio()->modello()->rowCount(); ++i)
            t << archivio()->modello()->intestazione(i);
        return t;
    }
    // The field is cleared first so the new text replaces the old. keyClicks then types one
    // character at a time, so the archive reacts as it does to a user typing.
    void cerca(const QString& testo) {
        archivio()->ricerca()->clear();
        QTest::keyClicks(archivio()->ricerca(), testo);
    }
    // riga is a row of the model as currently filtered, not a quote id. processEvents lets the
    // list lay out its cards first, so visualRect is current. The delegate then gives the button's
    // rectangle inside that card, and the click lands on its centre in viewport coordinates.
    void premi(int riga, DelegatoPreventivo::Pulsante p) {
        QCoreApplication::processEvents();
        QListView* lista = archivio()->lista();
        const QRect voce = lista->visualRect(archivio()->modello()->index(riga));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          archivio()->delegato()->rettangolo(voce, p).center());
    }
    // Only the recorded calls of kind "errore", so tests can check both how many error boxes
    // appeared and what they said.
    std::vector<test::Chiamata> errori() const { return chiamate({"errore"}); }
};

} // namespace

// A Qt Test class: each private slot is one test. A slot ending in _data supplies the rows that
// the slot of the same name runs once per row with QFETCH.
class TestPreventivi : public QObject {
    Q_OBJECT
private slots:
    // The empty editor's defaults: title, button label, vehicle type, offered vehicles, second
    // client, standard notes and the preview prompt.
    void ilNuovoPreventivo() {
        Programma p;
        p.app->mostra_preventivatore();
        auto* e = p.editor();
        QVERIFY(e);
        QCOMPARE(e->findChild<QLabel*>("titoloVista")->text(),
                 QStringLiteral("Nuovo Preventivo Viaggio"));
        QCOMPARE(e->salva()->text(), QStringLiteral("SALVA PREVENTIVO DEFINITIVO"));
        QCOMPARE(e->tipo_veicolo()->currentText(), QStringLiteral("Camion / Bilico (> 3.5t)"));
        QCOMPARE(e->veicolo()->count(), 1); // only the productive vehicle is offered
        QCOMPARE(e->cliente()->itemText(1), QStringLiteral("Bianchi Spa"));
        QCOMPARE(e->note()->toPlainText(),
                 QStringLiteral("Eventuali tempi di attesa al carico/scarico verranno addebitati "
                                "al costo di € 30,00/ora (franchigia 1 ora).\nModalità di "
                                "pagamento: Solito"));
        QCOMPARE(e->anteprima()->text(),
                 QStringLiteral("Compila i dati e premi 'Calcola Anteprima'..."));
    }

    // The tolls (20) and the price (200) are fixed in anteprima. The expected figures fit rate ×
    // km + tolls: 1.2 × 100 + 20 = 140 for the van, 1.6 × 100 + 20 = 180 for the truck, and 1.6 ×
    // 150 + 20 = 260 for "1,5e2". That last one shows a comma decimal with an exponent is read as
    // 150.
    void anteprima_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("veicolo");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<bool>("rosso");
        QTest::newRow("furgone") << "Furgone (< 3.5t)"
                                 << ""
                                 << "100"
                                 << test::testo_anteprima("1.2", "140.00", "0.00", "200.00",
                                                          "200.00")
                                 << false;
        QTest::newRow("camion") << "Camion / Bilico (> 3.5t)"
                                << ""
                                << "100"
                                << test::testo_anteprima("1.6", "180.00", "0.00", "200.00",
                                                         "200.00")
                                << false;
        // A known vehicle without a driver costs nothing in the preview.
        QTest::newRow("senza autista")
            << "Camion / Bilico (> 3.5t)"
            << "Città 1"
            << "1,5e2" << test::testo_anteprima("1.6", "260.00", "0.00", "200.00", "200.00")
            << false;
        // Text where a number is expected: the preview shows the error instead of figures, and
        // only this row expects red.
        QTest::newRow("numero errato")
            << "Furgone (< 3.5t)"
            << ""
            << "cento"
            << "Errore: Inserisci numeri validi nei campi Km, Ore e Pedaggi." << true;
    }
    // All input goes through the widgets, so the values the preview reads are parsed from text as
    // a user's would be.
    void anteprima() {
        QFETCH(QString, tipo);
        QFETCH(QString, veicolo);
        QFETCH(QString, km);
        QFETCH(QString, atteso);
        QFETCH(bool, rosso);
        Programma p;
        p.app->mostra_preventivatore();
        auto* e = p.editor();
        e->tipo_veicolo()->setCurrentText(tipo);
        e->veicolo()->setCurrentText(veicolo);
        test::scrivi(e->km(), km);
        test::scrivi(e->pedaggi(), QStringLiteral("20"));
        test::scrivi(e->prezzo(), QStringLiteral("200"));
        QTest::mouseClick(e->calcola(), Qt::LeftButton);
        QCOMPARE(e->anteprima()->text(), atteso);
        // Checks whether the preview label is drawn in red, not merely whether its text is right,
        // so a correct error text in the normal colour would fail.
        QCOMPARE(test::disegnato_in(e->anteprima(), QColor(tavolozza::ROSSO)), rosso);
    }

    // A field of the calculation changed after "Calcola" marks the preview outdated until it
    // is calculated again; the description does not enter the calculation.
    void anteprimaNonAggiornata() {
        Programma p;
        p.app->mostra_preventivatore();
        // Lets the view finish showing itself, so isVisible reports what is really on screen.
        test::assesta();
        auto* e = p.editor();
        QVERIFY(!e->anteprima_scaduta()->isVisible());
        test::scrivi(e->km(), QStringLiteral("500"));
        QVERIFY(!e->anteprima_scaduta()->isVisible()); // nothing calculated yet
        QTest::mouseClick(e->calcola(), Qt::LeftButton);
        const QString calcolata = e->anteprima()->text();
        QVERIFY(!e->anteprima_scaduta()->isVisible());

        // Typing in the description must not mark the preview outdated, since the description is
        // not part of the calculation.
        QTest::keyClicks(e->descrizione(), QStringLiteral("Bancali"));
        QVERIFY(!e->anteprima_scaduta()->isVisible());
        e->km()->setFocus();
        // End then 0 appends a digit, turning 500 into 5000, which differs from what was
        // calculated.
        QTest::keyClick(e->km(), Qt::Key_End);
        QTest::keyClick(e->km(), Qt::Key_0);
        QVERIFY(e->anteprima_scaduta()->isVisible());
        QCOMPARE(e->anteprima()->text(), calcolata); // still shown, greyed
        QVERIFY(test::disegnato_in(e->anteprima(), QColor(tavolozza::ANTEPRIMA_SCADUTA)));
        // Back to 500: the marker hides again. So it compares the fields with the values last
        // calculated, rather than flagging any edit.
        QTest::keyClick(e->km(), Qt::Key_Backspace); // back to what was calculated
        QVERIFY(!e->anteprima_scaduta()->isVisible());
        // Now 5005, outdated again until "Calcola" runs and produces a different text.
        QTest::keyClick(e->km(), Qt::Key_5);
        QVERIFY(e->anteprima_scaduta()->isVisible());
        QTest::mouseClick(e->calcola(), Qt::LeftButton);
        QVERIFY(!e->anteprima_scaduta()->isVisible());
        QVERIFY(e->anteprima()->text() != calcolata);
    }

    // The reference trip is stored byte for byte; opened again it shows what was typed, and
    // its save updates the same quote.
    void salvaEModifica() {
        Programma p;
        p.app->mostra_preventivatore();
        auto* e = p.editor();
        e->cliente()->setCurrentText(QStringLiteral("Logistica Esempio"));
        // Blank lines and outer spaces are stripped on save, as the stored description shows.
        e->descrizione()->setPlainText(QStringLiteral("\n\n  Milano - Roma, bancali  \n\n"));
        e->veicolo()->setCurrentText(QStringLiteral("Città 1"));
        e->autista()->setCurrentText(QStringLiteral("Autista A"));
        test::scrivi(e->km(), QStringLiteral("500"));
        test::scrivi(e->ore(), QStringLiteral("4"));
        test::scrivi(e->pedaggi(), QStringLiteral("50"));
        // A comma decimal, stored as 900.5.
        test::scrivi(e->prezzo(), QStringLiteral("900,5"));
        e->note()->setPlainText(QStringLiteral("\n Pagamento 30 gg \n"));
        QTest::mouseClick(e->salva(), Qt::LeftButton);
        // The last recorded interaction is the confirmation. The check that follows shows the save
        // also switched to the archive.
        QCOMPARE(p.interazione->chiamate.back().testo,
                 QStringLiteral("Preventivo Salvato in Archivio!"));
        QVERIFY(p.archivio());

        Row salvato = get_preventivi_completi()->front();
        QCOMPARE(QString::fromStdString(salvato.testo("dati_calcolo_json")), DOCUMENTO_ESEMPIO);
        QCOMPARE(salvato.testo("descrizione_lavoro"), std::string("Milano - Roma, bancali"));
        QCOMPARE(salvato.testo("note_cliente"), std::string("Pagamento 30 gg"));
        QCOMPARE(salvato.numero("prezzo_finale"), 900.5);

        // The status is changed outside the editor, to check that saving from the editor keeps
        // "Inviato" instead of resetting it.
        update_stato_preventivo(1, "Inviato");
        salvato = get_preventivi_completi()->front();
        // Passing a row opens the editor in edit mode. The title shows the quote's yearly number,
        // and the numbers come back in their stored form, such as "500.0".
        p.app->mostra_preventivatore(salvato);
        e = p.editor();
        QCOMPARE(e->findChild<QLabel*>("titoloVista")->text(),
                 QStringLiteral("Modifica Preventivo N. 2026/0001"));
        QCOMPARE(e->km()->text(), QStringLiteral("500.0"));
        QCOMPARE(e->ore()->text(), QStringLiteral("4.0"));
        QCOMPARE(e->pedaggi()->text(), QStringLiteral("50.0"));
        QCOMPARE(e->prezzo()->text(), QStringLiteral("900.5"));
        QCOMPARE(e->veicolo()->currentText(), QStringLiteral("Città 1"));
        QCOMPARE(e->note()->toPlainText(), QStringLiteral("Pagamento 30 gg"));
        QCOMPARE(e->salva()->text(), QStringLiteral("SALVA MODIFICHE"));
        // Clearing the vehicle makes the next save store an empty vehicle and null costs, while
        // driver, km and hours are kept.
        e->veicolo()->setCurrentText(QString());
        QTest::mouseClick(e->salva(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.back().testo, QStringLiteral("Preventivo #1 aggiornato!"));
        salvato = get_preventivi_completi()->front();
        QCOMPARE(salvato.testo("stato"), std::string("Inviato"));
        QCOMPARE(salvato.testo("dati_calcolo_json"),
                 std::string(R"({"veicolo": "", "autista": "Autista A", "km": 500.0, "ore": 4.0, )"
                             R"("costi": null})"));

        // Without a vehicle the tolls are not kept: editing shows "0", and the view is whole.
        p.app->mostra_preventivatore(salvato);
        // With no vehicle the tolls are not kept, so the field reopens as "0".
        QCOMPARE(p.editor()->pedaggi()->text(), QStringLiteral("0"));
        QVERIFY(p.editor()->salva()->isVisibleTo(p.editor()));
    }

    // Three ways a save is refused: no client, a client name that matches no client, and km that
    // is not a number.
    void salvataggioRifiutato_data() {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("nessun cliente") << ""
                                        << "1"
                                        << "Seleziona un cliente";
        QTest::newRow("cliente ignoto") << "Nessuno"
                                        << "1"
                                        << "Cliente non trovato: Nessuno";
        QTest::newRow("numero") << "Bianchi Spa"
                                << "dieci"
                                << "Il campo \"Km Totali\" non contiene un numero valido: 'dieci'";
    }
    void salvataggioRifiutato() {
        QFETCH(QString, cliente);
        QFETCH(QString, km);
        QFETCH(QString, messaggio);
        Programma p;
        p.app->mostra_preventivatore();
        p.editor()->cliente()->setCurrentText(cliente);
        test::scrivi(p.editor()->km(), km);
        QTest::mouseClick(p.editor()->salva(), Qt::LeftButton);
        const auto errori = p.errori();
        QCOMPARE(errori.size(), std::size_t{1});
        QCOMPARE(errori[0].titolo, QStringLiteral("Errore"));
        // startsWith, because the message may go on after the part checked.
        QVERIFY2(errori[0].testo.startsWith(messaggio), qPrintable(errori[0].testo));
        // A refused save stores nothing, and the typed km stays in its field.
        QVERIFY(get_preventivi_completi()->empty());
        QCOMPARE(p.editor()->km()->text(), km); // the input stays
    }

    // A document that is not JSON: the row's own fields, empty technical ones, a fresh save.
    void documentoIllegibile() {
        // Client 2 is "Bianchi Spa". The JSON is broken on purpose, so the editor can fill only
        // the fields that come from the row's own columns.
        Programma p;
        Programma::preventivo(2, "Trasloco", 450.0, "2024-03-05 14:22:10", "{non json");
        p.app->mostra_preventivatore(get_preventivi_completi()->front());
        auto* e = p.editor();
        QCOMPARE(e->cliente()->currentText(), QStringLiteral("Bianchi Spa"));
        QCOMPARE(e->descrizione()->toPlainText(), QStringLiteral("Trasloco"));
        // The price comes from the row's prezzo_finale column, while km and vehicle stay empty.
        QCOMPARE(e->prezzo()->text(), QStringLiteral("450.0"));
        QCOMPARE(e->km()->text(), QString());
        QCOMPARE(e->veicolo()->currentText(), QString());
        QTest::mouseClick(e->salva(), Qt::LeftButton);
        // Saving writes a fresh document with zeros and null costs in place of the broken text.
        QCOMPARE(get_preventivi_completi()->front().testo("dati_calcolo_json"),
                 std::string(R"({"veicolo": "", "autista": "", "km": 0.0, "ore": 0.0, )"
                             R"("costi": null})"));
    }

    void archivioEFiltri() {
        Programma p;
        // Quote 2's client goes away.
        const std::string lunga(100, 'x');
        // Quote 12 belongs to client 2 and quote 3 has a 100-character description. All the others
        // are "Breve viaggio" for client 1, on one day each.
        for (int i = 1; i <= 21; ++i)
            Programma::preventivo(i == 12 ? 2 : 1, i == 3 ? lunga : "Breve viaggio", 10.0 * i,
                                  "2024-03-" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                                      " 08:00:00");
        // Client 99 does not exist and the description is empty. This card heads the list, being
        // the newest, so its header ends with an empty client name and its description is just
        // "...".
        Programma::preventivo(99, "", 1234.5, "2024-04-01 09:30:00");
        p.app->mostra_archivio();
        QCOMPARE(p.archivio()->ricerca()->placeholderText(),
                 QStringLiteral("Cliente, numero o descrizione..."));
        auto* m = p.archivio()->modello();
        QCOMPARE(m->rowCount(), 22);
        // The header reads "N. year/number | day | client", newest first.
        QCOMPARE(m->intestazione(0), QStringLiteral("N. 2024/0022 | 2024-04-01 | "));
        QCOMPARE(m->descrizione(0), QStringLiteral("..."));
        // Prices are shown with two decimals, and "..." is appended to every description, even a
        // short one.
        QCOMPARE(m->prezzo(0), QStringLiteral("€ 1234.50"));
        QCOMPARE(m->intestazione(1),
                 QStringLiteral("N. 2024/0021 | 2024-03-21 | Logistica Esempio"));
        QCOMPARE(m->descrizione(1), QStringLiteral("Breve viaggio..."));
        // Rows run newest first, so row r holds quote 22 − r, and row 19 is quote 3. Its 100 x's
        // are cut to 80 before the "...".
        QCOMPARE(m->descrizione(19), QString::fromStdString(std::string(80, 'x') + "..."));
        QCOMPARE(m->stato(1), QStringLiteral("Bozza"));

        // Case is ignored. 22 quotes minus the client-2 one and the client-99 one leaves 20 for
        // Logistica.
        p.cerca(QStringLiteral("LOG"));
        QCOMPARE(m->rowCount(), 20);
        // The number, the client and the description are searched, ignoring case.
        p.cerca(QStringLiteral("/002"));
        QCOMPARE(p.intestazioni(), (QStringList{"N. 2024/0022 | 2024-04-01 | ",
                                                "N. 2024/0021 | 2024-03-21 | Logistica Esempio",
                                                "N. 2024/0020 | 2024-03-20 | Logistica Esempio"}));
        // 21 quotes are "Breve viaggio" apart from quote 3, which leaves 20.
        p.cerca(QStringLiteral("BREVE"));
        QCOMPARE(m->rowCount(), 20);
        p.cerca(QStringLiteral("bianchi"));
        QCOMPARE(p.intestazioni(), QStringList{"N. 2024/0012 | 2024-03-12 | Bianchi Spa"});
    }

    // A long archive opens on its newest quotes and reads the others once its first frame is
    // drawn: the count of all quotes comes with the first page read, and a search or a written
    // quote finds the oldest one even before the rest is read.
    void unArchivioLungo_data() {
        // How the rest of the long archive gets read: after the first frame is drawn, while a
        // search runs, or after a save has reopened the archive.
        QTest::addColumn<QString>("come");
        QTest::newRow("dopo il primo disegno") << "disegno";
        QTest::newRow("cercando subito") << "ricerca";
        QTest::newRow("dopo un salvataggio") << "salvataggio";
    }
    void unArchivioLungo() {
        QFETCH(QString, come);
        Programma p;
        // Quote 1 belongs to client 2. Quotes up to 30 fall in the first month and the rest in the
        // second. The day is 10 + ((i − 1) mod 30) / 2, so quotes 1 and 2 share a day.
        for (int i = 1; i <= 75; ++i)
            Programma::preventivo(i == 1 ? 2 : 1, "Viaggio", 10.0 * i,
                                  "2024-" + std::string(i <= 30 ? "01-" : "02-") +
                                      std::to_string(10 + (i - 1) % 30 / 2) + " 08:00:00");
        // One quote without a creation time (a file from elsewhere): the list shows it last.
        Programma::preventivo(1, "Senza data", 1.0, "");
        _update(Tabella::preventivi, 76, Row{{"data_creazione", Value()}});
        if (come == "salvataggio") {
            // Reopens the archive as a save of quote 1 does, with that quote current.
            p.app->mostra_archivio_di_nuovo(1);
        } else {
            p.app->mostra_archivio();
        }
        auto* a = p.archivio();
        if (come == "disegno") {
            // The count stays empty until all rows are read. Then it reads "shown of total".
            QCOMPARE(a->conteggio()->text(), QString());
            QTRY_COMPARE(a->modello()->rowCount(), 76);
            QCOMPARE(a->conteggio()->text(), QStringLiteral("76 di 76"));
            // The row without a time is the last one, after every dated quote.
            QCOMPARE(a->modello()->id(75), 76);
            QCOMPARE(a->modello()->intestazione(74),
                     QStringLiteral("N. 2024/0001 | 2024-01-10 | Bianchi Spa"));
            // Same day: the newest first.
            QCOMPARE(a->modello()->intestazione(73),
                     QStringLiteral("N. 2024/0002 | 2024-01-10 | Logistica Esempio"));
        } else if (come == "ricerca") {
            // Typed before the rest is read: the quotes read answer at once, and the ones read
            // later join in when they match, in the order the whole list has.
            p.cerca(QStringLiteral("logistica"));
            // Only the rows already read answer at first, and the count stays empty until the rest
            // arrives.
            QCOMPARE(a->modello()->rowCount(), 40);
            QCOMPARE(a->conteggio()->text(), QString());
            QTRY_COMPARE(a->modello()->rowCount(), 75);
            // 76 quotes minus the one of Bianchi Spa.
            QCOMPARE(a->conteggio()->text(), QStringLiteral("75 di 76"));
            const QStringList arrivate = p.intestazioni();
            p.cerca(QStringLiteral("bianchi"));
            QCOMPARE(p.intestazioni(), QStringList{"N. 2024/0001 | 2024-01-10 | Bianchi Spa"});
            // Bianchi's quote is the oldest, yet the search finds it, and the total stays 76.
            QCOMPARE(a->conteggio()->text(), QStringLiteral("1 di 76"));
            p.cerca(QStringLiteral("logistica"));
            // Searching again gives the same order in which the matches arrived one after the
            // other.
            QCOMPARE(p.intestazioni(), arrivate);
        } else {
            QCOMPARE(a->conteggio()->text(), QStringLiteral("76 di 76"));
            // The undated quote sits after quote 1, so the quote just saved is second to last.
            QCOMPARE(a->lista()->currentIndex().row(), 74);
            QCOMPARE(a->modello()->id(74), 1);
        }
    }

    // Stored in UTC, shown as the local day: past midnight in Italy is the next day.
    void laDataDellaSchedaELocale() {
        // The times are in UTC, and the test expects Italian local days. 23:30 in winter (UTC+1)
        // is 00:30 the next day, and 22:30 in summer (UTC+2) is also 00:30 the next day. 21:59:59
        // in summer is 23:59:59, still the same day.
        Programma p;
        Programma::preventivo(1, "Inverno", 10.0, "2026-01-15 23:30:00");
        Programma::preventivo(1, "Estate", 20.0, "2026-07-15 22:30:00");
        Programma::preventivo(1, "Prima di mezzanotte", 30.0, "2026-07-15 21:59:59");
        // A time that cannot be read is shown as stored and listed last.
        Programma::preventivo(2, "Illeggibile", 40.0, "15/07/2026 alle 10");
        p.app->mostra_archivio();
        QCOMPARE(p.intestazioni(), (QStringList{"N. 2026/0002 | 2026-07-16 | Logistica Esempio",
                                                "N. 2026/0003 | 2026-07-15 | Logistica Esempio",
                                                "N. 2026/0001 | 2026-01-16 | Logistica Esempio",
                                                "N. 2026/0004 | 15/07/2026 | Bianchi Spa"}));
    }

    // The archive from the keyboard: Tab to the cards, the menu key lists the card's actions,
    // the status is picked from its submenu and written; Enter opens the editor. Assistive
    // technology reads each card's text, status and actions.
    void archivioDallaTastiera() {
        Programma p;
        for (int i = 1; i <= 3; ++i)
            Programma::preventivo(1, "Viaggio", 100.0,
                                  "2024-03-0" + std::to_string(i) + " 10:00:00");
        p.app->mostra_archivio();
        test::assesta();
        // The counter reads "shown of total": a search for the client keeps all 3, and a search
        // for one number shows 1.
        QCOMPARE(p.archivio()->conteggio()->text(), QStringLiteral("3 di 3"));
        p.cerca(QStringLiteral("Logistica"));
        QCOMPARE(p.archivio()->conteggio()->text(), QStringLiteral("3 di 3"));
        p.cerca(QStringLiteral("0002"));
        QCOMPARE(p.archivio()->conteggio()->text(), QStringLiteral("1 di 3"));
        p.cerca(QString());

        // From the search, Tab goes through the filters, the order and the export to the cards.
        QListView* lista = p.archivio()->lista();
        p.archivio()->ricerca()->setFocus();
        // The expected order of Tab stops after the search field. Each stop is checked against the
        // widget that actually has focus.
        QWidget* catena[] = {p.archivio()->scelta_stato(),     p.archivio()->scelta_periodo(),
                             p.archivio()->scelta_ordine(),    p.archivio()->verso(),
                             p.archivio()->pulsante_esporta(), lista};
        for (QWidget* prossimo : catena) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), prossimo);
        }
        // On receiving focus the list makes its first card current.
        QCOMPARE(lista->currentIndex().row(), 0);
        QTest::keyClick(lista, Qt::Key_Down);
        QCOMPARE(lista->currentIndex().row(), 1);

        // Each card is one accessible child, and its name includes the status, so the screen
        // reader hears a status change.
        QAccessibleInterface* accessibile = QAccessible::queryAccessibleInterface(lista);
        QVERIFY(accessibile && accessibile->childCount() == 3);
        QAccessibleInterface* scheda = accessibile->child(1);
        QCOMPARE(scheda->text(QAccessible::Name),
                 QStringLiteral(
                     "Preventivo N. 2024/0002 | 2024-03-02 | Logistica Esempio. Stato: Bozza. "
                     "Viaggio. Prezzo € 100.00"));
        QVERIFY(scheda->text(QAccessible::Description)
                    .startsWith(QStringLiteral(
                        "Azioni: Modifica, Duplica, Stampa Cliente, Stampa Interna, Email, "
                        "Stato, Elimina.")));

        // The menu key (the keyboard's context menu) on the current card.
        QContextMenuEvent richiesta(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        // A keyboard context menu event has no meaningful position, so the list must open the menu
        // for its current card, row 1 here.
        QApplication::sendEvent(lista, &richiesta);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList voci;
        for (QAction* a : menu->actions())
            voci << a->text();
        QCOMPARE(voci, (QStringList{"Modifica", "Duplica", "Stampa Cliente", "Stampa Interna",
                                    "Email", "Stato", "Elimina"}));
        // Index 5 is "Stato". Clicking it opens the submenu, which appears asynchronously, hence
        // the QTRY wait.
        QAction* stato = menu->actions().at(5);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(stato).center());
        QMenu* stati = stato->menu();
        QTRY_VERIFY(stati->isVisible());
        QVERIFY(stati->actions().at(0)->isChecked()); // Bozza, now in force
        // The third status, which the database check below shows is "Accettato".
        QTest::mouseClick(stati, Qt::LeftButton, {},
                          stati->actionGeometry(stati->actions().at(2)).center());
        test::assesta();
        // Card row 1 is quote 0002, whose id is 2. The status is written to the database as well
        // as to the model.
        QCOMPARE(get_preventivo_completo(2)->testo("stato"), "Accettato");
        QCOMPARE(p.archivio()->modello()->stato(1), QStringLiteral("Accettato"));
        QVERIFY(accessibile->child(1)
                    ->text(QAccessible::Name)
                    .contains(QStringLiteral("Stato: Accettato")));
        QVERIFY(p.errori().empty());

        // Enter opens the current card's quote.
        lista->setFocus();
        // Return opens the editor on the current card, still row 1, quote 0002.
        QTest::keyClick(lista, Qt::Key_Return);
        test::assesta();
        QVERIFY(p.editor());
        QCOMPARE(p.editor()->findChild<QLabel*>("titoloVista")->text(),
                 QStringLiteral("Modifica Preventivo N. 2024/0002"));
    }

    // Saved from the editor, the quote is current and highlighted in the archive, under the
    // search the user had typed there.
    void dopoIlSalvataggioIlPreventivoEEvidenziato() {
        Programma p;
        // Odd quotes belong to client 1 and even ones to client 2, so searching "Bianchi" shows 20
        // of 40.
        for (int i = 1; i <= 40; ++i)
            Programma::preventivo(i % 2 ? 1 : 2, "Viaggio", 100.0, "2024-03-01 10:00:00");
        p.app->mostra_archivio();
        test::assesta();
        p.cerca(QStringLiteral("Bianchi"));
        QTRY_COMPARE(p.archivio()->conteggio()->text(), QStringLiteral("20 di 40"));
        // posizione maps quote id 4 to its row in the filtered list, which premi needs.
        const int riga = p.archivio()->modello()->posizione(4);
        p.premi(riga, DelegatoPreventivo::modifica);
        test::scrivi(p.editor()->prezzo(), QStringLiteral("150"));
        QTest::mouseClick(p.editor()->salva(), Qt::LeftButton);
        test::assesta();
        QVERIFY(p.archivio());
        QCOMPARE(p.archivio()->ricerca()->text(), QStringLiteral("Bianchi"));
        QListView* lista = p.archivio()->lista();
        QCOMPARE(p.archivio()->modello()->id(lista->currentIndex().row()), 4);
        QVERIFY(lista->selectionModel()->isSelected(lista->currentIndex()));
        // The saved quote is both selected and scrolled into the visible part of the list.
        QVERIFY(lista->viewport()->rect().contains(lista->visualRect(lista->currentIndex())));

        // A new quote: the archive opens on it, wherever it falls.
        p.app->mostra_preventivatore();
        test::assesta();
        // A new quote for client 2. After saving, the archive drops the old search so the new
        // quote, id 41, can be current wherever it falls.
        test::digita(p.editor()->cliente(), QStringLiteral("Bianchi Spa"));
        test::scrivi(p.editor()->prezzo(), QStringLiteral("90"));
        QTest::mouseClick(p.editor()->salva(), Qt::LeftButton);
        test::assesta();
        QCOMPARE(p.archivio()->ricerca()->text(), QString());
        QCOMPARE(p.archivio()->modello()->id(p.archivio()->lista()->currentIndex().row()), 41);
    }

    void statoEdEliminazione() {
        Programma p;
        for (int i = 1; i <= 3; ++i)
            Programma::preventivo(1, "Viaggio", 100.0,
                                  "2024-03-0" + std::to_string(i) + " 10:00:00");
        p.app->mostra_archivio();
        // The status shown in the model changes at once, and after switching to the clients view
        // and back it is still there, read again from the database.
        p.archivio()->_cambia_stato_preventivo(1, QStringLiteral("Accettato"));
        QCOMPARE(p.archivio()->modello()->stato(1), QStringLiteral("Accettato"));
        p.app->mostra_clienti();
        p.app->mostra_archivio();
        QCOMPARE(p.archivio()->modello()->stato(1), QStringLiteral("Accettato"));
        QCOMPARE(p.archivio()->modello()->stato(0), QStringLiteral("Bozza"));

        // No keeps the filter; yes deletes and clears it.
        p.cerca(QStringLiteral("0003"));
        // Answers to the confirmation boxes, in order: the first delete is refused, the second
        // confirmed.
        p.interazione->risposte = {false, true};
        p.premi(0, DelegatoPreventivo::elimina);
        QCOMPARE(p.interazione->chiamate.back().testo,
                 QStringLiteral("Eliminare definitivamente?"));
        QCOMPARE(p.intestazioni(), QStringList{"N. 2024/0003 | 2024-03-03 | Logistica Esempio"});
        QCOMPARE(p.archivio()->ricerca()->text(), QStringLiteral("0003"));
        QCOMPARE(p.archivio()->conteggio()->text(), QStringLiteral("1 di 3"));
        p.premi(0, DelegatoPreventivo::elimina);
        // The confirmed delete removes the quote and clears the search, so the model shows both
        // remaining quotes.
        QCOMPARE(get_preventivi_completi()->size(), std::size_t{2});
        QCOMPARE(p.archivio()->ricerca()->text(), QString());
        QCOMPARE(p.archivio()->modello()->rowCount(), 2);

        // "Modifica" opens the editor on the card's quote.
        p.premi(1, DelegatoPreventivo::modifica);
        QCOMPARE(p.editor()->findChild<QLabel*>("titoloVista")->text(),
                 QStringLiteral("Modifica Preventivo N. 2024/0001"));
    }

    // The files are named by the yearly number, which the document shows.
    void stampa() {
        // Quote 1 has a valid document, quote 2 loses its client, and quote 3 has broken JSON.
        // Newest first, they sit in rows 2, 1 and 0.
        Programma p;
        Programma::preventivo(1, "Viaggio", 100.0, "2024-03-05 14:22:10",
                              DOCUMENTO_ESEMPIO.toStdString());
        Programma::preventivo(
            2, "Cliente sparito", 50.0, "2024-03-06 10:00:00",
            R"({"veicolo": "", "autista": "", "km": 1.0, "ore": 1.0, "costi": null})");
        delete_cliente(2);
        Programma::preventivo(1, "Rotto", 50.0, "2024-03-07 10:00:00", "{rotto");
        p.app->mostra_archivio();

        // Printed twice under the same name: the second print replaces the first file without an
        // error.
        p.premi(2, DelegatoPreventivo::stampa_cliente);
        p.premi(2, DelegatoPreventivo::stampa_cliente); // overwrites
        // The quote whose client was deleted still prints its internal copy.
        p.premi(1, DelegatoPreventivo::stampa_interna);
        // Files land in the current directory as preventivo_<year>-<number>_<kind>.pdf, and the
        // last one is handed to the viewer.
        QVERIFY(fs::exists("preventivo_2024-0001_cliente.pdf"));
        QVERIFY(fs::exists("preventivo_2024-0002_interno.pdf"));
        QVERIFY(p.errori().empty());
        QCOMPARE(p.interazione->chiamate.back().tipo, QStringLiteral("apri_file"));
        QVERIFY(p.interazione->chiamate.back().testo.endsWith("preventivo_2024-0002_interno.pdf"));

        // A read-only file, as a viewer that locks it leaves it.
        fs::permissions("preventivo_2024-0001_cliente.pdf",
                        fs::perms::owner_read | fs::perms::group_read);
        const Row primo = *get_preventivo_completo(p.archivio()->modello()->id(2));
        // stampa_prev yields an empty result on failure and shows one permission error naming the
        // file.
        QVERIFY(!p.app->stampa_prev(primo, QStringLiteral("cliente")));
        QCOMPARE(p.errori().back().titolo, QStringLiteral("Errore di Permesso"));
        QCOMPARE(p.errori().back().testo,
                 QStringLiteral("Impossibile creare il file 'preventivo_2024-0001_cliente.pdf'.\n\n"
                                "Assicurati che non sia già aperto."));

        // Row 0 is the quote with broken JSON, which ends in a PDF error instead of a file.
        p.premi(0, DelegatoPreventivo::stampa_cliente);
        QCOMPARE(p.errori().back().titolo, QStringLiteral("Errore PDF"));
        QVERIFY(p.errori().back().testo.startsWith("Errore durante la creazione del PDF:\n"));

        // For e-mail: an absolute path, a unique name, no viewer.
        const auto chiamate = p.interazione->chiamate.size();
        // The third argument asks for a copy for e-mail: an absolute path, a name with ten digits
        // in place of the kind, and no interaction recorded, so no viewer opens.
        const auto percorso = p.app->stampa_prev(primo, QStringLiteral("cliente"), true);
        QVERIFY(percorso && percorso->is_absolute() && fs::exists(*percorso));
        QVERIFY(QString::fromStdString(percorso->filename().string())
                    .contains(QRegularExpression("^preventivo_2024-0001_\\d{10}\\.pdf$")));
        QCOMPARE(p.interazione->chiamate.size(), chiamate);
    }

    // No viewer: the file is written all the same and one box says where, and why it was not
    // opened.
    void stampaSenzaVisualizzatore() {
        Programma p;
        Programma::preventivo(1, "Viaggio", 100.0, "2024-03-05 14:22:10",
                              DOCUMENTO_ESEMPIO.toStdString());
        p.app->mostra_archivio();
        // Opening the file will fail with this reason. The print must still write the PDF.
        p.interazione->esito_apertura = {false, "nessun visualizzatore sul desktop"};
        p.premi(0, DelegatoPreventivo::stampa_cliente);
        // Exactly two calls: the attempt to open the file, then one box reporting the saved path
        // and the reason.
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{2});
        QCOMPARE(p.interazione->chiamate.at(0).tipo, QStringLiteral("apri_file"));
        const test::Chiamata& box = p.interazione->chiamate.at(1);
        const fs::path percorso = fs::current_path() / "preventivo_2024-0001_cliente.pdf";
        QVERIFY2(test::dice_pdf_salvato(box, QStringLiteral("Errore PDF"), percorso),
                 qPrintable(box.titolo + " | " + box.testo));
        const test::PdfLetto pdf(percorso);
        // The first page shows the yearly number and the day/month/year creation date exactly
        // once.
        QCOMPARE(pdf.trova(0, "Preventivo N. 2024/0001 del 05/03/2024").size(), std::size_t{1});
    }
};

CORVELLO_TEST_MAIN(TestPreventivi)
#include "test_preventivi.moc"
