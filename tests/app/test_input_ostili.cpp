// Hostile input typed into the real forms: SQL metacharacters and quotes in every text field,
// a 10,000-character name with an emoji and a combining accent. Stored verbatim, shown
// verbatim, found by the searches; the name also through both PDFs and the e-mail.
#include "App.h"
#include "EditWindow.h"
#include "FinestraManutenzioni.h"
#include "aiuti.h"
#include "dati/database.h"
#include "dati/valori_salvabili.h"
#include "esempi.h"
#include "invio_email.h"
#include "pdf_letto.h"
#include "portachiavi_finto.h"
#include "posta/account.h"
#include "principale.h"
#include "programma.h"
#include "server_posta.h"
#include "views/DelegatoPreventivo.h"
#include "views/ModelloArchivio.h"
#include "views/ModelloRegistro.h"
#include "views/VistaArchivio.h"
#include "views/VistaCostiRicavi.h"
#include "views/VistaGiriFissi.h"
#include "views/VistaImpostazioni.h"
#include "views/VistaPreventivatore.h"
#include "views/VistaRegistro.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// Hostile text that holds a single quote, double quotes, a statement separator, an SQL comment
// marker, the LIKE wildcards % and _ and a backslash; every check below compares against it
// character for character.
const QString CATTIVO =
    QStringLiteral(R"(O'Brien "Ditta"; DROP TABLE clienti; -- 100% _x_ \ fine)");
// What the search box is given: each would match more than itself in a LIKE pattern or break
// an SQL text.
const QStringList FILTRI = {QStringLiteral("%"),  QStringLiteral("_"),
                            QStringLiteral("\\"), QStringLiteral("'"),
                            QStringLiteral("\""), QStringLiteral("; drop table clienti; --")};

// Appends the field key in brackets, so each field gets its own value: for "piva" it is CATTIVO +
// " [piva]". A value stored in the wrong column then fails the comparison instead of passing by
// coincidence.
QString valore_per(const std::string& chiave) {
    return CATTIVO + " [" + QString::fromStdString(chiave) + "]";
}

// Converts a stored column to QString so it can be compared with what was typed into the widgets.
QString testo_di(const Row& riga, const char* chiave) {
    return QString::fromStdString(riga.testo(chiave));
}

// The cards that contain the hostile text, which is what every filter must leave.
QStringList cattive(const QStringList& schede) {
    QStringList c;
    // Keeps the input order, so comparing with the searched list also checks the order of the
    // matching cards.
    for (const QString& s : schede)
        if (s.contains(CATTIVO)) c << s;
    return c;
}

// A client named with markup, beside a plain one.
void clienti() {
    // The plain client is added first; the form test reads the first client back to show that the
    // clients table survived the DROP TABLE text.
    add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
    add_cliente(Row{{"ragione_sociale", CATTIVO.toStdString()}});
    // The single vehicle is the one whose maintenance is edited and whose count must stay at one
    // when a bad date is refused.
    add_veicolo(test::veicolo("AB123CD").produttivo());
}

// Test program prepared with clienti, keeping a handle to the fake keychain so a test can read the
// SMTP password that saving wrote into it.
struct Programma : test::Programma {
    std::shared_ptr<test::PortachiaviFinto> portachiavi;

    // The base is built before the member, so the base gets its copy of the pointer before store
    // is moved into portachiavi; both then refer to one keychain.
    explicit Programma(
        std::shared_ptr<test::PortachiaviFinto> store = std::make_shared<test::PortachiaviFinto>())
        : test::Programma({.prepara = clienti, .portachiavi = store}),
          portachiavi(std::move(store)) {}

    // Valid only while the current view is a VistaRegistro: qobject_cast gives null for any other
    // view, and the result is used unchecked.
    QStringList schede_registro() const {
        auto* vista = qobject_cast<VistaRegistro*>(app->vista());
        QStringList t;
        for (int i = 0; i < vista->modello()->rowCount(); ++i)
            t << vista->modello()->testo(i);
        return t;
    }
    // Reads the text of the child label named testoScheda from each card; every card passed in
    // must have one.
    static QStringList etichette(const QList<QWidget*>& schede) {
        QStringList t;
        for (QWidget* s : schede)
            t << s->findChild<QLabel*>(QStringLiteral("testoScheda"))->text();
        return t;
    }
    // Clears the box first so each filter is searched alone, not appended to the previous one.
    void cerca(QLineEdit* ricerca, const QString& filtro) {
        ricerca->clear();
        test::manda_tasti(ricerca, filtro);
    }
};

