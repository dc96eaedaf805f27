// The invoice register as the office uses it: found by number, client and quote, filtered by
// year and state, a state picked and written, a draft deleted and a sent one kept, the XML file
// for the exchange system, the PDF, the CSV of what is shown, the editor opened from a row.
#include "SceltaProtetta.h"
#include "aiuti.h"
#include "come_utente.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "dati/invii_fatture.h"
#include "dati/numeri_preventivi.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"
#include "tema.h"
#include "views/ModelloFatture.h"
#include "views/VistaFatture.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace corvello;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// Adds a client with fixed address data, varying only name, VAT number and town, and returns its
// id; the dereference assumes the insert succeeded.
std::int64_t cliente(const char* nome, const char* piva, const char* comune) {
    return *add_cliente_con_dati_fiscali({{"ragione_sociale", nome}, {"piva", piva}},
                                         {{"via", "Via Roma"},
                                          {"civico", "1"},
                                          {"cap", "20100"},
                                          {"comune", comune},
                                          {"provincia", "MI"}});
}

// Builds and issues an invoice with a single line. Every call uses the same line fields except the
// price, so the shown totals differ only by `prezzo`: 100000 shows as 1.220,00 in total, 20000 as
// 244,00, and the draft's 30000 as 366,00.
std::int64_t emetti(std::int64_t id_cliente, year_month_day data, std::int64_t prezzo,
                    std::optional<std::int64_t> preventivo = std::nullopt) {
    DatiFattura d;
    d.data = data;
    d.id_cliente = id_cliente;
    d.id_preventivo = preventivo;
    d.righe = {{"Trasporto Milano - Torino", 100, prezzo, 2200, {}}};
    return test::fattura_emessa(d);
}

// 1/2025; in 2026 1/2026 from the quote 2026/0001, 2/2026, 3/2026 the credit note of
// 1/2026, and a draft of 10/12/2026.
struct Documenti {
    // Ids of the five sample documents, filled by registro_di_esempio so the tests can read or
    // change them in the database directly.
    std::int64_t vecchia, prima, seconda, nota, bozza;
};
Documenti documenti;

// The sample data every Registro starts from: the issuing company, three clients, one accepted
// quote, three issued documents plus a credit note, and one draft that is stored but never issued.
void registro_di_esempio() {
    update_azienda({{"ragione_sociale", "Trasporti Rossi Srl"}, {"piva", "01234567897"}});
    update_dati_fiscali_azienda({{"via", "Via Emilia"},
                                 {"civico", "10"},
                                 {"cap", "40100"},
                                 {"comune", "Bologna"},
                                 {"provincia", "BO"}});
    const auto bianchi = cliente("Bianchi Logistica", "12345678903", "Milano");
    // The accented capital and the all-lowercase "zeta logistica" are there for the case- and
    // accent-insensitive search and client sort checked further down.
    const auto alfa = cliente("Àlfa Trasporti", "09876543217", "Torino");
    const auto zeta = cliente("zeta logistica", "11111111115", "Verona");
    const auto preventivo =
        *_add(Tabella::preventivi, Row{{"id_cliente", bianchi},
                                       {"descrizione_lavoro", "Milano - Torino"},
                                       {"prezzo_finale", 1000.0},
                                       {"data_creazione", "2026-03-01 09:00:00"},
                                       {"stato", "Accettato"}});
    // Numbering the 2026 quotes gives the quote its "2026/0001" number; the search for that number
    // and the CSV's Preventivo column depend on it.
    numera_preventivi(2026);
    documenti.vecchia = emetti(zeta, 2025y / June / 1, 50000);
    documenti.prima = emetti(bianchi, 2026y / March / 10, 100000, preventivo);
    documenti.seconda = emetti(alfa, 2026y / June / 1, 20000);
    // The credit note is built from the stored 1/2026 and issued as 3/2026. It carries the same
    // amounts negated, which makes Bianchi's total 0,00 in the search test.
    const auto nota = nota_di_credito_da(*get_fattura(documenti.prima), 2026y / December / 1);
    documenti.nota = test::fattura_emessa(nota);
    DatiFattura bozza;
    bozza.data = 2026y / December / 10;
    bozza.id_cliente = zeta;
    bozza.righe = {{"Trasporto Verona - Trento", 100, 30000, 2200, {}}};
    // Stored with add_fattura instead of test::fattura_emessa, so it stays a draft with no number
    // and shows as "Bozza".
    documenti.bozza = *add_fattura(bozza);
}

