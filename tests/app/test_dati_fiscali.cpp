// The electronic invoice's data where the office types them (the client's form, the company's
// settings) and the way from an accepted quote to its invoice, with real keys and clicks.
#include "App.h"
#include "EditWindow.h"
#include "SceltaProtetta.h"
#include "aiuti.h"
#include "come_utente.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "fiscale/validazione_fattura.h"
#include "principale.h"
#include "programma.h"
#include "views/DelegatoPreventivo.h"
#include "views/VistaFattura.h"
#include "views/VistaFatture.h"
#include "views/VistaImpostazioni.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

using namespace corvello;

namespace {

using test::Programma;
using namespace std::chrono;

// Fills each named field of the form with test::scrivi, in the order listed, so each test names
// only the fields and values it needs.
void compila_modulo(EditWindow* modulo,
                    std::initializer_list<std::pair<const char*, QString>> campi) {
    for (const auto& [chiave, testo] : campi)
        test::scrivi(modulo->entry(chiave), testo);
}

} // namespace

// Each private slot is a QtTest case that builds its own Programma and works it through its
// widgets. It then reads the result from the stored rows and from the messages recorded in
// p.interazione->chiamate.
class TestDatiFiscali : public QObject {
    Q_OBJECT
private slots:
    // A wrong VAT number, CAP or recipient code keeps the form open and says which field is
    // wrong; once right, the client and its fiscal data are written together, as stored.
    void ilModuloDelClienteControllaEScriveIDatiFiscali() {
        Programma p;
        p.app->mostra_clienti();
        p.app->popup_cliente(nullptr);
        auto* modulo = test::finestra_aperta<EditWindow>();
        // Two values are wrong here: the VAT number ending in 0 and the four-digit CAP. The
        // province and the recipient code are lowercase, and the code has a space in it, so the
        // test can show these two are normalised rather than refused.
        compila_modulo(modulo, {{"ragione_sociale", QStringLiteral("Bianchi Logistica")},
                                {"indirizzo", QStringLiteral("Via Roma 1, Milano")},
                                {"email", QStringLiteral("ufficio@bianchi.test")},
                                {"telefono", QStringLiteral("02 1234")},
                                {"piva", QStringLiteral("01234567890")},
                                {"via", QStringLiteral("Via Roma")},
                                {"cap", QStringLiteral("2010")},
                                {"provincia", QStringLiteral("mi")},
                                {"codice_destinatario", QStringLiteral("abc 1234")}});
        // These corrections follow the order the form checks its fields. Each save reports only
        // the first wrong field, so P.IVA has to be put right before the CAP message can appear.
        const std::pair<const char*, QString> correzioni[] = {
            {"piva", QStringLiteral("IT 01234567897")}, {"cap", QStringLiteral("20100")}};
        const QString attesi[] = {QStringLiteral("P.IVA:"), QStringLiteral("CAP:")};
        // Each pass saves, expects exactly one message starting with that field's label, checks
        // the form is still open and nothing was written, and then corrects that field for the
        // next pass.
        for (std::size_t i = 0; i < std::size(correzioni); ++i) {
            QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
            QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
            QVERIFY2(p.interazione->chiamate.back().testo.startsWith(attesi[i]),
                     qPrintable(p.interazione->chiamate.back().testo));
            p.interazione->chiamate.clear();
            QVERIFY(modulo->isVisible());
            // A refused save writes no partial client: the table stays empty, rather than holding
            // a client without its fiscal data.
            QVERIFY(get_all_clienti()->empty());
            test::scrivi(modulo->entry(correzioni[i].first), correzioni[i].second);
        }
        // With both fields corrected, the same click saves and raises no message at all.
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        QVERIFY(p.interazione->chiamate.empty());
        // The newly saved client is read back as the last row of the list that joins clients with
        // their fiscal data.
        const Row cliente = get_clienti_con_dati_fiscali()->back();
        // The VAT number is kept with the prefix and space as typed. The province comes back as
        // "MI", and the recipient code comes back upper-cased with its space removed.
        QCOMPARE(cliente.testo("piva"), std::string("IT 01234567897"));
        QCOMPARE(cliente.testo("provincia"), std::string("MI"));
        QCOMPARE(cliente.testo("codice_destinatario"), std::string("ABC1234"));
        QCOMPARE(cliente.testo("cap"), std::string("20100"));

        // Opened again, the form shows them; the register exports them too.
        p.app->popup_cliente(&cliente);
        // The reopened form is filled from the stored row, so it shows the normalised "ABC1234"
        // rather than what was typed.
        auto* di_nuovo = test::finestra_aperta<EditWindow>();
        QCOMPARE(qobject_cast<QLineEdit*>(di_nuovo->entry("via"))->text(),
                 QStringLiteral("Via Roma"));
        QCOMPARE(qobject_cast<QLineEdit*>(di_nuovo->entry("codice_destinatario"))->text(),
                 QStringLiteral("ABC1234"));
        di_nuovo->close();
    }