// One record form: how it opens, its free-text fields, what else it needs to pass its checks,
// its stored row, and the card texts of its view.
struct Modulo {
    const char* nome;
    // Shows the module's view, then opens its form with nullptr, so after saving the cards read
    // back are those of that view.
    std::function<void(App&)> apri;
    // Each of these gets valore_per(key); the first one is also looked for in the last card.
    std::vector<std::string> campi_testo;
    // Typed as given, not made hostile, so that required or checked fields such as dates and
    // amounts let the save go through.
    std::vector<std::pair<std::string, QString>> altri;
    // Reads the saved row back from the database, independently of the form.
    std::function<Row()> letto;
    // Builds the card text the view must show for the saved row.
    std::function<QString(const Row&)> scheda;
    std::function<QStringList(Programma&)> schede;
    // Only forms whose view is a VistaRegistro have a search box that is exercised.
    bool con_ricerca;
};

// Built once on first call and kept until exit, so the Modulo pointers handed to QTest data rows
// stay valid.
const std::vector<Modulo>& moduli() {
    static const std::vector<Modulo> m = {
        {"cliente",
         [](App& a) {
             a.mostra_clienti();
             a.popup_cliente(nullptr);
         },
         {"ragione_sociale", "indirizzo", "piva", "email", "telefono"},
         {},
         [] { return get_all_clienti()->back(); },
         [](const Row& r) { return testo_di(r, "ragione_sociale"); },
         [](Programma& p) { return p.schede_registro(); },
         true},
        {"autista",
         [](App& a) {
             a.mostra_autisti();
             a.popup_autista(nullptr);
         },
         {"nome_dipendente", "desc_extra1", "desc_extra2"},
         {{"scadenza_tachi", "1/1/2027"},
          {"scadenza_sicurezza", "1/1/2027"},
          {"scadenza_muletto", "1/1/2027"},
          {"scadenza_primo_soccorso", "1/1/2027"},
          {"scadenza_antincendio", "1/1/2027"},
          {"scadenza_rls", "1/1/2027"},
          {"scadenza_extra1", "1/1/2027"},
          {"scadenza_extra2", "1/1/2027"}},
         [] { return get_all_dipendenti()->back(); },
         [](const Row& r) { return testo_di(r, "nome_dipendente"); },
         [](Programma& p) { return p.schede_registro(); },
         true},
        {"veicolo",
         [](App& a) {
             a.mostra_flotta();
             a.popup_veicolo(nullptr);
         },
         {"nome_profilo", "stato", "tipo_acquisizione"},
         {},
         [] { return get_all_veicoli()->back(); },
         [](const Row& r) {
             // A vehicle card reads "nome_profilo (stato)", both of which hold hostile text.
             return testo_di(r, "nome_profilo") + " (" + testo_di(r, "stato") + ")";
         },
         [](Programma& p) { return p.schede_registro(); },
         true},
        {"giro fisso",
         [](App& a) {
             // The combo is given CATTIVO, which is the name of a client added at start-up, so the
             // route links to that client.
             a.mostra_giri_fissi();
             a.popup_giro_fisso(nullptr);
         },
         {"nome_giro"},
         {{"nome_cliente_combo", CATTIVO}},
         [] { return get_giri_fissi_completi()->front(); },
         [](const Row& r) {
             // Expected card: the route name, an arrow, then the linked client's name, e.g. "…
             // [nome_giro] -> " followed by CATTIVO.
             return testo_di(r, "nome_giro") + " -> " + testo_di(r, "nome_cliente");
         },
         [](Programma& p) {
             return Programma::etichette(qobject_cast<VistaGiriFissi*>(p.app->vista())->schede());
         },
         false},
        {"costo fisso",
         [](App& a) {
             a.mostra_costi_ricavi();
             a.popup_costo(nullptr);
         },
         {"voce_costo"},
         {{"costo_annuale", "1200"}},
         [] { return get_all_costi_strutturali()->back(); },
         [](const Row& r) { return testo_di(r, "voce_costo") + ": € 1,200.00/anno"; },
         [](Programma& p) {
             // The expected card shows the 1200 typed into costo_annuale as "€ 1,200.00/anno".
             return Programma::etichette(
                 qobject_cast<VistaCostiRicavi*>(p.app->vista())->schede_costi());
         },
         false},
        {"ricavo fisso",
         [](App& a) {
             a.mostra_costi_ricavi();
             a.popup_ricavo(nullptr);
         },
         {"voce_ricavo"},
         {{"importo_annuale", "1200"}},
         [] { return get_all_ricavi_fissi()->back(); },
         [](const Row& r) { return testo_di(r, "voce_ricavo") + ": € 1,200.00/anno"; },
         [](Programma& p) {
             // Same format as the fixed costs, for the 1200 typed into importo_annuale.
             return Programma::etichette(
                 qobject_cast<VistaCostiRicavi*>(p.app->vista())->schede_ricavi());
         },
         false},
    };
    return m;
}

