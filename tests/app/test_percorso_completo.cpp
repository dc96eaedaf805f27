// The whole program driven as its user drives it, through its windows: the registers, a quote
// from the editor to its PDFs and to the client's mailbox, its status, the balance, a backup
// restored and found again at the next start. Only the message boxes, the file dialog and the
// viewer are stand-ins; the clock, the credential store, the database file and the SMTP server
// are real. The steps run in order and each goes on from where the previous one left off.
#include "App.h"
#include "EditWindow.h"
#include "InterazioneFinta.h"
#include "aiuti.h"
#include "cartella_temporanea.h"
#include "come_utente.h"
#include "dati/database.h"
#include "dati/ripristino.h"
#include "pdf_letto.h"
#include "portachiavi_qt.h"
#include "posta/account.h"
#include "posta/mime.h"
#include "principale.h"
#include "server_posta.h"
#include "testo/formato.h"
#include "views/DelegatoPreventivo.h"
#include "views/DelegatoScheda.h"
#include "views/ModelloArchivio.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

using namespace corvello;
namespace fs = std::filesystem;
using test::assesta;
using test::clicca;
using test::clicca_scheda;
using test::compila;
using test::etichetta;
using test::lista;
using test::mostrata;
using test::pulsante;
using test::scegli;
using test::schede;

namespace {

// Texts of the records created in iRegistri. Later steps look the same records up by these texts
// in lists, PDFs and the sent message, so changing one changes what every later step expects.
const QString CLIENTE = QStringLiteral("Trasporti Rossi S.r.l.");
const QString EMAIL_CLIENTE = QStringLiteral("ufficio@trasportirossi.it");
const QString AUTISTA = QStringLiteral("Mario Bianchi");
const QString VEICOLO = QStringLiteral("Iveco Stralis AB123CD");
const QString GIRO = QStringLiteral("Milano – Bologna");
const QString AZIENDA = QStringLiteral("Autotrasporti Verdi S.r.l.");
const QString DESCRIZIONE =
    QStringLiteral("Trasporto 12 bancali Milano – Bologna, ritiro ore 8:00");

// A deadline far enough ahead to raise no warning.
QString fra_due_anni() {
    // Day-first dd/MM/yyyy, as the forms expect, two years from the real clock; run on 5 March
    // 2024 it gives "05/03/2026".
    return QDate::currentDate().addYears(2).toString(QStringLiteral("dd/MM/yyyy"));
}

void clicca_preventivo(QWidget* archivio, int riga, DelegatoPreventivo::Pulsante p) {
    // Asks the delegate for the rectangle of button p inside the card at row riga, so the click
    // lands where that button is painted.
    clicca_scheda<DelegatoPreventivo>(
        archivio, riga, [p](const auto& d, const QRect& voce) { return d.rettangolo(voce, p); });
}

// The value shown under a dashboard card's title.
QString carta(QWidget* dashboard, const QString& titolo) {
    // Finds the label with the card's title, climbs to the card that holds it and reads its child
    // named valoreCarta.
    return etichetta(dashboard, titolo)
        ->parentWidget()
        ->findChild<QLabel*>(QStringLiteral("valoreCarta"))
        ->text();
}

// Every text stands somewhere on the first page of the PDF.
QStringList mancanti(const fs::path& pdf, const QStringList& testi) {
    // Searches only page 0 and collects each text the reader cannot find. Callers compare the
    // result with an empty list, so a failure prints the missing texts.
    const test::PdfLetto letto(pdf);
    QStringList assenti;
    for (const QString& t : testi)
        if (letto.trova(0, t.toStdString()).empty()) assenti << t;
    return assenti;
}

// The attachment of a raw message, decoded.
std::string allegato(const std::string& messaggio) {
    // Locates the attachment's header by its file-name prefix with quote number 1, and returns
    // empty when it is absent.
    const auto nome = messaggio.find("filename= preventivo_" + test::numero_per_file(1) + "_");
    if (nome == std::string::npos) return {};
    // The encoded body starts after the first blank line following the name and ends at the next
    // MIME boundary line. An undecodable body becomes an empty string, which then fails the
    // "%PDF-" check.
    const auto inizio = messaggio.find("\r\n\r\n", nome) + 4;
    const auto fine = messaggio.find("\r\n--", inizio);
    return base64_decodifica(messaggio.substr(inizio, fine - inizio)).value_or("");
}

} // namespace