struct Registro : test::Programma {
    // The base program always gets the fixed clock for its own start. The `orologio` argument
    // reaches only the view built in costruisci, so annoVuoto can move the view's "today" into
    // 2027 while the sample data are prepared as usual.
    explicit Registro(std::function<IstanteLocale()> orologio = test::oggi_fisso)
        : test::Programma({.prepara = registro_di_esempio,
                           .orologio = test::oggi_fisso,
                           .finestra = test::Avvio::Finestra::nascosta}) {
        costruisci(std::move(orologio));
    }
    // Replaces the view with a new one reading the current database. Tests call it again after
    // writing through the data layer (an e-mail record, a state), because a view already built
    // does not show such changes.
    void costruisci(std::function<IstanteLocale()> orologio = test::oggi_fisso) {
        // The four actions only record what the view asked for: the id to edit, the id to give a
        // credit note, the id to e-mail, and how many times the list was reloaded. The tests check
        // these instead of opening real editors.
        vista = std::make_unique<VistaFatture>(
            *interazione,
            VistaFatture::Azioni{[this](std::int64_t id) { modificate.push_back(id); },
                                 [this](std::int64_t id) { note.push_back(id); },
                                 [this](std::int64_t id) { email.push_back(id); },
                                 [this] { ++rilette; }},
            std::move(orologio), nullptr);
        vista->resize(1280, 720);
        vista->show();
        // Rows must be laid out before seleziona can click at their visual rectangles, so an
        // unexposed window ends the test at once.
        if (!QTest::qWaitForWindowExposed(vista.get())) qFatal("registro non esposto");
        test::assesta();
    }
    // The numbers shown, in order.
    QStringList numeri() const {
        QStringList n;
        // The table's model is read in the order the table shows it, so after sorting or filtering
        // the list follows the screen.
        const QAbstractItemModel* m = vista->tabella()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            n << m->data(m->index(i, ModelloFatture::NUMERO)).toString();
        return n;
    }
    QString cella(int riga, int colonna) const {
        const QAbstractItemModel* m = vista->tabella()->model();
        return m->data(m->index(riga, colonna)).toString();
    }
    // A click on the row showing `numero`.
    void seleziona(const QString& numero) {
        // indexOf gives -1 for a missing number, which stops the run here instead of clicking an
        // invalid rectangle.
        const int riga = static_cast<int>(numeri().indexOf(numero));
        if (riga < 0) qFatal("nessuna riga %s", qPrintable(numero));
        QTableView* t = vista->tabella();
        // Clicks the client cell rather than the number cell. The selection then comes from a real
        // mouse press, as a user would make it.
        const QRect r = t->visualRect(t->model()->index(riga, ModelloFatture::CLIENTE));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
        test::assesta();
    }
    void digita(const QString& testo) {
        QLineEdit* campo = vista->ricerca();
        campo->setFocus();
        // Selecting everything and deleting it first makes each call replace the previous search
        // instead of appending to it.
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        test::manda_tasti(campo, testo);
        test::assesta();
    }

    std::unique_ptr<VistaFatture> vista;
    std::vector<std::int64_t> modificate, note, email;
    int rilette = 0;
};

// Sends one downward notch (-120 in Qt's eighths of a degree) at the widget's centre and reports
// whether the widget accepted the event.
bool rotella(QWidget* w) {
    const QPointF centro = QRectF(w->rect()).center();
    QWheelEvent evento(centro, w->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &evento);
    test::assesta();
    return evento.isAccepted();
}