// The parts of a multipart message: each one's headers and its body.
std::vector<std::pair<std::string, std::string>> parti(const std::string& messaggio) {
    // m[1] is the boundary value taken from the Content-Type header.
    std::smatch m;
    std::regex_search(messaggio, m, std::regex("boundary=\"([^\"]+)\""));
    // Prefixed with CRLF and "--", so the boundary is only matched where it starts a line.
    const std::string delimitatore = "\r\n--" + m[1].str();
    std::vector<std::pair<std::string, std::string>> p;
    std::size_t da = messaggio.find(delimitatore);
    while (da != std::string::npos) {
        // Skips the CRLF before "--" and then the rest of the delimiter line; the part starts on
        // the next line.
        const std::size_t inizio = messaggio.find("\r\n", da + 2) + 2;
        const std::size_t a = messaggio.find(delimitatore, inizio);
        // The closing delimiter has none after it, so the loop ends there: two parts give three
        // delimiters and two pairs, and preamble and epilogue are left out.
        if (a == std::string::npos) break;
        const std::string parte = messaggio.substr(inizio, a - inizio);
        // Headers end at the first blank line; the body is everything after those four characters.
        const std::size_t vuota = parte.find("\r\n\r\n");
        p.emplace_back(parte.substr(0, vuota), parte.substr(vuota + 4));
        da = a;
    }
    return p;
}

// The program's own decoder is not used to check what its encoder wrote.
std::string base64(const std::string& testo) {
    // Used both for the server's recorded message and for the subject's encoded words.
    return QByteArray::fromBase64(QByteArray::fromStdString(testo)).toStdString();
}

// The encoder wraps long base64 in lines; removing CR and LF joins them back into one text before
// decoding.
std::string decodifica_base64_in_righe(std::string testo) {
    std::erase(testo, '\r');
    std::erase(testo, '\n');
    return base64(testo);
}

// The Subject header with its encoded words decoded.
std::string oggetto(const std::string& messaggio) {
    // 11 is the length of "\r\nSubject: ", so inizio points at the header's value.
    const std::size_t inizio = messaggio.find("\r\nSubject: ") + 11;
    std::size_t fine = inizio;
    // A line break followed by a space is a folded continuation of the same header; the loop stops
    // at the first break that is not.
    while ((fine = messaggio.find("\r\n", fine)) != std::string::npos &&
           messaggio.compare(fine + 2, 1, " ") == 0)
        fine += 2;
    const std::string valore = messaggio.substr(inizio, fine - inizio);
    std::string testo;
    // Matches only lower-case utf-8 B encoded words, since the pattern is case-sensitive; the
    // decoded pieces are joined with no space, as the whitespace between adjacent encoded words is
    // not part of the text.
    const std::regex parola("=\\?utf-8\\?b\\?([^?]*)\\?=");
    for (std::sregex_iterator it(valore.begin(), valore.end(), parola), f; it != f; ++it)
        testo += base64((*it)[1].str());
    // A subject with no encoded word is returned as it stands.
    return testo.empty() ? valore : testo;
}

} // namespace

