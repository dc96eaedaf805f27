// Another workstation writes the same database while the user works: "Aggiorna" and F5 show
// what it wrote, and a save over a record it changed asks before overwriting its change.
#include "App.h"
#include "EditWindow.h"
#include "SceltaProtetta.h"
#include "aiuti.h"
#include "come_utente.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/numeri_preventivi.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"
#include "views/DelegatoPreventivo.h"
#include "views/DelegatoScheda.h"
#include "views/ModelloArchivio.h"
#include "views/VistaArchivio.h"
#include "views/VistaDashboard.h"
#include "views/VistaGiriFissi.h"
#include "views/VistaPreventivatore.h"
#include "views/VistaRegistro.h"
#include "views/record_aperto.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

using namespace corvello;

namespace {

// A client, a vehicle, a route and a quote; the quote's client has a second one beside it.
void dati() {
    add_cliente_con_dati_fiscali(Row{{"ragione_sociale", "Alfa Trasporti"},
                                     {"indirizzo", "Via Roma 1"},
                                     {"piva", "01234567897"},
                                     {"email", "a@b.it"},
                                     {"telefono", "035"}},
                                 Row{{"pec", "alfa@pec.it"}});
    add_cliente(Row{{"ragione_sociale", "Beta Logistica"}});
    add_veicolo(test::veicolo("AB123CD").produttivo().bollo_e_assicurazione(300.0, 1500.0));
    add_giro_fisso(Row{{"nome_giro", "Giro Bergamo"},
                       {"id_cliente", 1},
                       {"km_totali", 120.0},
                       {"ore_stimate", 3.0},
                       {"costi_accessori", 10.0},
                       {"prezzo_cliente", 300.0},
                       {"giri_mensili", 4}});
    _add(Tabella::preventivi, Row{{"id_cliente", 1},
                                  {"descrizione_lavoro", "Milano - Torino"},
                                  {"note_cliente", "note"},
                                  {"dati_calcolo_json", "{}"},
                                  {"prezzo_finale", 500.0},
                                  {"data_creazione", "2026-12-10 09:00:00"},
                                  {"stato", "Bozza"}});
    numera_preventivi(2026);
}

struct Programma : test::Programma {
    explicit Programma(std::function<void()> prepara = dati)
        : test::Programma({.prepara = std::move(prepara),
                           .orologio = test::oggi_fisso,
                           .finestra = test::Avvio::Finestra::attiva}) {}

    std::vector<test::Chiamata> domande() const { return chiamate({"scegli_tra"}); }
};

// Opens card `riga` of the register or archive on screen from the keyboard, as Enter does.
void apri_scheda(QWidget* vista, int riga) {
    QListView* lista = test::lista(vista);
    lista->setFocus(Qt::TabFocusReason);
    lista->setCurrentIndex(lista->model()->index(riga, 0));
    QTest::keyClick(lista, Qt::Key_Return);
    test::assesta();
}

// What another workstation does to the record, and what the test reads back.
enum class Altrove { niente, modifica, elimina };

// One kind of form: how the user opens it, the field they change, and the record in the store.
struct Tipo {
    const char* nome;
    // Opens the record's form; the form (an EditWindow, or the quote editor).
    std::function<QWidget*(Programma&)> apri;
    // The input the user types into, and the save button.
    std::function<QWidget*(QWidget*)> campo;
    std::function<QPushButton*(QWidget*)> salva;
    // The record as stored now (empty when gone).
    std::function<Row()> letto;
    // The column the user changes and the one the other workstation changes.
    const char* colonna_utente;
    const char* colonna_altrui;
    Value valore_altrui;
    std::function<void(const Row&)> scrivi_altrove;
    std::function<void()> elimina_altrove;