// Reads the whole file as raw bytes, so the CSV's leading mark and its CRLF endings are compared
// exactly; a missing file yields an empty string.
std::string contenuto(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

class TestFatture : public QObject {
    Q_OBJECT
private slots:
    // The fixed clock puts "today" in 2026, so 1/2025 is left out and the newest document comes
    // first, the undated-number draft on top.
    void apreSullAnnoCorrenteDalPiuRecente() {
        Registro r;
        QCOMPARE(r.vista->scelta_anno()->currentText(), QStringLiteral("2026"));
        QCOMPARE(r.numeri(), (QStringList{"Bozza", "NC 3/2026", "2/2026", "1/2026"}));
        QCOMPARE(r.vista->conteggio()->text(), QStringLiteral("4 di 4"));
        // The credit note takes back the 1,220.00 of 1/2026: 244.00 remain, and the draft's
        // 366.00 are no document yet.
        QCOMPARE(r.cella(0, ModelloFatture::TOTALE), QStringLiteral("€ 366,00"));
        QCOMPARE(r.cella(1, ModelloFatture::TOTALE), QStringLiteral("€ -1.220,00"));
        QCOMPARE(r.cella(3, ModelloFatture::DATA), QStringLiteral("10/03/2026"));
        // The register total leaves out the draft: -1.220,00 + 244,00 + 1.220,00 = 244,00.
        QCOMPARE(r.vista->totale()->text(), QStringLiteral("Totale: € 244,00"));
        QVERIFY(!r.vista->nessuna()->isVisible());
        // Nothing is selected, so nothing can be acted on.
        QVERIFY(!test::pulsante(r.vista.get(), QStringLiteral("Elimina"))->isEnabled());
    }

    // The last e-mail of each document, in the local calendar; a failed one in red, said so.
    void lUltimoInvioPerEmail() {
        Registro r;
        // sys_days is UTC, so `alle(15, 23)` is 23:00 UTC on 15 December, which is 00:00 on the
        // 16th in Italy's winter time (UTC+1).
        const auto alle = [](int giorno, int ora) {
            return std::chrono::sys_days(2026y / December / giorno) + std::chrono::hours(ora);
        };
        // An empty outcome records a successful send; the second record carries a failure flag
        // with its reason, which the column then reports as "non riuscito".
        QVERIFY(
            registra_invio_fattura(
                {documenti.seconda, alle(15, 23), "a@alfa.it", {}, "f.pdf", std::string("%PDF")})
                .ok);
        QVERIFY(registra_invio_fattura({documenti.prima,
                                        alle(14, 9),
                                        "b@bianchi.it",
                                        {false, "Destinatario rifiutato"},
                                        "f.pdf",
                                        {}})
                    .ok);
        // The view reads the e-mail records when it is built, so it is rebuilt after they are
        // written.
        r.costruisci();
        // 23:00 UTC of the 15th is the 16th in Italy.
        QCOMPARE(r.cella(2, ModelloFatture::EMAIL), QStringLiteral("16/12/2026"));
        QCOMPARE(r.cella(3, ModelloFatture::EMAIL), QStringLiteral("non riuscito il 14/12/2026"));
        QCOMPARE(r.cella(1, ModelloFatture::EMAIL), QString());
        QCOMPARE(r.vista->tabella()
                     ->model()
                     ->index(3, ModelloFatture::EMAIL)
                     .data(Qt::ForegroundRole)
                     .value<QBrush>()
                     .color(),
                 QColor(tavolozza::PULSANTE_PERICOLO));
    }

    void laRicercaRestringeATasto() {
        Registro r;
        // "BIAN" matches "Bianchi Logistica" regardless of case and finds both its invoice and its
        // credit note. Their totals cancel to 0,00.
        r.digita(QStringLiteral("BIAN"));
        QCOMPARE(r.numeri(), (QStringList{"NC 3/2026", "1/2026"}));
        // The count is shown out of the four documents of the chosen year, not out of the rows
        // that match.
        QCOMPARE(r.vista->conteggio()->text(), QStringLiteral("2 di 4"));
        QCOMPARE(r.vista->totale()->text(), QStringLiteral("Totale: € 0,00"));
        // Lowercase "àlfa" still finds "Àlfa Trasporti".
        r.digita(QStringLiteral("àlfa"));
        QCOMPARE(r.numeri(), (QStringList{"2/2026"}));
        r.digita(QStringLiteral("2/2026"));
        QCOMPARE(r.numeri(), (QStringList{"2/2026"}));
        // The quote's number finds its invoice.
        r.digita(QStringLiteral("2026/0001"));
        QCOMPARE(r.numeri(), (QStringList{"1/2026"}));
        r.digita(QStringLiteral("Palermo"));
        QVERIFY(r.numeri().isEmpty());
        QVERIFY(r.vista->nessuna()->isVisible());
        QCOMPARE(r.vista->nessuna()->text(),
                 QStringLiteral("Nessuna fattura corrisponde ai filtri scelti."));
    }

    void annoEStatoFiltrano() {
        Registro r;
        // Changing the year changes both the rows and the count's total: 2025 has one document.
        test::scegli(r.vista->scelta_anno(), QStringLiteral("2025"));
        QCOMPARE(r.numeri(), (QStringList{"1/2025"}));
        QCOMPARE(r.vista->conteggio()->text(), QStringLiteral("1 di 1"));
        test::scegli(r.vista->scelta_anno(), QStringLiteral("Tutti gli anni"));
        // All years: the four 2026 documents plus 1/2025.
        QCOMPARE(r.numeri().size(), 5);
        // The state is written through the data layer, so the view is rebuilt to see it.
        QVERIFY(update_stato_fattura(documenti.seconda, INVIATA).ok);
        r.costruisci();
        test::scegli(r.vista->scelta_stato(), QStringLiteral("Inviata"));
        QCOMPARE(r.numeri(), (QStringList{"2/2026"}));
        // The state filter narrows the rows but the total stays the year's four.
        QCOMPARE(r.vista->conteggio()->text(), QStringLiteral("1 di 4"));
        test::scegli(r.vista->scelta_stato(), QStringLiteral("Scartata"));
        QVERIFY(r.numeri().isEmpty());
        QVERIFY(r.vista->nessuna()->isVisible());
        // With no rows, the table is hidden and the message takes its place.
        QVERIFY(!r.vista->tabella()->isVisible());
    }

    void annoVuoto() {
        // Clock at 9:00 on 2 January 2027. The year box still opens on the current year even
        // though it has no documents, and the message names that year.
        Registro r([] { return IstanteLocale(sys_days(year(2027) / 1 / 2) + hours(9)); });
        QCOMPARE(r.vista->scelta_anno()->currentText(), QStringLiteral("2027"));
        QCOMPARE(r.vista->nessuna()->text(), QStringLiteral("Nessuna fattura nel 2027."));
        QVERIFY(r.vista->nessuna()->isVisible());
        QCOMPARE(r.vista->conteggio()->text(), QStringLiteral("0 di 0"));
    }

    // Each protected choice box keeps its value under the wheel. For the document state this also
    // means nothing is written to the database.
    void laRotellaNonCambiaNulla() {
        Registro r;
        r.seleziona(QStringLiteral("2/2026"));
        for (SceltaProtetta* s :
             {r.vista->scelta_anno(), r.vista->scelta_stato(), r.vista->stato_documento()}) {
            const QString prima = s->currentText();
            rotella(s);
            QCOMPARE(s->currentText(), prima);
        }
        QCOMPARE(r.numeri().size(), 4);
        QCOMPARE(get_fattura(documenti.seconda)->stato, std::string(DA_INVIARE));
    }

    // Moving 2/2026 from "Da inviare" to "Inviata" is written at once, with no dialog, as the
    // empty scatole() confirms.
    void loStatoSceltoSiScrive() {
        Registro r;
        r.seleziona(QStringLiteral("2/2026"));
        QCOMPARE(r.vista->stato_documento()->currentText(), QStringLiteral("Da inviare"));
        // Issued: opened, not changed.
        QCOMPARE(test::pulsante(r.vista.get(), QStringLiteral("Apri"))->isEnabled(), true);
        test::scegli(r.vista->stato_documento(), QStringLiteral("Inviata"));
        QCOMPARE(get_fattura(documenti.seconda)->stato, std::string(INVIATA));
        QCOMPARE(r.cella(2, ModelloFatture::STATO), QStringLiteral("Inviata"));
        // A sent document too.
        QVERIFY(test::pulsante(r.vista.get(), QStringLiteral("Apri")));
        QVERIFY(!test::pulsante(r.vista.get(), QStringLiteral("Elimina"))->isEnabled());
        QVERIFY(r.scatole().isEmpty());

        // It goes back only through "Scartata", asked first; "Da inviare" is refused.
        test::scegli(r.vista->stato_documento(), QStringLiteral("Da inviare"));
        QCOMPARE(get_fattura(documenti.seconda)->stato, std::string(INVIATA));
        QCOMPARE(r.vista->stato_documento()->currentText(), QStringLiteral("Inviata"));
        QVERIFY(r.chiamate({"errore"}).back().testo.contains(QStringLiteral("«Scartata»")));
        // The queued answer is the reply to the next question. A "no" leaves the stored state and
        // the box unchanged.
        r.interazione->risposte = {false};
        test::scegli(r.vista->stato_documento(), QStringLiteral("Scartata"));
        QVERIFY2(r.chiamate({"chiedi"})
                     .back()
                     .testo.startsWith(QStringLiteral(
                         "Il Sistema di Interscambio ha scartato la fattura N. 2/2026?")),
                 qPrintable(r.chiamate({"chiedi"}).back().testo));
        QCOMPARE(get_fattura(documenti.seconda)->stato, std::string(INVIATA));
        QCOMPARE(r.vista->stato_documento()->currentText(), QStringLiteral("Inviata"));
        // A "yes" to the same question writes SCARTATA.
        r.interazione->risposte = {true};
        test::scegli(r.vista->stato_documento(), QStringLiteral("Scartata"));
        QCOMPARE(get_fattura(documenti.seconda)->stato, std::string(SCARTATA));
        // Rejected, it is corrected under its number, and still never deleted.
        QVERIFY(test::pulsante(r.vista.get(), QStringLiteral("Modifica")));
        QVERIFY(!test::pulsante(r.vista.get(), QStringLiteral("Elimina"))->isEnabled());
    }

    // A draft has no number, state, file, copy or e-mail yet; it goes after a question.
    void eliminaUnaBozzaDopoAverChiesto() {
        Registro r;
        r.seleziona(QStringLiteral("Bozza"));
        // Row 0 is the draft in the default newest-first order.
        QCOMPARE(r.cella(0, ModelloFatture::STATO), QStringLiteral("Bozza"));
        // A draft has no state to pick, so the state box is disabled and shows "Bozza" only as a
        // placeholder.
        QVERIFY(!r.vista->stato_documento()->isEnabled());
        QCOMPARE(r.vista->stato_documento()->placeholderText(), QStringLiteral("Bozza"));
        // None of these actions apply to a draft; only editing and deleting do.
        for (const char* pulsante : {"Esporta XML", "PDF", "Invia email", "Nota di credito"})
            QVERIFY2(!test::pulsante(r.vista.get(), QString::fromUtf8(pulsante))->isEnabled(),
                     pulsante);
        QVERIFY(test::pulsante(r.vista.get(), QStringLiteral("Modifica"))->isEnabled());
        // Refusing the confirmation keeps the draft.
        r.interazione->risposte = {false};
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Elimina")));
        QVERIFY(get_fattura(documenti.bozza));
        r.interazione->risposte = {true};
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Elimina")));
        // The question names the draft by its date, since it has no number.
        QCOMPARE(r.scatole().last(),
                 QStringLiteral("chiedi|Conferma|Eliminare la bozza di fattura del 10/12/2026?"));
        QVERIFY(!get_fattura(documenti.bozza));
        // A successful deletion asks the caller to reload the list exactly once.
        QCOMPARE(r.rilette, 1);
    }

    // An issued document's "Elimina" is not offered, sent or not: a click does nothing.
    void nonEliminaUnaEmessa() {
        Registro r;
        // Checked for a document still "Da inviare" and for one that already has a credit note.
        // The tooltip points to the credit note as the way to cancel.
        for (const char* numero : {"2/2026", "1/2026"}) {
            r.seleziona(QString::fromUtf8(numero));
            QPushButton* elimina = test::pulsante(r.vista.get(), QStringLiteral("Elimina"));
            QVERIFY(!elimina->isEnabled());
            QVERIFY(elimina->toolTip().contains(QStringLiteral("nota di credito")));
            // A "yes" is queued so that if a question were asked it would be accepted; the checks
            // below show none is asked.
            r.interazione->risposte = {true};
            test::clicca(elimina);
        }
        // Also checked after the selected 1/2026 is set to "Inviata".
        test::scegli(r.vista->stato_documento(), QStringLiteral("Inviata"));
        r.interazione->risposte = {true};
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Elimina")));
        QVERIFY(r.chiamate({"chiedi", "errore"}).empty());
        QVERIFY(get_fattura(documenti.seconda));
        QVERIFY(get_fattura(documenti.prima));
        // No reload was requested because nothing was deleted.
        QCOMPARE(r.rilette, 0);
    }

    void esportaIlFileXml() {
        Registro r;
        QTemporaryDir cartella;
        r.seleziona(QStringLiteral("1/2026"));
        // The queued path answers the folder dialog.
        r.interazione->file_scelti = {cartella.path()};
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Esporta XML")));
        const QStringList scritti = QDir(cartella.path()).entryList(QDir::Files);
        // The file name is built from the company's VAT number and a five-digit transmission
        // counter that starts at 1.
        QCOMPARE(scritti, QStringList{QStringLiteral("IT01234567897_00001.xml")});
        const auto informa = r.chiamate({"informa"});
        QCOMPARE(informa.size(), std::size_t(1));
        QVERIFY(informa[0].testo.contains(cartella.filePath(scritti[0])));
        QVERIFY(informa[0].testo.contains(QStringLiteral("Sistema di Interscambio")));
        const std::string xml = contenuto(cartella.filePath(scritti[0]).toStdString());
        QVERIFY(xml.find("<Numero>1/2026</Numero>") != std::string::npos);
        // The folder is proposed again next time.
        QCOMPARE(QSettings(QStringLiteral("Corvello"), QStringLiteral("Corvello"))
                     .value(QStringLiteral("fatture/cartella_xml"))
                     .toString(),
                 cartella.path());
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Esporta XML")));
        // The second export proposes the remembered folder as the dialog's starting point.
        QCOMPARE(r.chiamate({"scegli_cartella"}).back().testo, cartella.path());
    }

    // A file the format refuses: every problem is said at once, each naming its field, before a
    // folder is asked for; nothing is written and no transmission number is used.
    void xmlRifiutatoDiceTuttiICampi() {
        Registro r;
        QTemporaryDir cartella;
        // Both values are invalid for the format: a three-digit CAP and a full province name where
        // a short code is expected.
        update_dati_fiscali_azienda({{"cap", "401"}, {"provincia", "Bologna"}});
        r.seleziona(QStringLiteral("1/2026"));
        r.interazione->file_scelti = {cartella.path()};
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Esporta XML")));
        // Validation comes before the folder dialog, so the user is never asked where to save a
        // file that cannot be written.
        QVERIFY(r.chiamate({"scegli_cartella"}).empty());
        QVERIFY(QDir(cartella.path()).entryList(QDir::Files).isEmpty());
        const auto errori = r.chiamate({"errore"});
        QCOMPARE(errori.size(), std::size_t(1));
        QVERIFY2(errori[0].testo.contains(QStringLiteral("Il CAP dell'azienda deve avere 5 cifre")),
                 qPrintable(errori[0].testo));
        QVERIFY2(errori[0].testo.contains(QStringLiteral("La provincia dell'azienda")),
                 qPrintable(errori[0].testo));
        // The transmission counter is still 1, so the next valid export will use 00001.
        QCOMPARE((*get_dati_fiscali_azienda())["prossimo_invio"], Value(1));
    }

    void pdfNellaCartellaDiLavoro() {
        Registro r;
        r.seleziona(QStringLiteral("2/2026"));
        // No file dialog is involved: the PDF is written to the working directory and handed to
        // the system to open.
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("PDF")));
        const auto aperti = r.chiamate({"apri_file"});
        QCOMPARE(aperti.size(), std::size_t(1));
        const fs::path pdf = aperti[0].testo.toStdString();
        QCOMPARE(QString::fromStdString(pdf.filename().string()),
                 QStringLiteral("fattura_2-2026_Alfa_Trasporti.pdf"));
        QCOMPARE(pdf.parent_path(), fs::current_path());
        QVERIFY(contenuto(pdf).starts_with("%PDF"));
        QVERIFY(r.chiamate({"errore", "avvisa"}).empty());
    }

    void esportaCsvDiQuelloCheSiVede() {
        Registro r;
        const fs::path file = fs::current_path() / "fatture.csv";
        r.interazione->file_scelti = {QString::fromStdString(file.string())};
        // Only the rows matching "bianchi" are exported, in their on-screen order.
        r.digita(QStringLiteral("bianchi"));
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Esporta CSV")));
        // The proposed name carries the year being shown.
        QVERIFY(r.chiamate({"scegli_file_da_salvare"})
                    .front()
                    .testo.endsWith(QStringLiteral("/fatture_2026.csv")));
        // Byte for byte: the mark that tells a spreadsheet the encoding, then the rows shown.
        QCOMPARE(contenuto(file),
                 std::string("\xEF\xBB\xBFNumero;Tipo;Data;Cliente;Imponibile;IVA;Totale;Stato;"
                             "Preventivo\r\n"
                             "3/2026;Nota di credito;01/12/2026;Bianchi Logistica;-1000,00;"
                             "-220,00;-1220,00;Da inviare;\r\n"
                             "1/2026;Fattura;10/03/2026;Bianchi Logistica;1000,00;220,00;"
                             "1220,00;Da inviare;2026/0001\r\n"));
    }

    void doppioClicEInvioApronoLEditor() {
        Registro r;
        QTableView* t = r.vista->tabella();
        // Row 2 is 2/2026 in the default order.
        const QRect riga = t->visualRect(t->model()->index(2, ModelloFatture::DATA));
        // As a real double click arrives: press, release, double click, release.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, riga.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, riga.center());
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, riga.center());
        test::assesta();
        QCOMPARE(r.modificate, std::vector<std::int64_t>{documenti.seconda});
        // Down moves to row 3 (1/2026), and Return opens it as a double click does.
        QTest::keyClick(t, Qt::Key_Down);
        QTest::keyClick(t, Qt::Key_Return);
        QCOMPARE(r.modificate, (std::vector<std::int64_t>{documenti.seconda, documenti.prima}));
        // Only an invoice has a credit note; e-mail for either.
        QVERIFY(test::pulsante(r.vista.get(), QStringLiteral("Nota di credito"))->isEnabled());
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Nota di credito")));
        QCOMPARE(r.note, std::vector<std::int64_t>{documenti.prima});
        r.seleziona(QStringLiteral("NC 3/2026"));
        // A credit note cannot itself get a credit note, but it can be e-mailed.
        QVERIFY(!test::pulsante(r.vista.get(), QStringLiteral("Nota di credito"))->isEnabled());
        test::clicca(test::pulsante(r.vista.get(), QStringLiteral("Invia email")));
        QCOMPARE(r.email, std::vector<std::int64_t>{documenti.nota});
    }

    void ordinaCliccandoLeIntestazioni() {
        Registro r;
        QHeaderView* intestazione = r.vista->tabella()->horizontalHeader();
        // Clicks the middle of a column's header section, the same as a user sorting by that
        // column.
        const auto clic = [&](int colonna) {
            const int x = intestazione->sectionViewportPosition(colonna) +
                          intestazione->sectionSize(colonna) / 2;
            QTest::mouseClick(intestazione->viewport(), Qt::LeftButton, {},
                              QPoint(x, intestazione->height() / 2));
            test::assesta();
        };
        // Selecting first checks that the selection stays on the same document when the rows move.
        r.seleziona(QStringLiteral("2/2026"));
        clic(ModelloFatture::CLIENTE);
        // The accent does not move Àlfa out of the alphabet; the selection follows the row.
        QCOMPARE(r.numeri(), (QStringList{"2/2026", "NC 3/2026", "1/2026", "Bozza"}));
        QCOMPARE(r.vista->tabella()->currentIndex().row(), 0);
        clic(ModelloFatture::TOTALE);
        // One click on Totale sorts from highest to lowest (1.220,00, 366,00, 244,00, -1.220,00);
        // a second click reverses it.
        const QStringList per_totale = r.numeri();
        clic(ModelloFatture::TOTALE);
        QCOMPARE(r.numeri(), (QStringList{"NC 3/2026", "2/2026", "Bozza", "1/2026"}));
        QCOMPARE(per_totale, (QStringList{"1/2026", "Bozza", "2/2026", "NC 3/2026"}));
    }

    void tornaSulDocumentoScritto() {
        Registro r;
        // Given a search text and a document id, the view switches to the document's year (2025),
        // applies the search and selects the row. The zeta draft is in 2026 and so is not shown.
        r.vista->mostra_di_nuovo(QStringLiteral("zeta"), documenti.vecchia);
        QCOMPARE(r.vista->scelta_anno()->currentText(), QStringLiteral("2025"));
        QCOMPARE(r.numeri(), (QStringList{"1/2025"}));
        QCOMPARE(r.vista->tabella()->currentIndex().row(), 0);
        QVERIFY(test::pulsante(r.vista.get(), QStringLiteral("Apri"))->isEnabled());
    }

    // Two sizes: the full screen, and the area the main window leaves beside its sidebar.
    void sta_in_1280x720_data() {
        QTest::addColumn<QSize>("misura");
        QTest::newRow("tutto lo schermo") << QSize(1280, 720);
        // The main window's content area on that screen, beside the sidebar.
        QTest::newRow("accanto alla barra") << QSize(990, 680);
    }
    void sta_in_1280x720() {
        QFETCH(QSize, misura);
        Registro r;
        r.vista->resize(misura);
        test::assesta();
        r.seleziona(QStringLiteral("1/2026"));
        // A screenshot is saved for each size, named after its width.
        r.vista->grab().save(misura.width() == 1280
                                 ? QStringLiteral("/tmp/reg_fatture.png")
                                 : QStringLiteral("/tmp/reg_fatture_%1.png").arg(misura.width()));
        QTableView* t = r.vista->tabella();
        // Everything must fit with no horizontal scrolling, with the 1/2026 row selected.
        QVERIFY(!t->horizontalScrollBar()->isVisible());
        // Every column as wide as its cells and its title need.
        QHeaderView* intestazione = t->horizontalHeader();
        const QAbstractItemView* elenco = t;
        for (int c = 0; c < ModelloFatture::COLONNE; ++c) {
            const QString titolo = t->model()->headerData(c, Qt::Horizontal).toString();
            // Each column must be at least as wide as its widest cell's size hint, and wider than
            // its title text.
            QVERIFY2(intestazione->sectionSize(c) >= elenco->sizeHintForColumn(c),
                     qPrintable(titolo));
            QVERIFY2(intestazione->sectionSize(c) >
                         intestazione->fontMetrics().horizontalAdvance(titolo),
                     qPrintable(titolo));
        }
        QLineEdit* ricerca = r.vista->ricerca();
        // The search box must show its whole placeholder, and no button may be narrower than its
        // text needs.
        QVERIFY(ricerca->width() >
                ricerca->fontMetrics().horizontalAdvance(ricerca->placeholderText()));
        for (QPushButton* b : r.vista->findChildren<QPushButton*>())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    }
};

CORVELLO_TEST_MAIN(TestFatture)
#include "test_fatture.moc"
