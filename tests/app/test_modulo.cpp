/*
 * Tests the record form EditWindow in two layers. First, raccogli_valori, which turns field texts
 * into a Row or an AvvisoModulo, is called directly with texts given by key. Second, the form
 * itself is opened in a Prova whose save and delete callbacks record their arguments and return a
 * preset Esito. The FieldSpec helpers build fields whose label is the key in capitals, so each
 * expected message shows whether a check quotes the label or the key. Dialogs go to
 * InterazioneFinta, and its queued risposte answer the form's confirmations.
 */
#include "EditWindow.h"
#include "InterazioneFinta.h"
#include "aiuti.h"
#include "modulo.h"
#include "parole.h"
#include "principale.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace corvello;
using test::Chiamata;

namespace {

FieldSpec testo(const char* k) {
    // The label is the key in capitals, so "costo" is labelled "COSTO". Messages quoting 'COSTO'
    // use the label; ones quoting 'nome' use the key.
    return {k, QString::fromUtf8(k).toUpper(), TipoCampo::text, {}};
}
FieldSpec numero(const char* k) {
    return {k, QString::fromUtf8(k).toUpper(), TipoCampo::numeric, {}};
}
FieldSpec scelta(const char* k, QStringList o) {
    // A selection box; o becomes its option list.
    return {k, QString::fromUtf8(k).toUpper(), TipoCampo::combo, std::move(o)};
}

std::vector<FieldSpec> campi_veicolo() {
    // Index 1 is the acquisition box, and its first option is parola(PROPRIETA).
    // campiNascostiDelVeicolo erases the box by that position, and righeDiProprietaELeasing
    // selects index 0 to pick ownership.
    return {testo("nome_profilo"),
            scelta("tipo_acquisizione", {parola(PROPRIETA), "Leasing/Noleggio"}),
            numero("costo_mezzo"),
            numero("valore_residuo"),
            numero("km_vita_utile"),
            numero("anni_ammortamento"),
            numero("costo_mensile_canone"),
            testo("scadenza_bollo")};
}

// What the form would hand over with these texts, given by key (missing keys are empty).
std::variant<Row, AvvisoModulo> raccogli(const std::vector<FieldSpec>& campi,
                                         std::map<std::string, QString> testi,
                                         std::optional<QString> acquisizione = std::nullopt) {
    // testi is taken by value, so operator[] inserting empty strings for keys with no text changes
    // only this copy. acquisizione, when given, tells raccogli_valori which acquisition is chosen.
    return raccogli_valori(
        campi, [&](const FieldSpec& c) { return testi[c.chiave]; }, acquisizione);
}

QString messaggio(const std::variant<Row, AvvisoModulo>& esito) {
    const auto* m = std::get_if<AvvisoModulo>(&esito);
    // Returns an empty string for a Row, so startsWith on a non-empty expected text fails whenever
    // the values were accepted.
    return m ? m->titolo + " | " + m->testo : QString();
}

// A form opened on its own window, as a caller opens it, with callbacks that record their calls.
struct Prova {
    test::InterazioneFinta interazione;
    QWidget proprietario;
    // One entry per save call: the id, empty for a new record, and the values handed over.
    std::vector<std::pair<std::optional<std::int64_t>, Row>> salvati;
    std::vector<std::int64_t> eliminati;
    // Read by both callbacks at the moment they run, so setting it any time before the click
    // decides whether the write succeeds.
    Esito risposta{true, {}};
    EditWindow* modulo = nullptr;

    void apri(Row dati, std::vector<FieldSpec> campi, bool con_elimina = true) {
        // Left empty when con_elimina is false, which is how a caller opens the form with no
        // delete action.
        EditWindow::DeleteCallback elimina;
        if (con_elimina)
            elimina = [this](std::int64_t id) {
                eliminati.push_back(id);
                return risposta;
            };
        modulo = new EditWindow(
            &proprietario, interazione, QStringLiteral("Titolo"), std::move(dati), std::move(campi),
            [this](std::optional<std::int64_t> id, const Row& valori) {
                salvati.emplace_back(id, valori);
                return risposta;
            },
            std::move(elimina));
    }
    QLineEdit* riga(const char* chiave) const {
        // qobject_cast yields null when the entry for the key is not a QLineEdit, for example a
        // combo field.
        return qobject_cast<QLineEdit*>(modulo->entry(chiave));
    }
    QComboBox* combo(const char* chiave) const {
        return qobject_cast<QComboBox*>(modulo->entry(chiave));
    }
};

} // namespace