    // A private person is entered by name and surname, both or neither; split payment is "Sì"
    // or "No", however typed. Stored as chosen, shown again, and the invoice's parties follow.
    void unPrivatoEUnClienteInScissione() {
        Programma p;
        p.app->mostra_clienti();
        p.app->popup_cliente(nullptr);
        auto* modulo = test::finestra_aperta<EditWindow>();
        // Only nome is given, with no cognome and no VAT number. The lowercase codice fiscale is
        // accepted further on, since the later saves never report it.
        compila_modulo(modulo, {{"ragione_sociale", QStringLiteral("Anna Verdi")},
                                {"indirizzo", QStringLiteral("Via Po 2, Torino")},
                                {"email", QStringLiteral("anna@verdi.test")},
                                {"telefono", QStringLiteral("011 1234")},
                                {"codice_fiscale", QStringLiteral("vrdnna80a41l219z")},
                                {"nome", QStringLiteral("Anna")}});
        // digita types text into the split-payment box instead of choosing an item, so a value
        // outside its choices can reach the check.
        test::digita(modulo->entry("scissione_pagamenti"), QStringLiteral("forse"));
        // Name and surname are checked before split payment. After the first message the loop
        // fills cognome, so the second save fails only on "forse".
        const QString attesi[] = {QStringLiteral("Nome e cognome:"),
                                  QStringLiteral("Scissione dei pagamenti:")};
        for (const QString& atteso : attesi) {
            QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
            QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
            QVERIFY2(p.interazione->chiamate.back().testo.startsWith(atteso),
                     qPrintable(p.interazione->chiamate.back().testo));
            p.interazione->chiamate.clear();
            QVERIFY(get_all_clienti()->empty());
            if (atteso.startsWith(QStringLiteral("Nome")))
                test::scrivi(modulo->entry("cognome"), QStringLiteral("Verdi"));
        }
        // A lowercase "sì" passes the check and is stored in the spelling "Sì".
        test::digita(modulo->entry("scissione_pagamenti"), QStringLiteral("sì"));
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        QVERIFY(p.interazione->chiamate.empty());
        const Row cliente = get_clienti_con_dati_fiscali()->back();
        QCOMPARE(cliente.testo("nome"), std::string("Anna"));
        QCOMPARE(cliente.testo("cognome"), std::string("Verdi"));
        QCOMPARE(cliente.testo("scissione_pagamenti"), std::string("Sì"));
        // parti_attuali takes the client's id and returns an optional pair. Its second member is
        // the client's side of the invoice, which must be a person and carry split payment.
        const auto parti = parti_attuali(cliente["id"].intero());
        QVERIFY(parti);
        QVERIFY(parti->second.persona());
        QVERIFY(parti->second.scissione_pagamenti);

        p.app->popup_cliente(&cliente);
        auto* di_nuovo = test::finestra_aperta<EditWindow>();
        // On the reopened form the split-payment box shows the stored "Sì" as its current item.
        QCOMPARE(qobject_cast<QComboBox*>(di_nuovo->entry("scissione_pagamenti"))->currentText(),
                 QStringLiteral("Sì"));
        QCOMPARE(qobject_cast<QLineEdit*>(di_nuovo->entry("cognome"))->text(),
                 QStringLiteral("Verdi"));
        di_nuovo->close();
    }