    // A register's form merges another workstation's changes field by field.
    bool unisce() const { return std::string_view(nome) != "preventivo"; }
    // What the other workstation writes in the user's own field.
    Value altrui_nel_campo_utente() const {
        return std::string_view(nome) == "veicolo" ? Value("05/05/2029") : Value("Scritto altrove");
    }
    // The other workstation writes it (the client's own column, beside its fiscal data).
    void scrivi_nel_campo_utente(const Value& valore) const {
        if (std::string_view(nome) == "dati fiscali")
            update_cliente(1, Row{{colonna_utente, valore}});
        else
            scrivi_altrove(Row{{colonna_utente, valore}});
    }
};

EditWindow* modulo_aperto() {
    return test::finestra_aperta<EditWindow>();
}

QPushButton* salva_modulo(QWidget* f) {
    return static_cast<EditWindow*>(f)->pulsante_salva();
}

Row primo(const std::optional<Rows>& righe) {
    return righe && !righe->empty() ? righe->front() : Row{};
}

// The client's form, where the fiscal data are typed too.
QWidget* apri_primo_cliente(Programma& p) {
    p.app->mostra_clienti();
    test::assesta();
    apri_scheda(p.app->vista(), 0);
    return modulo_aperto();
}

const std::vector<Tipo>& tipi() {
    static const std::vector<Tipo> elenco{
        {"cliente", apri_primo_cliente,
         [](QWidget* f) { return static_cast<EditWindow*>(f)->entry("indirizzo"); }, salva_modulo,
         [] { return primo(get_all_clienti()); }, "indirizzo", "telefono", Value("02 999"),
         [](const Row& r) { update_cliente(1, r); }, [] { delete_cliente(1); }},
        // The client's fiscal data live in a table of their own.
        {"dati fiscali", apri_primo_cliente,
         [](QWidget* f) { return static_cast<EditWindow*>(f)->entry("indirizzo"); }, salva_modulo,
         [] { return primo(get_clienti_con_dati_fiscali()); }, "indirizzo", "pec",
         Value("altrove@pec.it"),
         [](const Row& r) {
             update_cliente_con_dati_fiscali(1, Row{{"telefono", "035"}}, r);
         },
         [] { delete_cliente(1); }},
        {"veicolo",
         [](Programma& p) -> QWidget* {
             p.app->mostra_flotta();
             test::assesta();
             apri_scheda(p.app->vista(), 0);
             return modulo_aperto();
         },
         [](QWidget* f) { return static_cast<EditWindow*>(f)->entry("scadenza_bollo"); },
         salva_modulo, [] { return primo(get_all_veicoli()); }, "scadenza_bollo",
         "costo_bollo_annuale", Value(999.0), [](const Row& r) { update_veicolo(1, r); },
         [] { delete_veicolo(1); }},
        {"giro",
         [](Programma& p) -> QWidget* {
             p.app->mostra_giri_fissi();
             test::assesta();
             auto* vista = qobject_cast<VistaGiriFissi*>(p.app->vista());
             test::clicca(test::pulsante(vista->schede().at(0), QStringLiteral("Modifica")));
             return modulo_aperto();
         },
         [](QWidget* f) { return static_cast<EditWindow*>(f)->entry("nome_giro"); }, salva_modulo,
         [] { return primo(get_giri_fissi_completi()); }, "nome_giro", "km_totali", Value(999.0),
         [](const Row& r) { update_giro_fisso(1, r); }, [] { delete_giro_fisso(1); }},
        {"preventivo",
         [](Programma& p) -> QWidget* {
             test::vai(*p.app, QStringLiteral("Archivio Preventivi"));
             apri_scheda(p.app->vista(), 0);
             return qobject_cast<VistaPreventivatore*>(p.app->vista());
         },
         [](QWidget* f) { return static_cast<VistaPreventivatore*>(f)->descrizione(); },
         [](QWidget* f) { return static_cast<VistaPreventivatore*>(f)->salva(); },
         [] { return primo(get_preventivi_completi()); }, "descrizione_lavoro", "prezzo_finale",
         Value(999.0), [](const Row& r) { update_preventivo(1, r); }, [] { delete_preventivo(1); }},
    };
    return elenco;
}

// What the user types: a date for the vehicle, a text elsewhere.
QString digitato(const Tipo& tipo, int volta) {
    if (tipo.nome == std::string("veicolo"))
        return volta == 1 ? QStringLiteral("01/02/2027") : QStringLiteral("03/04/2028");
    return volta == 1 ? QStringLiteral("Scritto qui") : QStringLiteral("Scritto di nuovo");
}

QString testo_di(QWidget* campo) {
    if (auto* riga = qobject_cast<QLineEdit*>(campo)) return riga->text();
    return static_cast<QPlainTextEdit*>(campo)->toPlainText();
}

// A form is open while it lives on screen: a closed form and a view replaced are deleted.
bool aperto(const QPointer<QWidget>& modulo) {
    return modulo && modulo->isVisible();
}

void aggiungi_tipi(const QStringList& modi) {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("modo");
    for (std::size_t i = 0; i < tipi().size(); ++i)
        for (const QString& modo : modi)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(tipi()[i].nome, modo)))
                << static_cast<int>(i) << modo;
}

} // namespace