class TestModulo : public QObject {
    Q_OBJECT
private slots:
    void letturaDeiNumeri_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("errore");
        QTest::addColumn<double>("valore");
        QTest::newRow("virgola") << "12,5"
                                 << "" << 12.5;
        QTest::newRow("punto") << "1500"
                               << "" << 1500.0;
        // Empty text is a valid 0.0, not an error.
        QTest::newRow("vuoto") << ""
                               << "" << 0.0;
        QTest::newRow("migliaia") << "1.200,50"
                                  << "" << 1200.5;
        // One dot then three digits fits both 30000 and 30.0, so the text is refused, quoting the
        // label 'COSTO'.
        QTest::newRow("ambiguo") << "30.000"
                                 << "Errore di Formato | Il numero \"30.000\" nel campo 'COSTO' "
                                    "si può leggere in due modi"
                                 << 0.0;
        // A one-digit group after the dot fits neither reading, so the general format message
        // appears instead of the two-readings one.
        QTest::newRow("non valido") << "1.2,5"
                                    << "Errore di Formato | Controlla che tutti i campi numerici "
                                       "contengano numeri validi."
                                    << 0.0;
        // Only the title is fixed here; the text is not compared.
        QTest::newRow("lettere") << "dodici"
                                 << "Errore di Formato" << 0.0;
    }
    void letturaDeiNumeri() {
        QFETCH(QString, testo);
        QFETCH(QString, errore);
        QFETCH(double, valore);
        const auto esito = raccogli({numero("costo")}, {{"costo", testo}});
        if (!errore.isEmpty()) {
            QVERIFY(messaggio(esito).startsWith(errore));
            return;
        }
        const Row& valori = std::get<Row>(esito);
        // Even "1500", with no separator, comes back as a real, not an integer.
        QVERIFY(valori["costo"].e_reale());
        QCOMPARE(valori["costo"].reale(), valore);
    }

    // One message per attempt: the first failing field in order, and for one field the date,
    // then the empty text, then the number.
    void ordineDeiControlli_data() {
        QTest::addColumn<QStringList>("testi"); // for: km, scadenza_x, nome, data_y
        QTest::addColumn<QString>("atteso");
        // km is first in the list and malformed, so its format error wins over the impossible date
        // in scadenza_x.
        QTest::newRow("numero prima della data")
            << QStringList{"1.2,50", "31/04/2024", "", "x"} << "Errore di Formato";
        // With km valid, the impossible 31/04 comes before the empty nome in field order, so the
        // date message wins, quoting the label.
        QTest::newRow("data prima del vuoto")
            << QStringList{"1", "31/04/2024", "", "x"}
            << "Errore Data | Il campo 'SCADENZA_X' contiene una data non valida.\nUsa il "
               "formato: GG/MM/AAAA";
        // The empty-field message quotes the key 'nome', not the label NOME.
        QTest::newRow("vuoto per chiave") << QStringList{"1", "5/3/2024", "", "x"}
                                          << "Campo Vuoto | Il campo 'nome' non può essere vuoto.";
        // data_y, a plain text field, is still checked as a date, so "2024-03-05" is refused.
        QTest::newRow("chiave con data")
            << QStringList{"1", "5/3/2024", "n", "2024-03-05"} << "Errore Data | Il campo 'DATA_Y'";
        // An empty scadenza_x is refused, while the deadlines listed in iCampiCheTollerano_IlVuoto
        // accept empty. The exemption therefore depends on the key, not on the scadenza_ prefix
        // alone.
        QTest::newRow("scadenza vuota non esente")
            << QStringList{"1", "", "n", "1/1/2024"}
            << "Campo Vuoto | Il campo 'scadenza_x' non può essere vuoto.";
        // Padded "05/03/2024" and unpadded "1/1/2024" are both accepted.
        QTest::newRow("tutto valido") << QStringList{"1", "05/03/2024", "n", "1/1/2024"} << "";
    }
    void ordineDeiControlli() {
        QFETCH(QStringList, testi);
        QFETCH(QString, atteso);
        const auto esito = raccogli(
            {numero("km"), testo("scadenza_x"), testo("nome"), testo("data_y")},
            {{"km", testi[0]}, {"scadenza_x", testi[1]}, {"nome", testi[2]}, {"data_y", testi[3]}});
        if (atteso.isEmpty())
            QVERIFY(std::holds_alternative<Row>(esito));
        else
            QVERIFY2(messaggio(esito).startsWith(atteso), qPrintable(messaggio(esito)));
    }

    void iCampiCheTollerano_IlVuoto() {
        // The vehicle's deadlines, the route's client box and every optional driver field.
        std::vector<FieldSpec> campi;
        // Left empty, so every field is read as empty text.
        std::map<std::string, QString> testi;
        for (const char* k :
             {"nome_cliente_combo", "scadenza_bollo", "scadenza_patente", "scadenza_cqc",
              "scadenza_medica", "scadenza_primo_soccorso", "scadenza_antincendio", "scadenza_rls",
              "desc_extra1", "scadenza_extra1", "desc_extra2", "scadenza_extra2"})
            campi.push_back(testo(k));
        // A selection box with nothing chosen is accepted too.
        campi.push_back(scelta("stato", {"Produttivo", "Fermo"}));
        const auto esito = raccogli(campi, testi);
        QVERIFY2(std::holds_alternative<Row>(esito), qPrintable(messaggio(esito)));
        // Each value is stored as an empty string, not as a null.
        for (const auto& [chiave, valore] : std::get<Row>(esito))
            QCOMPARE(valore, Value(""));
        // Filled, an optional deadline is still a date.
        testi["scadenza_rls"] = "31/02/2024";
        // 31 February is impossible, so once filled the optional deadline fails the date check.
        QVERIFY(messaggio(raccogli(campi, testi)).startsWith("Errore Data"));
    }

    void campiNascostiDelVeicolo_data() {
        QTest::addColumn<QString>("acquisizione");
        QTest::addColumn<bool>("conBox");
        QTest::newRow("proprieta") << parola(PROPRIETA) << true;
        QTest::newRow("leasing") << "Leasing/Noleggio" << true;
        // Any text other than parola(PROPRIETA), even one not in the list, is handled like
        // leasing.
        QTest::newRow("testo libero") << "Comodato" << true;
        // With no box at all, acquisizione is passed as nullopt and the leasing row is the one
        // read.
        QTest::newRow("senza box") << "" << false;
    }
    void campiNascostiDelVeicolo() {
        QFETCH(QString, acquisizione);
        QFETCH(bool, conBox);
        std::vector<FieldSpec> campi = campi_veicolo();
        // Drops the acquisition box at index 1 of campi_veicolo.
        if (!conBox) campi.erase(campi.begin() + 1);
        std::map<std::string, QString> testi{{"nome_profilo", "AB123CD"}};
        for (const char* k : {"costo_mezzo", "valore_residuo", "km_vita_utile", "anni_ammortamento",
                              "costo_mensile_canone"})
            testi[k] = "abc"; // never read while hidden
        // Ownership applies only when the box exists and PROPRIETA is chosen; every other case
        // reads the instalment.
        const bool proprieta = conBox && acquisizione == parola(PROPRIETA);
        if (proprieta)
            testi["costo_mezzo"] = testi["valore_residuo"] = testi["km_vita_utile"] =
                testi["anni_ammortamento"] = "1";
        else
            testi["costo_mensile_canone"] = "900";
        testi["tipo_acquisizione"] = acquisizione;
        const auto esito =
            raccogli(campi, testi, conBox ? std::optional(acquisizione) : std::nullopt);
        QVERIFY2(std::holds_alternative<Row>(esito), qPrintable(messaggio(esito)));
        const Row& v = std::get<Row>(esito);
        // Hidden fields still appear in the Row, so its size equals the number of fields.
        QCOMPARE(v.size(), campi.size());
        // Read fields come back as reals, 900.0 or 1.0, and hidden ones as the integer Value(0),
        // as the expected values show.
        QCOMPARE(v["costo_mensile_canone"], proprieta ? Value(0) : Value(900.0));
        QCOMPARE(v["costo_mezzo"], proprieta ? Value(1.0) : Value(0));
        QCOMPARE(v["anni_ammortamento"], proprieta ? Value(1.0) : Value(0));
    }

    void testoIniziale() {
        // Reals show at least one decimal ("1500.0", "0.0") and keep the ones they have ("1.85");
        // integers show none; a null gives an empty string; text is unchanged.
        QCOMPARE(testo_iniziale(Value(1500.0)), QStringLiteral("1500.0"));
        QCOMPARE(testo_iniziale(Value(0.0)), QStringLiteral("0.0"));
        QCOMPARE(testo_iniziale(Value(1.85)), QStringLiteral("1.85"));
        QCOMPARE(testo_iniziale(Value(5)), QStringLiteral("5"));
        QCOMPARE(testo_iniziale(Value()), QString());
        QCOMPARE(testo_iniziale(Value("Proprietà")), QStringLiteral("Proprietà"));
    }

    void dataVuotaValidaNelModulo() {
        // Empty counts as valid, and day and month need no leading zero. A trailing space or an
        // impossible day such as 31 April is refused.
        QVERIFY(validate_date(QString()));
        QVERIFY(validate_date(QStringLiteral("5/3/2024")));
        QVERIFY(!validate_date(QStringLiteral("05/03/2024 ")));
        QVERIFY(!validate_date(QStringLiteral("31/04/2024")));
    }

    // --- the form on screen ---

    void nuovoRecord() {
        Prova p;
        // A Row without id opens a new record: the button reads "Salva", and there is no delete
        // button although a delete callback is passed by default.
        p.apri(Row{}, {testo("nome")});
        QCOMPARE(p.modulo->windowTitle(), QStringLiteral("Titolo"));
        QCOMPARE(p.modulo->size(), QSize(600, 750));
        QCOMPARE(p.modulo->windowModality(), Qt::ApplicationModal);
        QVERIFY(p.modulo->isWindow());
        QCOMPARE(p.modulo->parentWidget(), &p.proprietario);
        QCOMPARE(p.modulo->pulsante_salva()->text(), QStringLiteral("Salva"));
        QVERIFY(!p.modulo->pulsante_elimina());
        test::scrivi(p.riga("nome"), QStringLiteral("Alfa"));
        QTest::mouseClick(p.modulo->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.salvati.size(), std::size_t{1});
        // A new record hands an empty id to the save callback.
        QVERIFY(!p.salvati[0].first);
        QCOMPARE(p.salvati[0].second, (Row{{"nome", "Alfa"}}));
        // A successful save hides the window.
        QVERIFY(!p.modulo->isVisible());
    }

    void recordSalvato_data() {
        QTest::addColumn<bool>("conElimina");
        QTest::newRow("con eliminazione") << true;
        QTest::newRow("senza eliminazione") << false;
    }
    void recordSalvato() {
        QFETCH(bool, conElimina);
        Prova p;
        // The id makes this an update; the delete button exists only when a delete callback was
        // passed.
        p.apri(Row{{"id", 7}, {"nome", "Alfa"}}, {testo("nome")}, conElimina);
        QCOMPARE(p.modulo->pulsante_salva()->text(), QStringLiteral("Aggiorna"));
        QCOMPARE(p.modulo->pulsante_elimina() != nullptr, conElimina);
        QTest::mouseClick(p.modulo->pulsante_salva(), Qt::LeftButton);
        // The row's id 7 reaches the save callback unchanged.
        QCOMPARE(p.salvati.at(0).first, std::optional<std::int64_t>(7));
    }

    void valoriIniziali() {
        Prova p;
        // "note" is a null value, and "assente" has a field but no entry in the row; both must
        // start empty.
        p.apri(Row{{"id", 1},
                   {"costo", 1500.0},
                   {"anni", 5},
                   {"note", Value()},
                   {"stato", "Fermo"},
                   {"tipo", "Sconosciuto"},
                   {"cliente", "Beta S.r.l."}},
               {numero("costo"), numero("anni"), testo("note"), testo("assente"),
                scelta("stato", {"Produttivo", "Fermo"}), scelta("tipo", {"A", "B"}),
                scelta("cliente", {})});
        QCOMPARE(p.riga("costo")->text(), QStringLiteral("1500.0"));
        QCOMPARE(p.riga("anni")->text(), QStringLiteral("5"));
        QCOMPARE(p.riga("note")->text(), QString());
        QCOMPARE(p.riga("assente")->text(), QString());
        QCOMPARE(p.combo("stato")->currentText(), QStringLiteral("Fermo"));
        // A stored value not among the options is shown as it is, and saved so.
        QCOMPARE(p.combo("tipo")->currentText(), QStringLiteral("Sconosciuto"));
        // A box with an empty option list still shows the stored value.
        QCOMPARE(p.combo("cliente")->currentText(), QStringLiteral("Beta S.r.l."));
        // Boxes are editable, which is how a value outside the list can be shown and kept.
        QVERIFY(p.combo("stato")->isEditable());
    }

    void righeDiProprietaELeasing() {
        Prova p;
        p.apri(Row{{"id", 1}, {"tipo_acquisizione", "Leasing/Noleggio"}}, campi_veicolo());
        // isVisibleTo checks visibility relative to the form, so it answers whether the row would
        // show, even if the window itself is not exposed.
        auto visibile = [&](const char* k) { return p.modulo->entry(k)->isVisibleTo(p.modulo); };
        QVERIFY(!visibile("costo_mezzo") && !visibile("anni_ammortamento"));
        QVERIFY(visibile("costo_mensile_canone"));
        // Picking from the list switches the rows; what was typed in a hidden row stays.
        test::scrivi(p.riga("costo_mensile_canone"), QStringLiteral("900"));
        QComboBox* tipo = p.combo("tipo_acquisizione");
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // signal is emitted by hand to run the form's switch.
        tipo->setCurrentIndex(0);
        emit tipo->activated(0);
        QVERIFY(visibile("costo_mezzo") && visibile("anni_ammortamento"));
        QVERIFY(!visibile("costo_mensile_canone"));
        QCOMPARE(p.riga("costo_mensile_canone")->text(), QStringLiteral("900"));

        Prova q;
        q.apri(Row{{"id", 2}, {"tipo_acquisizione", parola(PROPRIETA).toStdString()}},
               campi_veicolo());
        // Opened already on ownership, the purchase rows show from the start without any signal.
        QVERIFY(q.modulo->entry("costo_mezzo")->isVisibleTo(q.modulo));
        QVERIFY(!q.modulo->entry("costo_mensile_canone")->isVisibleTo(q.modulo));
    }

    void unControlloFallitoLasciaApertoIlModulo() {
        Prova p;
        p.apri(Row{}, {numero("km"), testo("scadenza_x")});
        // Both fields are wrong, yet only one dialog is recorded: the number's, since km comes
        // first.
        test::scrivi(p.riga("km"), QStringLiteral("1.2,50"));
        test::scrivi(p.riga("scadenza_x"), QStringLiteral("31/04/2024"));
        QTest::mouseClick(p.modulo->pulsante_salva(), Qt::LeftButton);
        QVERIFY(p.salvati.empty());
        QVERIFY(p.modulo->isVisible());
        // The refused text stays as typed.
        QCOMPARE(p.riga("km")->text(), QStringLiteral("1.2,50"));
        QCOMPARE(p.interazione.chiamate.size(), std::size_t{1});
        QCOMPARE(p.interazione.chiamate[0].tipo, QStringLiteral("errore"));
        QCOMPARE(p.interazione.chiamate[0].titolo, QStringLiteral("Errore di Formato"));
    }

    void ilCampoVuotoEUnAvviso() {
        Prova p;
        p.apri(Row{}, {testo("nome_profilo")});
        QTest::mouseClick(p.modulo->pulsante_salva(), Qt::LeftButton);
        // An empty required field is reported with "avvisa", a warning, not with "errore".
        QCOMPARE(p.interazione.chiamate.at(0).tipo, QStringLiteral("avvisa"));
        QCOMPARE(p.interazione.chiamate.at(0).testo,
                 QStringLiteral("Il campo 'nome_profilo' non può essere vuoto."));
    }

    void unaScritturaRifiutataNonChiudeIlModulo() {
        Prova p;
        // The Esito's text is what the user sees, shown verbatim under the title "Errore".
        p.risposta = {false, "Esiste già un elemento con il nome \"Alfa\"."};
        p.apri(Row{}, {testo("nome")});
        test::scrivi(p.riga("nome"), QStringLiteral("Alfa"));
        QTest::mouseClick(p.modulo->pulsante_salva(), Qt::LeftButton);
        // The save callback did run once; its refusal keeps the form open with the typed name.
        QCOMPARE(p.salvati.size(), std::size_t{1});
        QVERIFY(p.modulo->isVisible());
        QCOMPARE(p.riga("nome")->text(), QStringLiteral("Alfa"));
        const Chiamata& c = p.interazione.chiamate.at(0);
        QCOMPARE(c.tipo, QStringLiteral("errore"));
        QCOMPARE(c.titolo, QStringLiteral("Errore"));
        QCOMPARE(c.testo, QStringLiteral("Esiste già un elemento con il nome \"Alfa\"."));
    }

    void eliminaChiedeConferma() {
        Prova p;
        p.apri(Row{{"id", 4}, {"nome", "Alfa"}}, {testo("nome")});
        // Each entry answers the next confirmation; false means no.
        p.interazione.risposte = {false};
        QTest::mouseClick(p.modulo->pulsante_elimina(), Qt::LeftButton);
        QVERIFY(p.eliminati.empty());
        QVERIFY(p.modulo->isVisible());
        QCOMPARE(p.interazione.chiamate.at(0).titolo, QStringLiteral("Conferma Eliminazione"));
        QCOMPARE(p.interazione.chiamate.at(0).testo,
                 QStringLiteral("Sei sicuro di voler eliminare questo elemento?"));
        p.interazione.risposte = {true};
        QTest::mouseClick(p.modulo->pulsante_elimina(), Qt::LeftButton);
        // On yes, the delete callback gets the row's id 4, and the form closes without saving.
        QCOMPARE(p.eliminati, std::vector<std::int64_t>{4});
        QVERIFY(!p.modulo->isVisible());
        QVERIFY(p.salvati.empty());
    }

    void invioSalvaEscChiude() {
        Prova p;
        p.apri(Row{}, {testo("nome")});
        test::scrivi(p.riga("nome"), QStringLiteral("Alfa"));
        // Return in a line edit saves and closes.
        QTest::keyClick(p.riga("nome"), Qt::Key_Return);
        QCOMPARE(p.salvati.size(), std::size_t{1});
        QVERIFY(!p.modulo->isVisible());

        // Also from a selection box.
        Prova c;
        c.apri(Row{}, {scelta("stato", {"Produttivo", "Fermo"})});
        // Return on a selection box saves too.
        QTest::keyClick(c.combo("stato"), Qt::Key_Return);
        QCOMPARE(c.salvati.size(), std::size_t{1});

        Prova q;
        q.apri(Row{}, {testo("nome")});
        test::scrivi(q.riga("nome"), QStringLiteral("Beta"));
        // Becomes null once the form is deleted, which the raw q.modulo cannot show.
        QPointer<EditWindow> modulo = q.modulo;
        q.interazione.risposte.push_back(true); // "Uscire senza salvare?"
        // Escape with unsaved text asks first; the queued yes closes the form without saving.
        QTest::keyClick(q.riga("nome"), Qt::Key_Escape);
        QVERIFY(q.salvati.empty());
        QVERIFY(!q.modulo->isVisible());
        // After smaltisci the QPointer is null, so the closed form was deleted, not only hidden.
        test::smaltisci();
        QVERIFY(modulo.isNull());
    }
};

// The moc output included below gives this Q_OBJECT class, defined in a .cpp file, the meta-object
// Qt Test needs to run its slots.
CORVELLO_TEST_MAIN(TestModulo)
#include "test_modulo.moc"