// Slots run in declaration order and share app_, interazione_ and the working folder. Each step
// therefore relies on the records, quote state and settings left by the steps before it.
class TestPercorsoCompleto : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CartellaTemporanea> cartella_;
    // Points into the InterazioneFinta handed to App in avvia, and is set again on every start.
    test::InterazioneFinta* interazione_ = nullptr;
    std::unique_ptr<App> app_;
    // The SMTP password entry found before the run; it stays empty when there was none or it could
    // not be read, and cleanupTestCase restores or removes the entry accordingly.
    std::optional<std::string> password_trovata_;

    // Starts the program in the working folder, as the launcher does.
    void avvia() {
        auto finta = std::make_unique<test::InterazioneFinta>();
        // The pointer is taken before ownership moves into App, so the test can still read and
        // queue the dialogs of the running program.
        interazione_ = finta.get();
        app_ = std::make_unique<App>(std::move(finta));
        app_->show();
        // Waits until the window is on screen, so the clicks that follow reach shown widgets.
        QVERIFY(QTest::qWaitForWindowExposed(app_.get()));
    }

    // Returns the view for the menu entry voce in the running App; later steps use it as their
    // starting point.
    QWidget* vai(const QString& voce) { return test::vai(*app_, voce); }

    QStringList scatole() const {
        QStringList elenco;
        // Flattens each recorded dialog to "tipo|titolo|testo", so a whole sequence can be
        // compared in one QCOMPARE, e.g. "informa|Successo|Preventivo Salvato in Archivio!".
        for (const auto& c : interazione_->chiamate)
            elenco << QStringLiteral("%1|%2|%3").arg(c.tipo, c.titolo, c.testo);
        return elenco;
    }

    // The record form just opened by a button.
    EditWindow* modulo(const QString& titolo) {
        EditWindow* m = test::finestra_aperta<EditWindow>();
        // qFatal stops the whole run instead of failing one step, because every later step depends
        // on the record this form was meant to create.
        if (!m || m->windowTitle() != titolo) qFatal("manca il modulo \"%s\"", qPrintable(titolo));
        return m;
    }

    // Opens a register's form for a new record with its "+" button and fills it in order.
    EditWindow* nuovo(const QString& voce, const QString& titolo,
                      const std::vector<std::pair<QString, QString>>& valori) {
        // The button reads "+ " plus the form title, e.g. "+ Nuovo Cliente". Fields are filled in
        // the vector's order, so a choice that switches rows, like Acquisto, must come before the
        // rows it reveals.
        clicca(pulsante(vai(voce), QStringLiteral("+ ") + titolo));
        EditWindow* m = modulo(titolo);
        for (const auto& [nome, valore] : valori)
            compila(m, nome, valore);
        return m;
    }

    // Presses the form's save button; the form closes and its view is built again.
    QWidget* salva(EditWindow* m, const QString& pulsante_salva = QStringLiteral("Salva")) {
        clicca(pulsante(m, pulsante_salva));
        // Read after the click, so callers get the view shown once the form is gone.
        return app_->vista();
    }