    // A client given the company's own VAT number would be invoiced to the company itself: the
    // form says so and keeps the client out until the number is the client's; a client abroad
    // is checked by its own country's rules.
    void unClienteConLaPartitaIvaDellAziendaNonSiSalva() {
        // prepara sets the company's VAT number, giving the client's number below something to
        // collide with.
        Programma p({.prepara = [] { update_azienda({{"piva", "01234567897"}}); }});
        p.app->mostra_clienti();
        p.app->popup_cliente(nullptr);
        auto* modulo = test::finestra_aperta<EditWindow>();
        // This is the company's own eleven digits, but with an IT prefix and spaces. The save is
        // still refused, so the comparison looks past both.
        compila_modulo(modulo, {{"ragione_sociale", QStringLiteral("Filiale Trento")},
                                {"indirizzo", QStringLiteral("Via Verdi 1, Trento")},
                                {"email", QStringLiteral("trento@rossi.test")},
                                {"telefono", QStringLiteral("0461 1234")},
                                {"piva", QStringLiteral("IT 0123 4567 897")},
                                {"via", QStringLiteral("Via Verdi")}});
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        QVERIFY2(p.interazione->chiamate.back().testo.startsWith(
                     QStringLiteral("P.IVA: è la partita IVA della tua azienda")),
                 qPrintable(p.interazione->chiamate.back().testo));
        // The refusal leaves the form open and the client table empty, as with any other wrong
        // field.
        QVERIFY(modulo->isVisible());
        QVERIFY(get_all_clienti()->empty());

        p.interazione->chiamate.clear();
        // A different valid number lets the same open form save, with no message.
        test::scrivi(modulo->entry("piva"), QStringLiteral("12345678903"));
        QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        QVERIFY(p.interazione->chiamate.empty());
        QCOMPARE(get_all_clienti()->size(), std::size_t{1});
    }