class TestAltrePostazioni : public QObject {
    Q_OBJECT
private slots:
    // The user types a change while another workstation changes another field of the same
    // record: a register's form keeps both without a question; the quote's editor asks, and the
    // answer decides whose change stays, or shows the quote as stored now.
    void unSalvataggioSuUnRecordCambiatoAltroveChiede_data() {
        aggiungi_tipi(SCELTE_MODIFICATO_ALTROVE);
    }
    void unSalvataggioSuUnRecordCambiatoAltroveChiede() {
        QFETCH(int, tipo);
        QFETCH(QString, modo);
        const Tipo& t = tipi()[static_cast<std::size_t>(tipo)];
        const auto scelta = static_cast<SceltaUnione>(SCELTE_MODIFICATO_ALTROVE.indexOf(modo));
        const bool si = scelta == SceltaUnione::sovrascrivi;
        Programma p;
        const Value prima = t.letto()[t.colonna_altrui];
        QPointer<QWidget> modulo = t.apri(p);
        QVERIFY(modulo);
        t.scrivi_altrove(Row{{t.colonna_altrui, t.valore_altrui}});
        test::digita(t.campo(modulo), digitato(t, 1));
        p.interazione->scelte = {static_cast<int>(scelta)};
        QTest::mouseClick(t.salva(modulo), Qt::LeftButton);
        test::assesta();

        const auto domande = p.domande();
        if (t.unisce()) {
            QVERIFY(domande.empty());
            QCOMPARE(QString::fromStdString(t.letto().testo(t.colonna_utente)), digitato(t, 1));
            QCOMPARE(t.letto()[t.colonna_altrui], t.valore_altrui);
            QVERIFY(!aperto(modulo));
            QVERIFY(p.chiamate({"errore", "avvisa"}).empty());
            return;
        }
        QCOMPARE(domande.size(), std::size_t{1});
        QVERIFY2(domande[0].testo.startsWith(
                     QStringLiteral("Il record è stato modificato da un'altra postazione")),
                 qPrintable(domande[0].testo));
        const Row ora = t.letto();
        if (scelta == SceltaUnione::ricarica) {
            // Nothing written; the editor shows the quote as stored, nothing left to save.
            QCOMPARE(ora[t.colonna_altrui], t.valore_altrui);
            QVERIFY(QString::fromStdString(ora.testo(t.colonna_utente)) != digitato(t, 1));
            auto* nuovo = qobject_cast<VistaPreventivatore*>(p.app->vista());
            QVERIFY(nuovo && nuovo != modulo);
            QCOMPARE(testo_di(t.campo(nuovo)), QString::fromStdString(ora.testo(t.colonna_utente)));
            QVERIFY(!nuovo->ha_modifiche());
            QVERIFY(p.chiamate({"errore", "avvisa"}).empty());
        } else if (si) {
            // The user's form, whole, is what the store holds now.
            QCOMPARE(QString::fromStdString(ora.testo(t.colonna_utente)), digitato(t, 1));
            QCOMPARE(ora[t.colonna_altrui], prima);
            QVERIFY(!aperto(modulo));
        } else {
            QCOMPARE(ora[t.colonna_altrui], t.valore_altrui);
            QVERIFY(QString::fromStdString(ora.testo(t.colonna_utente)) != digitato(t, 1));
            QVERIFY(aperto(modulo));
            QCOMPARE(testo_di(t.campo(modulo)), digitato(t, 1));
            QCOMPARE(p.chiamate({"informa", "errore", "avvisa"}).size(), std::size_t{0});
        }
    }