private slots:
    // The store is the desktop's own: the program's entry is put back as it was found.
    void initTestCase() {
        // The temporary folder comes first, before anything creates the database.
        cartella_ = std::make_unique<test::CartellaTemporanea>();
        // Read before laPostaAlCliente overwrites the entry; only a reading with state ok is kept.
        const auto trovata = PortachiaviQt().leggi(VOCE_PASSWORD_SMTP);
        if (trovata.stato == CredentialStore::Stato::ok) password_trovata_ = trovata.valore;
    }

    void cleanupTestCase() {
        // The App goes first, so nothing of the program still uses the store or the folder while
        // they are restored and removed.
        app_.reset();
        if (password_trovata_)
            PortachiaviQt().imposta(VOCE_PASSWORD_SMTP, *password_trovata_);
        else
            PortachiaviQt().rimuovi(VOCE_PASSWORD_SMTP);
        cartella_.reset();
    }

    void ilProgrammaSiApreSullaDashboard() {
        avvia();
        // The database file is created in the working folder by the first start alone.
        QVERIFY(fs::exists(DATABASE_NAME));
        QCOMPARE(app_->windowTitle(), QStringLiteral("Corvello"));
        QVERIFY(etichetta(app_->vista(), QStringLiteral("Bilancio & Statistiche")));
        // The first side button is the dashboard, marked current through its "corrente" property.
        QCOMPARE(app_->btns().front().first, QStringLiteral("Dashboard & Scadenze"));
        QVERIFY(app_->btns().front().second->property("corrente").toBool());
    }

    void iRegistri() {
        QWidget* vista = salva(nuovo(QStringLiteral("Clienti"), QStringLiteral("Nuovo Cliente"),
                                     {{"Ragione Sociale", CLIENTE},
                                      {"Indirizzo", "Via Emilia Ovest 120, Modena"},
                                      {"P.IVA", "01234567890"},
                                      {"Email", EMAIL_CLIENTE},
                                      {"Telefono", "059 123456"}}));
        QCOMPARE(schede(vista), QStringList{CLIENTE});

        // One date far enough ahead, reused for every driver and vehicle deadline.
        const QString scadenza = fra_due_anni();
        vista = salva(nuovo(QStringLiteral("Autisti"), QStringLiteral("Nuovo Autista"),
                            {{"Nome e Cognome", AUTISTA},
                             {"Costo Annuo Azienda (€)", "36000"},
                             {"Giorni Lavorati/Anno", "240"},
                             {"Ore Medie/Giorno", "8"},
                             {"Scad. Patente (GG/MM/AAAA)", scadenza},
                             {"Scad. CQC (GG/MM/AAAA)", scadenza},
                             {"Scad. Carta Tachigrafica (GG/MM/AAAA)", scadenza},
                             {"Scad. Visita Medica (GG/MM/AAAA)", scadenza},
                             {"Scad. Corso Sicurezza (GG/MM/AAAA)", scadenza},
                             {"Scad. Patentino Muletto (GG/MM/AAAA)", scadenza},
                             {"Scad. Primo Soccorso (Opzionale)", scadenza},
                             {"Scad. Antincendio (Opzionale)", scadenza},
                             {"Scad. RLS (Opzionale)", scadenza},
                             {"Descrizione Extra 1 (es. Gru)", "Gru"},
                             {"Scadenza Extra 1 (GG/MM/AAAA)", scadenza},
                             {"Descrizione Extra 2", "ADR"},
                             {"Scadenza Extra 2 (GG/MM/AAAA)", scadenza}}));
        QCOMPARE(schede(vista), QStringList{AUTISTA});

        // Leased: the instalment row shows, the purchase rows are gone.
        EditWindow* veicolo =
            nuovo(QStringLiteral("Flotta & Manutenzioni"), QStringLiteral("Nuovo Veicolo"),
                  {{"Targa/Nome", VEICOLO},
                   {"Stato", "Produttivo"},
                   {"Acquisto", "Leasing/Noleggio"},
                   {"Rata Leasing (€)", "1000"},
                   {"Bollo Annuo (€)", "600"},
                   {"Assicurazione Annua (€)", "2400"},
                   {"Consumo L/100km", "20"},
                   {"Costo Gomme (€)", "3000"},
                   {"Durata Gomme (Km)", "100000"},
                   {"Costo Tagliando (€)", "1000"},
                   {"Km Tagliando", "10000"},
                   {"Scad. Revisione (DD/MM/YYYY)", scadenza}});
        QVERIFY(!mostrata(veicolo, QStringLiteral("Costo Acquisto (€)")));
        // A vehicle's card appends its state in parentheses.
        QCOMPARE(schede(salva(veicolo)), QStringList{VEICOLO + QStringLiteral(" (Produttivo)")});

        vista = salva(nuovo(QStringLiteral("Giri Fissi"), QStringLiteral("Nuovo Giro Fisso"),
                            {{"Nome Giro", GIRO},
                             {"Cliente Associato", CLIENTE},
                             {"Km Totali", "200"},
                             {"Ore Stimate", "4"},
                             {"Costi Accessori €", "30"},
                             {"Prezzo Cliente €", "400"},
                             {"N. Giri al Mese", "4"}}));
        // The route card links it to the client chosen in its box, written as "name -> client".
        QVERIFY(etichetta(vista, GIRO + QStringLiteral(" -> ") + CLIENTE));
        // No dialog was raised by any of the four saves, so every field passed the form's checks.
        QVERIFY(scatole().isEmpty());
    }

    // 430 km in 5 hours with 45 € of tolls: 0.50 €/km, the vehicle's 62.50 € a day for 5/8 of a
    // day, the driver's 18.75 € an hour, no structural costs.
    void ilPreventivo() {
        QWidget* editor = vai(QStringLiteral("Nuovo Preventivo"));
        QVERIFY(etichetta(editor, QStringLiteral("Nuovo Preventivo Viaggio")));
        compila(editor, QStringLiteral("Seleziona Cliente:"), CLIENTE);
        compila(editor, QStringLiteral("Descrizione Lavoro (Cosa fare):"), DESCRIZIONE);
        compila(editor, QStringLiteral("Veicolo:"), VEICOLO);
        compila(editor, QStringLiteral("Autista:"), AUTISTA);
        compila(editor, QStringLiteral("Km Totali:"), QStringLiteral("430"));
        compila(editor, QStringLiteral("Ore Totali:"), QStringLiteral("5"));
        compila(editor, QStringLiteral("Pedaggi €:"), QStringLiteral("45"));
        compila(editor, QStringLiteral("Prezzo al Cliente €:"), QStringLiteral("950"));
        QLabel* anteprima =
            etichetta(editor, QStringLiteral("Compila i dati e premi 'Calcola Anteprima'..."));
        clicca(pulsante(editor, QStringLiteral("Calcola Anteprima & Suggerimenti")));
        // From the figures above: 430 × 0.50 = 215.00, 62.50 × 5/8 = 39.0625, 18.75 × 5 = 93.75,
        // plus 45 of tolls, totalling 392.8125, shown 392.81. The client's 950.00 minus that
        // leaves 557.19.
        QCOMPARE(anteprima->text(),
                 test::testo_anteprima("1.6", "733.00", "392.81", "950.00", "557.19"));

        // Saving reports success and moves the program to the quote archive.
        clicca(pulsante(editor, QStringLiteral("SALVA PREVENTIVO DEFINITIVO")));
        QCOMPARE(scatole(), QStringList{"informa|Successo|Preventivo Salvato in Archivio!"});
        QWidget* archivio = app_->vista();
        QVERIFY(etichetta(archivio, QStringLiteral("Archivio Preventivi")));
        const QStringList carte = schede(archivio);
        QCOMPARE(carte.size(), 1);
        // Number and date come from the real clock, so only their shape is checked: "N. " four
        // digits "/0001", an ISO date, then the client.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^N\\. \\d{4}/0001 \\| \\d{4}-\\d{2}-\\d{2} \\| ") +
                               QRegularExpression::escape(CLIENTE) + '$')
                .match(carte[0])
                .hasMatch(),
            qPrintable(carte[0]));
    }

    void leDueStampe() {
        // Cleared, so the two prints are the only calls and sit at indexes 0 and 1; each call's
        // testo is the path of the PDF made.
        interazione_->chiamate.clear();
        QWidget* archivio = vai(QStringLiteral("Archivio Preventivi"));
        clicca_preventivo(archivio, 0, DelegatoPreventivo::stampa_cliente);
        clicca_preventivo(archivio, 0, DelegatoPreventivo::stampa_interna);
        QCOMPARE(interazione_->chiamate.size(), std::size_t{2});
        const fs::path cliente = interazione_->chiamate[0].testo.toStdString();
        const fs::path interno = interazione_->chiamate[1].testo.toStdString();
        QCOMPARE(QString::fromStdString(cliente.filename().string()),
                 QString::fromStdString("preventivo_" + test::numero_per_file(1) + "_cliente.pdf"));
        QCOMPARE(QString::fromStdString(interno.filename().string()),
                 QString::fromStdString("preventivo_" + test::numero_per_file(1) + "_interno.pdf"));

        // Texts both PDFs must carry: client details, description, quote number and the offered
        // price.
        const QStringList comuni{
            CLIENTE,
            QStringLiteral("Via Emilia Ovest 120, Modena"),
            QStringLiteral("P.IVA: 01234567890"),
            DESCRIZIONE,
            QString::fromStdString("Preventivo N. " + test::numero_di_oggi(1) + " del"),
            QStringLiteral("PREZZO OFFERTO (IVA Esclusa)"),
            QStringLiteral("€ 950.00")};
        QCOMPARE(mancanti(cliente, comuni + QStringList{QStringLiteral("PREVENTIVO TRASPORTO")}),
                 QStringList{});
        // Only the internal sheet carries the cost lines traced in ilPreventivo: 215.00, 39.06,
        // 93.75, 45.00 and their total 392.81.
        QCOMPARE(mancanti(interno, comuni +
                                       QStringList{
                                           QStringLiteral("SCHEDA ANALISI COSTI (INTERNA)"),
                                           QStringLiteral("Carburante/Gomme/Manut (Km: 430.0)"),
                                           QStringLiteral("€ 215.00"),
                                           QStringLiteral("€ 39.06"),
                                           QStringLiteral("€ 93.75"),
                                           QStringLiteral("€ 45.00"),
                                           QStringLiteral("TOTALE COSTI VIVI"),
                                           QStringLiteral("€ 392.81"),
                                       }),
                 QStringList{});
    }

    void laPostaAlCliente() {
        // The server is started once for the process, and azzera drops events left by earlier
        // uses.
        const test::ServerPosta& server = test::ServerPosta::avviato();
        server.azzera();
        // Which authority to trust: the test server's own.
        app_->imposta_opzioni_invio(server.opzioni("starttls"));
        interazione_->chiamate.clear();

        QWidget* impostazioni = vai(QStringLiteral("Impostazioni & Backup"));
        compila(impostazioni, QStringLiteral("Nome Azienda"), AZIENDA);
        compila(impostazioni, QStringLiteral("Server SMTP"), QStringLiteral("localhost"));
        // The server's starttls port, written as text through formatta_intero as the field
        // expects.
        compila(impostazioni, QStringLiteral("Porta"),
                QString::fromStdString(formatta_intero(server.porta("starttls"))));
        compila(impostazioni, QStringLiteral("Email / Username"),
                QString::fromUtf8(test::UTENTE_PROVA));
        compila(impostazioni, QStringLiteral("Password / Password App"),
                QString::fromUtf8(test::PASSWORD_PROVA));
        clicca(pulsante(impostazioni, QStringLiteral("Salva Dati")));
        QCOMPARE(scatole(), QStringList{"informa|Salvataggio|Dati aggiornati!"});
        // The password went to the desktop's store, not to the database.
        QCOMPARE(get_azienda()->testo("email_password"), std::string());
        QCOMPARE(PortachiaviQt().leggi(VOCE_PASSWORD_SMTP).valore,
                 std::string(test::PASSWORD_PROVA));

        interazione_->chiamate.clear();
        clicca_preventivo(vai(QStringLiteral("Archivio Preventivi")), 0, DelegatoPreventivo::email);
        // Sending happens in the background: the first dialog appears at once, the second only
        // after the server has answered. QTRY keeps the event loop running and polls for up to 30
        // s.
        QTRY_COMPARE_WITH_TIMEOUT(interazione_->chiamate.size(), std::size_t{2}, 30000);
        QCOMPARE(scatole(), (QStringList{"informa|Invio in corso|L'email è in fase di invio. "
                                         "Riceverai una notifica al termine.",
                                         "informa|Successo|Email inviata con successo!"}));

        std::string destinatario, messaggio;
        // Of the server's events, RCPT gives the recipient and DATA the whole message in base64;
        // value() throws if that content does not decode.
        for (const auto& e : server.eventi("starttls")) {
            if (e.at("evento") == "RCPT") destinatario = e.at("indirizzo").get<std::string>();
            if (e.at("evento") == "DATA")
                messaggio = base64_decodifica(e.at("contenuto").get<std::string>()).value();
        }
        QCOMPARE(QString::fromStdString(destinatario), EMAIL_CLIENTE);
        QVERIFY(messaggio.find("\r\nSubject: Preventivo N." + test::numero_di_oggi(1) + " - " +
                               AZIENDA.toStdString() + "\r\n") != std::string::npos);
        const std::string corpo = "Spett.le " + CLIENTE.toStdString() +
                                  ",\r\n\r\nin allegato il nostro preventivo per:\r\n" +
                                  DESCRIZIONE.toStdString() + "\r\n\r\nCordiali saluti,\r\n" +
                                  AZIENDA.toStdString();
        // The body is searched in its base64, line-wrapped form, as the message carries it.
        QVERIFY(messaggio.find(base64_in_righe(corpo)) != std::string::npos);

        const std::string pdf = allegato(messaggio);
        QVERIFY(pdf.starts_with("%PDF-"));
        // The attachment is written to a separate folder because PdfLetto reads from a path.
        QTemporaryDir altrove;
        const fs::path ricevuto = altrove.filePath(QStringLiteral("ricevuto.pdf")).toStdString();
        std::ofstream(ricevuto, std::ios::binary) << pdf;
        QCOMPARE(mancanti(ricevuto, {AZIENDA, CLIENTE, QStringLiteral("PREVENTIVO TRASPORTO"),
                                     QStringLiteral("€ 950.00")}),
                 QStringList{});
        // The file made for the message is gone with its folder.
        for (const auto& voce : fs::directory_iterator("."))
            QVERIFY2(!voce.path().filename().string().starts_with("invio_preventivo_"),
                     voce.path().c_str());
    }

    void loStato() {
        QWidget* archivio = vai(QStringLiteral("Archivio Preventivi"));
        // The state button opens a selection box over the list's viewport; QTRY waits until the
        // box exists and its popup is showing.
        clicca_preventivo(archivio, 0, DelegatoPreventivo::stato);
        QComboBox* box = nullptr;
        QTRY_VERIFY((box = lista(archivio)->viewport()->findChild<QComboBox*>()) &&
                    box->view()->isVisible());
        // The draft sent to the client is "Inviato" now.
        QCOMPARE(box->currentText(), QStringLiteral("Inviato"));
        scegli(box, QStringLiteral("Accettato"));
        // Choosing writes at once: quote 1, the only one, is stored as Accettato.
        QCOMPARE(get_preventivo_completo(1)->testo("stato"), std::string("Accettato"));

        // Left and opened again, the card shows the stored state.
        vai(QStringLiteral("Dashboard & Scadenze"));
        archivio = vai(QStringLiteral("Archivio Preventivi"));
        // The archive is built anew on return, so this model reads the stored state, not the one
        // left on screen.
        const auto* modello = qobject_cast<ModelloArchivio*>(lista(archivio)->model());
        QCOMPARE(modello->rowCount(), 1);
        QCOMPARE(modello->stato(0), QStringLiteral("Accettato"));
    }

    // Yearly: vehicle 15,000 (600 + 2,400 + 12 × 1,000), driver 36,000, the route's variable
    // cost (0.50 × 200 + 30) × 4 × 12 = 6,240; the route's income 400 × 4 × 12 = 19,200.
    void ilBilancio() {
        interazione_->chiamate.clear();
        QWidget* dashboard = vai(QStringLiteral("Dashboard & Scadenze"));
        const auto carte = [&] {
            return QStringList{carta(dashboard, QStringLiteral("Totale Costi")),
                               carta(dashboard, QStringLiteral("Totale Ricavi")),
                               carta(dashboard, QStringLiteral("Utile / Perdita"))};
        };
        // Monthly by default: 57,240 / 12 = 4,770 of costs, 19,200 / 12 = 1,600 of income, 1,600 −
        // 4,770 = −3,170.
        QCOMPARE(carte(), (QStringList{"€ 4,770.00", "€ 1,600.00", "€ -3,170.00"}));
        clicca(pulsante(dashboard, QStringLiteral("Annuale")));
        // Annual totals: 15,000 + 36,000 + 6,240 = 57,240 of costs; 19,200 − 57,240 = −38,040.
        QCOMPARE(carte(), (QStringList{"€ 57,240.00", "€ 19,200.00", "€ -38,040.00"}));

        clicca(pulsante(dashboard, QStringLiteral("Stampa Bilancio PDF")));
        QCOMPARE(interazione_->chiamate.size(), std::size_t{1});
        // The PDF reaches the user as an apri_file call whose testo is its path.
        QCOMPARE(interazione_->chiamate[0].tipo, QStringLiteral("apri_file"));
        const fs::path pdf = interazione_->chiamate[0].testo.toStdString();
        QVERIFY2(QRegularExpression(QStringLiteral("^bilancio_\\d+\\.pdf$"))
                     .match(QString::fromStdString(pdf.filename().string()))
                     .hasMatch(),
                 pdf.c_str());
        // The annual summary lists each yearly figure from the comment above next to the record it
        // comes from.
        QCOMPARE(
            mancanti(pdf, {AZIENDA, QStringLiteral("RIEPILOGO COSTI/RICAVI ANNUALE -"),
                           QStringLiteral("Fissi Mezzo: ") + VEICOLO, QStringLiteral("€ 15,000.00"),
                           QStringLiteral("Stipendio: ") + AUTISTA, QStringLiteral("€ 36,000.00"),
                           QStringLiteral("Costi Variabili: ") + GIRO, QStringLiteral("€ 6,240.00"),
                           QStringLiteral("Incasso: ") + GIRO + QStringLiteral(" (x4/mese)"),
                           QStringLiteral("Totale Costi Annuale:"), QStringLiteral("€ 57,240.00"),
                           QStringLiteral("Totale Ricavi Annuale:"), QStringLiteral("€ 19,200.00"),
                           QStringLiteral("UTILE / PERDITA OPERATIVA:"),
                           QStringLiteral("€ -38,040.00")}),
            QStringList{});
    }

    void backupERipristino() {
        interazione_->chiamate.clear();
        QWidget* impostazioni = vai(QStringLiteral("Impostazioni & Backup"));
        clicca(pulsante(impostazioni, QStringLiteral("💾 ESEGUI BACKUP ORA")));
        QCOMPARE(interazione_->chiamate.size(), std::size_t{1});
        QCOMPARE(interazione_->chiamate[0].titolo, QStringLiteral("Backup"));
        // Captures the backup's file name, "backup_trasporti_", eight digits, an underscore, six
        // digits, ".db", from the confirmation text.
        const auto nome =
            QRegularExpression(QStringLiteral("^Backup creato con successo:\n"
                                              "(backup_trasporti_\\d{8}_\\d{6}\\.db)\n"
                                              "nella cartella:\n"))
                .match(interazione_->chiamate[0].testo);
        QVERIFY2(nome.hasMatch(), qPrintable(interazione_->chiamate[0].testo));
        // Made absolute in the working folder, because it is handed back later as the file the
        // user picks.
        const QString copia = QString::fromStdString(fs::absolute(nome.captured(1).toStdString()));

        // After the backup: the client renamed, the quote deleted.
        QWidget* clienti = vai(QStringLiteral("Clienti"));
        // The first button of the first client card opens that client's edit form.
        clicca_scheda<DelegatoScheda>(clienti, 0, [](const auto& d, const QRect& voce) {
            return d.rettangolo_pulsante(voce, 0);
        });
        EditWindow* m = modulo(QStringLiteral("Modifica Cliente"));
        compila(m, QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Logistica S.p.A."));
        QCOMPARE(schede(salva(m, QStringLiteral("Aggiorna"))),
                 QStringList{QStringLiteral("Rossi Logistica S.p.A.")});
        // Answers yes to the deletion's confirmation.
        interazione_->risposte = {true};
        clicca_preventivo(vai(QStringLiteral("Archivio Preventivi")), 0,
                          DelegatoPreventivo::elimina);
        QVERIFY(schede(app_->vista()).isEmpty());

        interazione_->chiamate.clear();
        // The file dialog will return the backup copy, and the overwrite question will get yes.
        interazione_->file_scelti = {copia};
        interazione_->risposte = {true};
        impostazioni = vai(QStringLiteral("Impostazioni & Backup"));
        clicca(pulsante(impostazioni, QStringLiteral("♻️ RIPRISTINA DA FILE")));
        // The exact sequence: file dialog with its filter, confirmation, then the report naming
        // the replaced database's copy at COPIA_PRIMA_DEL_RIPRISTINO's absolute path.
        QCOMPARE(scatole(),
                 (QStringList{
                     "scegli_file|Seleziona il backup da ripristinare|Database (*.db "
                     "*.prima_del_ripristino)",
                     "chiedi|Attenzione|Il ripristino sovrascriverà TUTTI i dati attuali.\n"
                     "Continuare?",
                     "informa|Fatto|Database ripristinato.\nIl database sostituito è stato "
                     "conservato in:\n" +
                         QString::fromStdString(fs::absolute(COPIA_PRIMA_DEL_RIPRISTINO).string()) +
                         "\nPer annullare il ripristino, ripristina quel file.\n"
                         "L'applicazione verrà chiusa."}));
        // After restoring, the program closes its window.
        QVERIFY(!app_->isVisible());

        // Started again: the data as they were at the backup.
        app_.reset();
        // A new App reads the restored database, with a fresh InterazioneFinta and an empty call
        // list.
        avvia();
        QVERIFY(etichetta(app_->vista(), QStringLiteral("Bilancio & Statistiche")));
        QCOMPARE(schede(vai(QStringLiteral("Clienti"))), QStringList{CLIENTE});
        const QStringList carte = schede(vai(QStringLiteral("Archivio Preventivi")));
        QCOMPARE(carte.size(), 1);
        // The backup was taken after loStato and laPostaAlCliente, so it holds quote number 1 of
        // today in state Accettato and the company name saved in settings.
        QVERIFY2(
            carte[0].startsWith(QString::fromStdString("N. " + test::numero_di_oggi(1) + " | ")) &&
                carte[0].endsWith(CLIENTE),
            qPrintable(carte[0]));
        QCOMPARE(qobject_cast<ModelloArchivio*>(lista(app_->vista())->model())->stato(0),
                 QStringLiteral("Accettato"));
        QCOMPARE(QString::fromStdString(get_azienda()->testo("ragione_sociale")), AZIENDA);
        // The restart raised no dialog.
        QVERIFY(scatole().isEmpty());
    }
};

// The moc output included below gives this Q_OBJECT class its meta-object, through which Qt Test
// runs the slots in declaration order.
CORVELLO_TEST_MAIN(TestPercorsoCompleto)
#include "test_percorso_completo.moc"