    // The company's fiscal frame: a wrong codice fiscale is refused naming it; the regime box
    // ignores the wheel; what is saved reads back from the file.
    void leImpostazioniScrivonoIDatiDellaFatturaElettronica() {
        Programma p({.finestra = test::Avvio::Finestra::nascosta});
        p.app->mostra_azienda();
        // After mostra_azienda the settings view is the app's current view, reached through a
        // cast.
        auto* vista = qobject_cast<VistaImpostazioni*>(p.app->vista());
        test::scrivi(vista->entry("piva"), QStringLiteral("01234567897"));
        test::scrivi(vista->entry_fiscale("cap"), QStringLiteral("40100"));
        test::scrivi(vista->entry_fiscale("provincia"), QStringLiteral("bo"));
        // This codice fiscale has 15 characters, and the first save is refused on it.
        test::scrivi(vista->entry_fiscale("codice_fiscale"), QStringLiteral("RSSMRA80A01H50"));
        QComboBox* regime = vista->regime_fiscale();
        QCOMPARE(regime->currentText().left(4), QStringLiteral("RF01"));
        // One wheel notch downward (angle delta -120) is sent straight to the regime box. The
        // current text must still start with RF01, so scrolling over the page cannot change the
        // regime.
        QWheelEvent rotella(QPointF(5, 5), regime->mapToGlobal(QPointF(5, 5)), {}, {0, -120},
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(regime, &rotella);
        QCOMPARE(regime->currentText().left(4), QStringLiteral("RF01"));

        QTest::mouseClick(vista->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        QVERIFY2(p.interazione->chiamate.back().testo.startsWith(QStringLiteral("Codice fiscale:")),
                 qPrintable(p.interazione->chiamate.back().testo));
        // The refused save stores no fiscal row, even though the VAT number, CAP and province were
        // acceptable.
        QVERIFY(get_dati_fiscali_azienda()->empty());
        p.interazione->chiamate.clear();

        // An eleven-digit number, the same as the VAT number, is accepted as the company's codice
        // fiscale.
        test::scrivi(vista->entry_fiscale("codice_fiscale"), QStringLiteral("01234567897"));
        // The third item is picked; the stored value below shows its code is RF19.
        test::scegli(regime, regime->itemText(2));
        QTest::mouseClick(vista->pulsante_salva(), Qt::LeftButton);
        // A successful save ends with an "informa" message instead of a refusal.
        QCOMPARE(p.interazione->chiamate.back().tipo, QStringLiteral("informa"));
        const Row fiscali = *get_dati_fiscali_azienda();
        QCOMPARE(fiscali.testo("cap"), std::string("40100"));
        QCOMPARE(fiscali.testo("provincia"), std::string("BO"));
        QCOMPARE(fiscali.testo("regime_fiscale"), std::string("RF19"));
        // The saved row reads prossimo_invio as 1.
        QCOMPARE(fiscali["prossimo_invio"], Value(1));
        // Once saved, the view reports no pending changes.
        QVERIFY(!vista->ha_modifiche());
    }

    // A client without what the electronic invoice needs: "Fattura" on the card says so before
    // the draft, with a button to the client's form; the draft can be made meanwhile, and its
    // save says it again and keeps the editor open.
    void unClienteSenzaDatiLoDicePrimaDellaBozza() {
        // The company's data are complete while the client has only a name. The quote is accepted,
        // so its card offers the invoice button.
        Programma p({.prepara =
                         [] {
                             update_azienda({{"ragione_sociale", "Trasporti Rossi Srl"},
                                             {"piva", "01234567897"}});
                             update_dati_fiscali_azienda({{"via", "Via Emilia"},
                                                          {"civico", "10"},
                                                          {"cap", "40100"},
                                                          {"comune", "Bologna"},
                                                          {"provincia", "BO"}});
                             const auto cliente = *add_cliente({{"ragione_sociale", "Verdi"}});
                             add_preventivo({{"id_cliente", cliente},
                                             {"descrizione_lavoro", "Bologna - Bari"},
                                             {"prezzo_finale", 800.25},
                                             {"stato", "Accettato"}});
                         },
                     .orologio = test::oggi_fisso});
        // The window is given the 1280-wide size, so the card's layout matches the first row of
        // the next test's data.
        p.app->resize(1280, 720);
        QWidget* archivio = test::vai(*p.app, QStringLiteral("Archivio Preventivi"));
        // This returns the invoice button's rectangle inside a card; clicca_scheda clicks there on
        // the given row.
        const auto fattura = [](const DelegatoPreventivo& d, QRect v) {
            return d.rettangolo(v, DelegatoPreventivo::fattura);
        };
        test::clicca_scheda<DelegatoPreventivo>(archivio, 0, fattura);
        // The recorded calls are copied, so the checks below read a fixed list.
        auto domande = p.interazione->chiamate;
        QCOMPARE(domande.back().tipo, QStringLiteral("scegli_tra"));
        QCOMPARE(domande.back().titolo, QStringLiteral("Dati per la fattura elettronica"));
        for (const char* atteso : {"Manca l'indirizzo del cliente", "Manca il CAP del cliente",
                                   "né partita IVA né codice fiscale"})
            QVERIFY2(domande.back().testo.contains(QString::fromUtf8(atteso)),
                     qPrintable(domande.back().testo));
        // The company's data are complete, so the message lists only what the client lacks.
        QVERIFY(!domande.back().testo.contains(QStringLiteral("dell'azienda")));
        QCOMPARE(domande.back().scelte,
                 (QStringList{QStringLiteral("Apri la scheda del cliente"),
                              QStringLiteral("Prepara la bozza"), QStringLiteral("Annulla")}));
        // Closing the box changes nothing.
        QCOMPARE(p.app->vista(), archivio);

        // This queues answer index 1, "Prepara la bozza", for the next question. The first click
        // had nothing queued and left the archive in view.
        p.interazione->scelte = {1};
        test::clicca_scheda<DelegatoPreventivo>(archivio, 0, fattura);
        auto* editor = qobject_cast<VistaFattura*>(p.app->vista());
        QVERIFY(editor);
        p.interazione->chiamate.clear();
        // Saving the draft is not blocked. A single "Documento salvato" message repeats the gaps,
        // offers the client's form or closing, and leaves the editor in view.
        QTest::mouseClick(editor->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        QCOMPARE(p.interazione->chiamate.back().titolo, QStringLiteral("Documento salvato"));
        QCOMPARE(
            p.interazione->chiamate.back().scelte,
            (QStringList{QStringLiteral("Apri la scheda del cliente"), QStringLiteral("Chiudi")}));
        QCOMPARE(p.app->vista(), editor);
        QCOMPARE(get_elenco_fatture()->size(), std::size_t{1});
        // The saved draft is one invoice in state BOZZA.
        QCOMPARE(get_elenco_fatture()->front()["stato"], Value(BOZZA));
    }

    // An accepted quote's card offers "Fattura": the editor opens filled from the quote, "Emetti"
    // numbers the invoice, and the card then names it and opens it again. Deleting the
    // quote asks in words that it was invoiced. On the smallest screen the program is made for,
    // and in a narrower window, where the buttons narrow rather than run under "Elimina".
    void unPreventivoAccettatoDiventaFattura_data() {
        // QtTest runs the test once per row, and the row's larghezza sets the window's width.
        QTest::addColumn<int>("larghezza");
        QTest::newRow("1280") << 1280;
        // The window stops at its own minimum width.
        QTest::newRow("la più stretta") << 800;
    }
    void unPreventivoAccettatoDiventaFattura() {
        QFETCH(int, larghezza);
        // prepara fills this with the accepted quote's id, used later to look up its list entry
        // and check it still exists.
        std::int64_t preventivo = 0;
        Programma p(
            {.prepara =
                 [&] {
                     update_azienda(
                         {{"ragione_sociale", "Trasporti Rossi Srl"}, {"piva", "01234567897"}});
                     update_dati_fiscali_azienda({{"via", "Via Emilia"},
                                                  {"civico", "10"},
                                                  {"cap", "40100"},
                                                  {"comune", "Bologna"},
                                                  {"provincia", "BO"}});
                     // This client has every field the check needs, so the editor opens straight
                     // away without the question.
                     const auto cliente = *add_cliente_con_dati_fiscali(
                         {{"ragione_sociale", "Bianchi Logistica"}, {"piva", "12345678903"}},
                         {{"via", "Via Roma"},
                          {"cap", "20100"},
                          {"comune", "Milano"},
                          {"provincia", "MI"},
                          {"codice_destinatario", "ABC1234"}});
                     // The draft quote is added first, so with the newest first it lands in row 1.
                     add_preventivo({{"id_cliente", cliente},
                                     {"descrizione_lavoro", "Milano - Roma, 12 bancali"},
                                     {"prezzo_finale", 1250.5},
                                     {"stato", "Bozza"}});
                     preventivo =
                         *add_preventivo({{"id_cliente", cliente},
                                          {"descrizione_lavoro", "Bologna - Bari, 3 bancali"},
                                          {"prezzo_finale", 800.25},
                                          {"stato", "Accettato"}});
                 },
             .orologio = test::oggi_fisso});
        p.app->resize(larghezza, 720);
        QWidget* archivio = test::vai(*p.app, QStringLiteral("Archivio Preventivi"));
        auto* modello = test::lista(archivio)->model();
        // Both quotes appear in the archive.
        QCOMPARE(modello->rowCount(), 2);
        {
            auto* lista = test::lista(archivio);
            const auto* delegato = qobject_cast<DelegatoPreventivo*>(lista->itemDelegate());
            // The card as the window gives it, and narrower, as wider fonts would make it.
            QRect voce = lista->visualRect(modello->index(0, 0));
            // At the card's real width and at 560, the invoice button's right edge must stay left
            // of the delete button's left edge. The failing width is printed.
            for (const int w : {voce.width(), 560}) {
                voce.setWidth(w);
                QVERIFY2(delegato->rettangolo(voce, DelegatoPreventivo::fattura).right() <
                             delegato->rettangolo(voce, DelegatoPreventivo::elimina).left(),
                         qPrintable(QString::number(w)));
            }
        }
        // The newest first: the accepted quote, then the draft, which has no invoice button.
        test::clicca_scheda<DelegatoPreventivo>(
            archivio, 1, [](const DelegatoPreventivo& d, QRect v) {
                return d.rettangolo(v, DelegatoPreventivo::fattura);
            });
        // Clicking where a draft's invoice button would be opens nothing, and the archive stays in
        // view.
        QCOMPARE(p.app->vista(), archivio);
        test::clicca_scheda<DelegatoPreventivo>(
            archivio, 0, [](const DelegatoPreventivo& d, QRect v) {
                return d.rettangolo(v, DelegatoPreventivo::fattura);
            });
        auto* editor = qobject_cast<VistaFattura*>(p.app->vista());
        QVERIFY(editor);
        // The editor opens with the quote's client already selected.
        QCOMPARE(editor->cliente()->currentText(), QStringLiteral("Bianchi Logistica"));
        // Emetti raises no message; if one does appear, its text becomes the failure message.
        QTest::mouseClick(editor->pulsante_emetti(), Qt::LeftButton);
        QVERIFY2(p.interazione->chiamate.empty(),
                 qPrintable(p.interazione->chiamate.empty()
                                ? QString()
                                : p.interazione->chiamate.back().testo));
        const auto fatture = *get_elenco_fatture();
        QCOMPARE(fatture.size(), std::size_t{1});
        // Amounts are stored in hundredths: the quote's 800.25 is 80025, and the total 97631
        // matches the 976.31 the exported XML carries.
        QCOMPARE(fatture.front()["imponibile"], Value(80025));
        QCOMPARE(fatture.front()["totale"], Value(97631));

        // The register shows it selected: its XML is written where the user chooses, valid.
        test::assesta();
        // After emitting and assesta, the current view is the invoice register.
        QWidget* registro = p.app->vista();
        QVERIFY(qobject_cast<VistaFatture*>(registro));
        const QString cartella = QDir::current().absoluteFilePath(QStringLiteral("sdi"));
        QDir().mkpath(cartella);
        // The folder is queued as the answer to the export's folder choice.
        p.interazione->file_scelti.push_back(cartella);
        test::clicca(test::pulsante(registro, QStringLiteral("Esporta XML")));
        QCOMPARE(p.interazione->chiamate.back().tipo, QStringLiteral("informa"));
        // The file is named after the company's VAT number with IT in front, followed by a
        // five-digit progressive number, here 00001.
        QFile xml(cartella + QStringLiteral("/IT01234567897_00001.xml"));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QByteArray contenuto = xml.readAll();
        // errore_schema_fattura returns nullopt when the content passes the schema check.
        QCOMPARE(errore_schema_fattura(contenuto.toStdString()), std::nullopt);
        QVERIFY(contenuto.contains("<ImportoTotaleDocumento>976.31</ImportoTotaleDocumento>"));
        p.interazione->chiamate.clear();

        archivio = test::vai(*p.app, QStringLiteral("Archivio Preventivi"));
        // The quote's list entry now carries the invoice number. The fixed clock keeps this
        // expected text stable.
        QCOMPARE((*get_voce_elenco_preventivi(preventivo))["fattura_numero"], Value("1/2026"));
        // Row 0 is still the accepted quote; this time its delete button is clicked.
        test::clicca_scheda<DelegatoPreventivo>(
            archivio, 0, [](const DelegatoPreventivo& d, QRect v) {
                return d.rettangolo(v, DelegatoPreventivo::elimina);
            });
        QCOMPARE(p.interazione->chiamate.back().tipo, QStringLiteral("chiedi"));
        QVERIFY2(p.interazione->chiamate.back().testo.contains(QStringLiteral("fattura N. 1/2026")),
                 qPrintable(p.interazione->chiamate.back().testo));
        // No answer was queued for the question, and afterwards the quote still exists.
        QVERIFY(get_preventivo_completo(preventivo));
    }
};

// This is the test's entry point. The moc include after it is needed because a Q_OBJECT class is
// declared in this .cpp.
CORVELLO_TEST_MAIN(TestDatiFiscali)
#include "test_dati_fiscali.moc"