    // Another workstation writes again while the user reads the question: the yes overwrites
    // the record as the question found it, not that newer change, so nothing is written and the
    // user is told; the next save asks again.
    void unaModificaDuranteLaDomandaNonSiPerde_data() { aggiungi_tipi({QStringLiteral("sì")}); }
    void unaModificaDuranteLaDomandaNonSiPerde() {
        QFETCH(int, tipo);
        const Tipo& t = tipi()[static_cast<std::size_t>(tipo)];
        Programma p;
        QPointer<QWidget> modulo = t.apri(p);
        QVERIFY(modulo);
        t.scrivi_altrove(Row{{t.colonna_altrui, t.valore_altrui}});
        // A register's form asks only when the other workstation changed the user's own field.
        if (t.unisce()) t.scrivi_nel_campo_utente(t.altrui_nel_campo_utente());
        test::digita(t.campo(modulo), digitato(t, 1));
        const Value ancora = t.valore_altrui.e_testo() ? Value("ancora@pec.it") : Value(777.0);
        p.interazione->mentre_chiede = [&] { t.scrivi_altrove(Row{{t.colonna_altrui, ancora}}); };
        p.interazione->scelte = {0};
        QTest::mouseClick(t.salva(modulo), Qt::LeftButton);
        test::assesta();

        QCOMPARE(p.domande().size(), std::size_t{1});
        QCOMPARE(t.letto()[t.colonna_altrui], ancora);
        QVERIFY(QString::fromStdString(t.letto().testo(t.colonna_utente)) != digitato(t, 1));
        QVERIFY(aperto(modulo));
        const auto detto = p.chiamate({"errore", "avvisa"});
        QCOMPARE(detto.size(), std::size_t{1});
        QVERIFY2(detto[0].testo.contains(QStringLiteral("proprio ora: nulla è stato salvato")),
                 qPrintable(detto[0].testo));

        // Saved again: the newer change is in another field, which a register's form keeps
        // without asking; the quote's editor asks again.
        p.interazione->scelte = {0};
        QTest::mouseClick(t.salva(modulo), Qt::LeftButton);
        test::assesta();
        QCOMPARE(p.domande().size(), std::size_t{t.unisce() ? 1u : 2u});
        QCOMPARE(QString::fromStdString(t.letto().testo(t.colonna_utente)), digitato(t, 1));
        if (t.unisce()) QCOMPARE(t.letto()[t.colonna_altrui], ancora);
    }