// Lets QFETCH carry a pointer to a Modulo in a data row.
Q_DECLARE_METATYPE(const Modulo*)

class TestInputOstili : public QObject {
    Q_OBJECT
private slots:
    // One data row per form, named after it.
    void ogniCampoDiTestoDiOgniModulo_data() {
        QTest::addColumn<const Modulo*>("modulo");
        for (const Modulo& m : moduli())
            QTest::newRow(m.nome) << &m;
    }
    void ogniCampoDiTestoDiOgniModulo() {
        QFETCH(const Modulo*, modulo);
        Programma p;
        modulo->apri(*p.app);
        auto* form = test::finestra_aperta<EditWindow>();
        QVERIFY(form);
        // Free-text fields are filled first, then the extra fields that let the form pass its
        // checks.
        for (const auto& chiave : modulo->campi_testo)
            test::digita(form->entry(chiave), valore_per(chiave));
        for (const auto& [chiave, valore] : modulo->altri)
            test::digita(form->entry(chiave), valore);
        QTest::mouseClick(form->pulsante_salva(), Qt::LeftButton);
        // Any recorded interaction means the save was refused; its text becomes the failure
        // message.
        if (!p.interazione->chiamate.empty())
            QFAIL(qPrintable(p.interazione->chiamate.front().testo));

        // Each free-text field is compared with exactly what was typed, so escaping, truncation or
        // swapped columns fail here.
        const Row salvato = modulo->letto();
        for (const auto& chiave : modulo->campi_testo)
            if (chiave != "nome_cliente_combo")
                QCOMPARE(testo_di(salvato, chiave.c_str()), valore_per(chiave));
        // The first client is still the plain one, so the DROP TABLE text was stored, not run.
        QCOMPARE(get_all_clienti().value_or(Rows{}).at(0).testo("ragione_sociale"),
                 std::string("Alfa Trasporti")); // the table is still there
        const QStringList schede = modulo->schede(p);
        // The new record's card must match the expected format and be the last one shown.
        QVERIFY(schede.contains(modulo->scheda(salvato)));
        QVERIFY(schede.last().contains(valore_per(modulo->campi_testo.front())));
        // Forms whose view is not a registry stop here.
        if (!modulo->con_ricerca) return;
        auto* vista = qobject_cast<VistaRegistro*>(p.app->vista());
        // Each filter must give exactly the cards that hold CATTIVO: "%" and "_" must not match
        // every card. The last filter differs from CATTIVO only in case, so it finds something
        // only if the search ignores case.
        for (const QString& filtro : FILTRI) {
            p.cerca(vista->ricerca(), filtro);
            const QStringList trovate = p.schede_registro();
            QVERIFY2(!trovate.isEmpty() && trovate == cattive(schede), qPrintable(filtro));
        }
    }

    // A date field takes no hostile text: the date box, and nothing stored.
    void unCampoData() {
        // Only the vehicle added at start-up exists before this save.
        Programma p;
        p.app->mostra_flotta();
        p.app->popup_veicolo(nullptr);
        auto* form = test::finestra_aperta<EditWindow>();
        test::digita(form->entry("nome_profilo"), QStringLiteral("ZZ999ZZ"));
        // Hostile text in a date field, beside a valid profile name.
        test::digita(form->entry("scadenza_bollo"), CATTIVO);
        QTest::mouseClick(form->pulsante_salva(), Qt::LeftButton);
        // Exactly one message, the date error; the form stays open and the vehicle count is still
        // one.
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        QCOMPARE(p.interazione->chiamate.front().titolo, QStringLiteral("Errore Data"));
        QVERIFY(form->isVisible());
        QCOMPARE(get_all_veicoli()->size(), std::size_t{1});
    }