    // Both workstations changed the same field of a register's record: the question names it
    // with both values; "Sovrascrivi" writes the user's, "Annulla" keeps the other's and the
    // form, "Ricarica" shows the other's in that field and writes nothing, and the next save
    // writes without a question; the other's change to another field stays in every case.
    void loStessoCampoCambiatoInDueChiede_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("scelta");
        for (std::size_t i = 0; i < tipi().size(); ++i)
            if (tipi()[i].unisce())
                for (int scelta = 0; scelta < 3; ++scelta)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                        tipi()[i].nome, SCELTE_MODIFICATO_ALTROVE[scelta])))
                        << static_cast<int>(i) << scelta;
    }
    void loStessoCampoCambiatoInDueChiede() {
        QFETCH(int, tipo);
        QFETCH(int, scelta);
        const Tipo& t = tipi()[static_cast<std::size_t>(tipo)];
        Programma p;
        QPointer<QWidget> modulo = t.apri(p);
        QVERIFY(modulo);
        const Value altrui = t.altrui_nel_campo_utente();
        t.scrivi_nel_campo_utente(altrui);
        t.scrivi_altrove(Row{{t.colonna_altrui, t.valore_altrui}});
        test::digita(t.campo(modulo), digitato(t, 1));
        p.interazione->scelte = {scelta};
        QTest::mouseClick(t.salva(modulo), Qt::LeftButton);
        test::assesta();

        const auto domande = p.domande();
        QCOMPARE(domande.size(), std::size_t{1});
        const QString& testo = domande[0].testo;
        QVERIFY2(testo.startsWith(TESTO_MODIFICATO_ALTROVE), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("dell'altra postazione «%1»")
                                    .arg(QString::fromStdString(altrui.testo()))),
                 qPrintable(testo));
        QCOMPARE(testo.count(QStringLiteral("dell'altra postazione «")), 1);
        const Row ora = t.letto();
        QCOMPARE(ora[t.colonna_altrui], t.valore_altrui);
        switch (static_cast<SceltaUnione>(scelta)) {
        case SceltaUnione::sovrascrivi:
            QCOMPARE(QString::fromStdString(ora.testo(t.colonna_utente)), digitato(t, 1));
            QVERIFY(!aperto(modulo));
            break;
        case SceltaUnione::annulla:
            QCOMPARE(ora[t.colonna_utente], altrui);
            QVERIFY(aperto(modulo));
            QCOMPARE(testo_di(t.campo(modulo)), digitato(t, 1));
            break;
        case SceltaUnione::ricarica:
            QCOMPARE(ora[t.colonna_utente], altrui);
            QVERIFY(aperto(modulo));
            QCOMPARE(testo_di(t.campo(modulo)), QString::fromStdString(altrui.testo()));
            // Nothing of the user's left to save: the form closes on a save without a
            // question, the record as the other workstation left it.
            QTest::mouseClick(t.salva(modulo), Qt::LeftButton);
            test::assesta();
            QCOMPARE(p.domande().size(), std::size_t{1});
            QVERIFY(!aperto(modulo));
            QCOMPARE(t.letto()[t.colonna_utente], altrui);
            QCOMPARE(t.letto()[t.colonna_altrui], t.valore_altrui);
            QVERIFY(p.chiamate({"errore", "avvisa"}).empty());
            break;
        }
    }

    // Without another writer nothing is asked; a record saved once and opened again is saved
    // again without a question; a record deleted meanwhile is refused as before.
    void senzaAltriScrittoriNonChiede_data() {
        aggiungi_tipi({QStringLiteral("una volta"), QStringLiteral("due volte"),
                       QStringLiteral("eliminato")});
    }
    void senzaAltriScrittoriNonChiede() {
        QFETCH(int, tipo);
        QFETCH(QString, modo);
        const Tipo& t = tipi()[static_cast<std::size_t>(tipo)];
        Programma p;
        QPointer<QWidget> modulo = t.apri(p);
        QVERIFY(modulo);
        // Another workstation writes a record that is not this one.
        add_cliente(Row{{"ragione_sociale", "Gamma S.r.l."}});
        if (modo == QStringLiteral("eliminato")) t.elimina_altrove();
        test::digita(t.campo(modulo), digitato(t, 1));
        QTest::mouseClick(t.salva(modulo), Qt::LeftButton);
        test::assesta();
        if (modo == QStringLiteral("eliminato")) {
            QVERIFY(p.domande().empty());
            QCOMPARE(p.chiamate({"errore"}).size(), std::size_t{1});
            QVERIFY(aperto(modulo));
            QVERIFY(t.letto().empty() || t.letto()["id"] != Value(1));
            return;
        }
        QCOMPARE(QString::fromStdString(t.letto().testo(t.colonna_utente)), digitato(t, 1));
        if (modo == QStringLiteral("due volte")) {
            modulo = t.apri(p);
            QVERIFY(modulo);
            test::digita(t.campo(modulo), digitato(t, 2));
            QTest::mouseClick(t.salva(modulo), Qt::LeftButton);
            test::assesta();
            QCOMPARE(QString::fromStdString(t.letto().testo(t.colonna_utente)), digitato(t, 2));
        }
        QVERIFY(p.domande().empty());
    }

    // An editor that stays open after its save compares the next save with what it wrote, and
    // still with what another workstation writes after it.
    void ilPreventivatoreApertoConfrontaConQuelloCheHaScritto() {
        Programma p;
        const Row letto = *get_preventivo_completo(1);
        int salvati = 0;
        VistaPreventivatore editor(*p.interazione, {[&](std::int64_t) { ++salvati; }, {}}, &letto,
                                   nullptr);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        test::digita(editor.descrizione(), QStringLiteral("Prima"));
        QTest::mouseClick(editor.salva(), Qt::LeftButton);
        test::digita(editor.descrizione(), QStringLiteral("Seconda"));
        QTest::mouseClick(editor.salva(), Qt::LeftButton);
        QCOMPARE(salvati, 2);
        QVERIFY(p.domande().empty());
        QCOMPARE(get_preventivo_completo(1)->testo("descrizione_lavoro"), std::string("Seconda"));

        update_preventivo(1, Row{{"note_cliente", "scritte altrove"}});
        test::digita(editor.descrizione(), QStringLiteral("Terza"));
        QTest::mouseClick(editor.salva(), Qt::LeftButton);
        QCOMPARE(p.domande().size(), std::size_t{1});
        QCOMPARE(salvati, 2);
        QCOMPARE(get_preventivo_completo(1)->testo("note_cliente"), std::string("scritte altrove"));
    }

    // "Aggiorna" and F5 read the archive again: a quote written elsewhere appears, one changed
    // elsewhere shows its change, and the user's search, state, order and current card stay.
    void lArchivioSiAggiorna_data() {
        QTest::addColumn<bool>("tasto");
        QTest::newRow("F5") << true;
        QTest::newRow("Aggiorna") << false;
    }
    void lArchivioSiAggiorna() {
        QFETCH(bool, tasto);
        Programma p([] {
            dati();
            for (int i = 0; i < 60; ++i)
                _add(Tabella::preventivi,
                     Row{{"id_cliente", i % 2 ? 1 : 2},
                         {"descrizione_lavoro", "Viaggio " + std::to_string(i)},
                         {"prezzo_finale", 100.0 + i},
                         {"data_creazione", "2026-11-" + std::to_string(10 + i % 20) + " 08:00:00"},
                         {"stato", "Bozza"}});
            numera_preventivi(2026);
        });
        auto* archivio = qobject_cast<VistaArchivio*>(test::vai(*p.app, "Archivio Preventivi"));
        QVERIFY(archivio);
        QTRY_COMPARE(archivio->modello()->totale(), 61);
        QTest::keyClicks(archivio->ricerca(), "alfa");
        QTest::keyClick(archivio->ricerca(), Qt::Key_Tab);
        test::scegli(archivio->scelta_ordine(), QStringLiteral("Prezzo"));
        const int mostrati = archivio->modello()->rowCount();
        QCOMPARE(mostrati, 31);
        // The user is on a card well down the list, scrolled to it.
        const std::int64_t corrente = archivio->modello()->id(20);
        archivio->lista()->setCurrentIndex(archivio->modello()->index(20));
        archivio->lista()->scrollTo(archivio->modello()->index(20));
        const int scorrimento = archivio->lista()->verticalScrollBar()->value();
        QVERIFY(scorrimento > 0);

        // Another workstation: a new quote of Alfa's, the most expensive, and a price changed.
        _add(Tabella::preventivi, Row{{"id_cliente", 1},
                                      {"descrizione_lavoro", "Scritto altrove"},
                                      {"prezzo_finale", 5000.0},
                                      {"data_creazione", "2026-12-15 08:00:00"},
                                      {"stato", "Bozza"}});
        update_preventivo(1, Row{{"descrizione_lavoro", "Milano - Torino, cambiato"}});
        QCOMPARE(archivio->modello()->totale(), 61);

        if (tasto)
            QTest::keyClick(archivio->lista(), Qt::Key_F5);
        else
            test::clicca(archivio->pulsante_aggiorna());
        test::assesta();

        QCOMPARE(p.app->vista(), archivio);
        QCOMPARE(archivio->ricerca()->text(), QStringLiteral("alfa"));
        QCOMPARE(archivio->scelta_ordine()->currentText(), QStringLiteral("Prezzo"));
        QCOMPARE(archivio->modello()->rowCount(), mostrati + 1);
        QCOMPARE(archivio->modello()->totale(), 62);
        // Highest price first: the new quote heads the list; Beta's stay filtered out.
        QStringList descrizioni;
        QStringList clienti;
        for (int i = 0; i < archivio->modello()->rowCount(); ++i) {
            descrizioni << QString::fromStdString(
                archivio->modello()->riga(i).testo("descrizione_lavoro"));
            clienti << archivio->modello()->intestazione(i);
        }
        QCOMPARE(descrizioni.front(), QStringLiteral("Scritto altrove"));
        QVERIFY(descrizioni.contains(QStringLiteral("Milano - Torino, cambiato")));
        QVERIFY(!clienti.join('\n').contains(QStringLiteral("Beta")));
        QCOMPARE(archivio->modello()->id(archivio->lista()->currentIndex().row()), corrente);
        QCOMPARE(archivio->lista()->verticalScrollBar()->value(), scorrimento);
        QVERIFY(p.chiamate().empty());
    }

    // F5 pressed wherever the keyboard is in the window, the sidebar included.
    void f5DallaBarraLaterale() {
        Programma p;
        auto* archivio = qobject_cast<VistaArchivio*>(test::vai(*p.app, "Archivio Preventivi"));
        QCOMPARE(archivio->modello()->totale(), 1);
        add_preventivo(Row{{"id_cliente", 2}, {"descrizione_lavoro", "Altrove"}});
        p.app->btns().front().second->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p.app.get(), Qt::Key_F5);
        QCOMPARE(archivio->modello()->totale(), 2);
        QCOMPARE(p.app->vista(), archivio);
    }

    // The button sits in the header row and looks like the archive's other secondary button.
    void ilPulsanteComeGliAltri() {
        Programma p;
        auto* archivio = qobject_cast<VistaArchivio*>(test::vai(*p.app, "Archivio Preventivi"));
        QPushButton* aggiorna = archivio->pulsante_aggiorna();
        QCOMPARE(aggiorna->text(), QStringLiteral("Aggiorna"));
        QCOMPARE(aggiorna->parentWidget(), archivio->pulsante_esporta()->parentWidget());
        QCOMPARE(test::disegno(aggiorna).sfondo,
                 test::disegno(archivio->pulsante_esporta()).sfondo);
        const QString colore = test::colore_del_testo(aggiorna);
        QCOMPARE(colore, test::colore_del_testo(archivio->pulsante_esporta()));

        auto* dashboard = qobject_cast<VistaDashboard*>(test::vai(*p.app, "Dashboard & Scadenze"));
        QCOMPARE(dashboard->pulsante_aggiorna()->text(), QStringLiteral("Aggiorna"));
        // In the title's row, beside the monthly and yearly switch.
        const auto centro = [dashboard](QWidget* w) {
            return w->mapTo(dashboard, w->rect().center()).y();
        };
        QCOMPARE(centro(dashboard->pulsante_aggiorna()),
                 centro(dashboard->segmento(QStringLiteral("Mensile"))));
        QCOMPARE(test::colore_del_testo(dashboard->pulsante_aggiorna()), colore);
    }

    // "Aggiorna" and F5 read the dashboard again: a deadline and a revenue written elsewhere
    // show, in the mode the user chose.
    void laDashboardSiAggiorna_data() {
        QTest::addColumn<bool>("tasto");
        QTest::newRow("F5") << true;
        QTest::newRow("Aggiorna") << false;
    }
    void laDashboardSiAggiorna() {
        QFETCH(bool, tasto);
        Programma p([] {});
        auto* dashboard = qobject_cast<VistaDashboard*>(p.app->vista());
        QVERIFY(dashboard);
        QVERIFY(!dashboard->avvisi());
        auto* titolo = dashboard->findChild<QLabel*>(QStringLiteral("titoloVista"));
        dashboard->layout()->activate();
        const int senza_avvisi = titolo->mapTo(dashboard, QPoint()).y();
        test::clicca(dashboard->segmento(QStringLiteral("Annuale")));
        const double ricavi = dashboard->totali_correnti().ricavi;

        add_veicolo(Row{{"nome_profilo", "ZZ999ZZ"}, {"scadenza_bollo", "10/03/2025"}});
        add_ricavo_fisso(Row{{"voce_ricavo", "Affitto piazzale"}, {"importo_annuale", 12000.0}});
        if (tasto)
            QTest::keyClick(p.app.get(), Qt::Key_F5);
        else
            test::clicca(dashboard->pulsante_aggiorna());
        test::assesta();

        QCOMPARE(p.app->vista(), dashboard);
        QCOMPARE(dashboard->view_mode(), QStringLiteral("Annuale"));
        QVERIFY(dashboard->segmento(QStringLiteral("Annuale"))->isChecked());
        QCOMPARE(dashboard->totali_correnti().ricavi, ricavi + 12000.0);
        QVERIFY(dashboard->avvisi());
        QVERIFY(dashboard->avvisi()->isVisible());
        const QString avviso = dashboard->elenco_avvisi()->model()->index(0, 0).data().toString();
        QVERIFY2(avviso.contains(QStringLiteral("ZZ999ZZ")), qPrintable(avviso));

        // Read again with the same warning: one box, the header where it was.
        dashboard->layout()->activate();
        const int altezza_titolo = titolo->mapTo(dashboard, QPoint()).y();
        QVERIFY(altezza_titolo > senza_avvisi);
        QTest::keyClick(p.app.get(), Qt::Key_F5);
        test::assesta();
        dashboard->layout()->activate();
        QCOMPARE(titolo->mapTo(dashboard, QPoint()).y(), altezza_titolo);
        QCOMPARE(dashboard->findChildren<QWidget*>(QStringLiteral("riquadroAvvisi")).size(),
                 qsizetype{1});

        // The deadline dealt with elsewhere: the warnings go.
        update_veicolo(1, Row{{"scadenza_bollo", "10/03/2030"}});
        QTest::keyClick(p.app.get(), Qt::Key_F5);
        test::assesta();
        QVERIFY(!dashboard->avvisi());
        QCOMPARE(dashboard->totali_correnti().ricavi, ricavi + 12000.0);
        dashboard->layout()->activate();
        QCOMPARE(dashboard->layout()->itemAt(0)->layout()->itemAt(0)->widget(), titolo);
        QCOMPARE(titolo->mapTo(dashboard, QPoint()).y(), senza_avvisi);
    }
};

CORVELLO_TEST_MAIN(TestAltrePostazioni)
#include "test_altre_postazioni.moc"