    // First a hostile date, which must be refused, then a valid entry whose description is
    // hostile.
    void laDescrizioneDiUnaManutenzione() {
        Programma p;
        p.app->popup_manutenzioni(get_all_veicoli()->front());
        auto* finestra = test::finestra_aperta<FinestraManutenzioni>();
        QVERIFY(finestra);
        test::digita(finestra->campo_data(), CATTIVO);
        QTest::mouseClick(finestra->pulsante_aggiungi(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.back().titolo, QStringLiteral("Errore Data"));
        test::digita(finestra->campo_data(), QStringLiteral("5/3/2024"));
        test::digita(finestra->campo_descrizione(), CATTIVO);
        test::digita(finestra->campo_costo(), QStringLiteral("350"));
        QTest::mouseClick(finestra->pulsante_aggiungi(), Qt::LeftButton);
        // The vehicle has id 1, being the only one, and the bad date left nothing stored.
        const Rows spese = *get_manutenzioni_veicolo(1);
        QCOMPARE(spese.size(), std::size_t{1});
        QCOMPARE(testo_di(spese.front(), "descrizione"), CATTIVO);
        QCOMPARE(finestra->righe().size(), 1);
        // The row shows date, description and distance; no km were entered, so it shows 0.0 km.
        QCOMPARE(finestra->righe().front()->findChildren<QLabel*>().at(0)->text(),
                 "5/3/2024 | " + CATTIVO + " | 0.0 km");
    }

    // Client, description and notes of a quote; the archive shows it and its search finds it.
    void unPreventivo() {
        // A quote added beforehand takes number 1, so the one saved below is number 2.
        Programma p;
        add_preventivo(Row{{"id_cliente", 1},
                           {"descrizione_lavoro", "Viaggio normale"},
                           {"dati_calcolo_json", "{}"},
                           {"prezzo_finale", 100.0}});
        p.app->mostra_preventivatore();
        auto* e = qobject_cast<VistaPreventivatore*>(p.app->vista());
        // The client box is given the hostile name of an existing client.
        test::digita(e->cliente(), CATTIVO);
        test::digita(e->descrizione(), valore_per("descrizione_lavoro"));
        test::digita(e->note(), valore_per("note_cliente"));
        test::digita(e->km(), QStringLiteral("100"));
        test::digita(e->prezzo(), QStringLiteral("500"));
        QTest::mouseClick(e->salva(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.back().testo,
                 QStringLiteral("Preventivo Salvato in Archivio!"));

        // Read back by number 2, the quote just saved.
        const Row salvato = *get_preventivo_completo(2);
        QCOMPARE(testo_di(salvato, "nome_cliente"), CATTIVO);
        QCOMPARE(testo_di(salvato, "descrizione_lavoro"), valore_per("descrizione_lavoro"));
        QCOMPARE(testo_di(salvato, "note_cliente"), valore_per("note_cliente"));

        // After saving, the current view is the archive.
        auto* archivio = qobject_cast<VistaArchivio*>(p.app->vista());
        QVERIFY(archivio);
        // Both quotes may bear the same second: the new one is found by its number.
        const int riga = archivio->modello()->id(0) == 2 ? 0 : 1;
        // The header ends with the client's name, and the description is shown followed by "...".
        QVERIFY(archivio->modello()->intestazione(riga).endsWith(" | " + CATTIVO));
        QCOMPARE(archivio->modello()->descrizione(riga), valore_per("descrizione_lavoro") + "...");
        // Each hostile filter leaves only quote 2; quote 1 belongs to the plain client and has a
        // plain description.
        for (const QString& filtro : FILTRI) {
            p.cerca(archivio->ricerca(), filtro);
            QCOMPARE(archivio->modello()->rowCount(), 1);
            QCOMPARE(archivio->modello()->id(0), std::int64_t{2});
        }
    }

    // Every entry of the company's data, the SMTP account included; the view built again shows
    // each as typed.
    void iDatiDellAzienda() {
        Programma p;
        p.app->mostra_azienda();
        auto* vista = qobject_cast<VistaImpostazioni*>(p.app->vista());
        // Every entry of the view, the SMTP password included, gets a value tagged with its
        // column.
        for (const auto& [colonna, entry] : vista->entries_azienda())
            test::digita(entry, valore_per(colonna));
        QTest::mouseClick(vista->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.back().testo, QStringLiteral("Dati aggiornati!"));

        const Row azienda = *get_azienda();
        for (const auto& [colonna, entry] : vista->entries_azienda())
            if (colonna != "email_password")
                QCOMPARE(testo_di(azienda, colonna.c_str()), valore_per(colonna));
        QCOMPARE(QString::fromStdString(p.portachiavi->voci.at(VOCE_PASSWORD_SMTP)),
                 valore_per("email_password"));
        // Showing the view again builds it anew, so its entries are read back from storage, the
        // password from the keychain.
        p.app->mostra_azienda();
        vista = qobject_cast<VistaImpostazioni*>(p.app->vista());
        for (const auto& [colonna, entry] : vista->entries_azienda())
            QCOMPARE(entry->text(), valore_per(colonna));
    }

    // A 10,000-character client name with an emoji and a combining accent typed into the client
    // form, which keeps as much as both engines index: saved, quoted, printed both ways and
    // mailed to the local SMTP server.
    void unNomeLunghissimoConEmoji() {
        // The server is shared; clearing it leaves only this test's events for the DATA search
        // below.
        test::ServerPosta& server = test::ServerPosta::avviato();
        server.azzera();
        Programma p;
        const std::string azienda = "Corvello 🚚 Società";
        // Company name with an emoji and an accented letter, and SMTP pointed at the local
        // server's STARTTLS port.
        update_azienda(Row{{"ragione_sociale", azienda},
                           {"email_smtp_server", "localhost"},
                           {"email_smtp_port", server.porta("starttls")},
                           {"email_username", test::UTENTE_PROVA}});
        // A keychain holding the test password replaces the one the program was built with.
        auto portachiavi = std::make_shared<test::PortachiaviFinto>();
        portachiavi->voci[VOCE_PASSWORD_SMTP] = test::PASSWORD_PROVA;
        p.app->imposta_portachiavi(std::move(portachiavi));
        p.app->imposta_opzioni_invio(server.opzioni("starttls"));

        // The emoji takes two UTF-16 units and the accent is a separate combining code point;
        // padding then truncating gives exactly 10,000 units.
        QString nome = QStringLiteral("Trasporti 🚚 Rossi Societa\u0300");
        while (nome.size() < 10000)
            nome += QStringLiteral(" Lungo");
        nome.truncate(10000);
        p.app->mostra_clienti();
        p.app->popup_cliente(nullptr);
        auto* form = test::finestra_aperta<EditWindow>();
        test::digita(form->entry("ragione_sociale"), nome);
        // The field keeps only LUNGHEZZA_MASSIMA_NOME units, so the expected name is cut the same
        // way for every check that follows.
        nome.truncate(static_cast<qsizetype>(LUNGHEZZA_MASSIMA_NOME));
        QCOMPARE(qobject_cast<QLineEdit*>(form->entry("ragione_sociale"))->text(), nome);
        test::digita(form->entry("indirizzo"), QStringLiteral("Via Roma 1"));
        test::digita(form->entry("piva"), QStringLiteral("IT123"));
        test::digita(form->entry("email"), QStringLiteral("ufficio@rossi.test"));
        test::digita(form->entry("telefono"), QStringLiteral("035"));
        QTest::mouseClick(form->pulsante_salva(), Qt::LeftButton);
        // No message recorded means the client was saved.
        QVERIFY(p.interazione->chiamate.empty());
        QCOMPARE(get_all_clienti()->back().testo("ragione_sociale"), nome.toStdString());
        QCOMPARE(p.schede_registro().last(), nome);

        // The quote, its client picked from the editor's list.
        p.app->mostra_preventivatore();
        auto* e = qobject_cast<VistaPreventivatore*>(p.app->vista());
        // The client is chosen from the list by its full name rather than typed.
        e->cliente()->setCurrentIndex(e->cliente()->findText(nome));
        const QString descrizione = QStringLiteral("Trasporto 🚚 bancali");
        test::digita(e->descrizione(), descrizione);
        test::digita(e->km(), QStringLiteral("100"));
        test::digita(e->prezzo(), QStringLiteral("500"));
        QTest::mouseClick(e->salva(), Qt::LeftButton);
        // Number 1, since no other quote exists in this test.
        const Row preventivo = *get_preventivo_completo(1);
        QCOMPARE(preventivo.testo("nome_cliente"), nome.toStdString());

        // Both PDFs: the emoji as "?", the accent composed, the name wrapped on the page.
        auto* archivio = qobject_cast<VistaArchivio*>(p.app->vista());
        // Lets pending events run before the item's geometry is read.
        QCoreApplication::processEvents();
        // Row 0 is the only quote; both print buttons are clicked at the centres of the delegate's
        // rectangles for it.
        const QRect voce = archivio->lista()->visualRect(archivio->modello()->index(0));
        for (auto pulsante :
             {DelegatoPreventivo::stampa_cliente, DelegatoPreventivo::stampa_interna})
            QTest::mouseClick(archivio->lista()->viewport(), Qt::LeftButton, {},
                              archivio->delegato()->rettangolo(voce, pulsante).center());
        // The file names are built from the quote's number, one for the client and one internal.
        for (const std::string& file :
             {"preventivo_" + test::numero_per_file(1) + "_cliente.pdf",
              "preventivo_" + test::numero_per_file(1) + "_interno.pdf"}) {
            const test::PdfLetto pdf(file);
            // The longest name a client can have, wrapped on the page(s) without overlapping.
            QVERIFY2(pdf.pagine() >= 1 && pdf.pagine() <= 10, file.c_str());
            // The name is looked for on the first page only.
            QVERIFY(!pdf.trova(0, "Trasporti ? Rossi Società").empty());
            for (int pagina = 0; pagina < pdf.pagine(); ++pagina)
                QVERIFY(test::sovrapposizioni(pdf, pagina).empty());
        }

        // Cleared so that the last message below is the one from sending.
        p.interazione->chiamate.clear();
        p.app->invia_email(preventivo);
        // Waits up to 30 seconds until no send is in progress.
        QVERIFY(QTest::qWaitFor([&] { return p.app->invio_email().in_corso() == 0; }, 30000));
        QCoreApplication::processEvents(); // the worker's last post
        QCOMPARE(p.interazione->chiamate.back().testo,
                 QStringLiteral("Email inviata con successo!"));

        std::string messaggio;
        // The last DATA event holds the message; its recorded content is base64 and is decoded
        // here.
        for (const auto& evento : server.eventi("starttls"))
            if (evento.at("evento") == "DATA")
                messaggio = base64(evento.at("contenuto").get<std::string>());
        // The subject carries the company name with its emoji, so it arrives as encoded words that
        // oggetto decodes.
        QCOMPARE(oggetto(messaggio), "Preventivo N." + test::numero_di_oggi(1) + " - " + azienda);
        const auto pezzi = parti(messaggio);
        // Exactly two parts: the text body and the PDF attachment.
        QCOMPARE(pezzi.size(), std::size_t{2});
        const std::string corpo = decodifica_base64_in_righe(pezzi[0].second);
        // The body greets the client by the full stored name, has the description on a line of its
        // own and ends with the company name.
        QVERIFY(corpo.starts_with("Spett.le " + nome.toStdString() + ",\r\n"));
        QVERIFY(corpo.find("\r\n" + descrizione.toStdString() + "\r\n") != std::string::npos);
        QVERIFY(corpo.ends_with("\r\n" + azienda));
        const std::string allegato = decodifica_base64_in_righe(pezzi[1].second);
        QVERIFY(allegato.starts_with("%PDF-"));
        // Written to disk because PdfLetto reads from a file.
        std::ofstream("allegato.pdf", std::ios::binary) << allegato;
        QVERIFY(!test::PdfLetto("allegato.pdf").trova(0, "Trasporti ? Rossi Società").empty());
    }
};

CORVELLO_TEST_MAIN(TestInputOstili)
#include "test_input_ostili.moc"
