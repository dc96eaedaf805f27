/*
 * Drives the company settings view through a test program that is given a fake credential store.
 * The tests cover the fields of a new database, the SMTP presets, and a save that moves the
 * password into the store, along with the store's failures. They also cover the calculation
 * parameters, backup and restore, the field-by-field merge with changes made at another
 * workstation, the transmission number, and the email test against a local mail server. Programma
 * starts the program hidden on the settings view and wraps reading, typing and choosing a
 * provider. The store is shared with the test, which sets its fault or reads its entries around a
 * save.
 */
#include "App.h"
#include "come_utente.h"
#include "dati/backup.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/ripristino.h"
#include "portachiavi_finto.h"
#include "posta/account.h"
#include "posta/mime.h"
#include "principale.h"
#include "programma.h"
#include "server_posta.h"
#include "testo/formato.h"
#include "views/VistaImpostazioni.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <filesystem>
#include <sqlite3.h>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// Keeps the same fake store that it hands to the base program, so the test can reach it after
// construction.
struct Programma : test::Programma {
    std::shared_ptr<test::PortachiaviFinto> portachiavi;

    explicit Programma(
        std::shared_ptr<test::PortachiaviFinto> store = std::make_shared<test::PortachiaviFinto>())
        : test::Programma({.portachiavi = store, .finestra = test::Avvio::Finestra::nascosta}),
          portachiavi(std::move(store)) {
        app->mostra_azienda();
    }
    // Casts the current view again on each call, so it follows a view shown anew; it gives null
    // while another view is shown.
    VistaImpostazioni* vista() const { return qobject_cast<VistaImpostazioni*>(app->vista()); }
    QString testo(const char* colonna) const { return vista()->entry(colonna)->text(); }
    void scrivi(const char* colonna, const QString& testo) const {
        test::scrivi(vista()->entry(colonna), testo);
    }
    void scegli_provider(const QString& etichetta) const {
        test::scegli(vista()->provider_combo(), etichetta);
    }
    // Presses the test button and waits for the button to be given back.
    void prova() const {
        QPushButton* pulsante = vista()->test_email_btn();
        QTest::mouseClick(pulsante, Qt::LeftButton);
        // Right after the click, the button must be disabled with its busy text; it must then come
        // back within 20 seconds with a different text from the one a new database shows.
        QVERIFY(!pulsante->isEnabled());
        QCOMPARE(pulsante->text(), QStringLiteral("Invio in corso..."));
        QTRY_VERIFY_WITH_TIMEOUT(pulsante->isEnabled(), 20000);
        QCOMPARE(pulsante->text(), QStringLiteral("Testa Invio Email"));
    }
};

bool nessun_file_di_prova() {
    for (const auto& voce : fs::recursive_directory_iterator("."))
        if (voce.path().filename() == "test_email.txt" ||
            voce.path().filename().string().starts_with(".prova_email"))
            return false;
    return true;
}

} // namespace

class TestImpostazioni : public QObject {
    Q_OBJECT
private slots:
    void unDatabaseNuovo() {
        // A new database shows the defaults: two company texts filled in, every other company and
        // mail field empty, and the password masked.
        Programma p;
        QCOMPARE(p.testo("ragione_sociale"), QStringLiteral("La Mia Azienda"));
        QCOMPARE(p.testo("note_footer"), QStringLiteral("Offerta valida 5 giorni lavorativi"));
        for (const char* colonna : {"indirizzo", "piva", "email", "telefono", "email_smtp_server",
                                    "email_smtp_port", "email_username", "email_password"})
            QVERIFY2(p.testo(colonna).isEmpty(), colonna);
        // Ten company entries; together with the 240 working days and the 1.85 fuel cost checked
        // below, these are the fields the view shows on a new database.
        QCOMPARE(p.vista()->entries_azienda().size(), std::size_t{10});
        QCOMPARE(p.vista()->entry("email_password")->echoMode(), QLineEdit::Password);
        QCOMPARE(p.vista()->provider_combo()->currentText(), QStringLiteral("Altro (Manuale)"));
        QCOMPARE(p.vista()->test_email_btn()->text(), QStringLiteral("Testa Email"));
        QCOMPARE(p.vista()->giorni_lavorativi()->text(), QStringLiteral("240"));
        QCOMPARE(p.vista()->costo_carburante()->text(), QStringLiteral("1.85"));
    }

    void iPreset() {
        Programma p;
        p.scrivi("email_smtp_server", QStringLiteral("mail.mia.it"));
        p.scrivi("email_smtp_port", QStringLiteral("25"));
        // Typing in the box runs nothing.
        p.vista()->provider_combo()->setEditText(QStringLiteral("Gmail"));
        QCOMPARE(p.testo("email_smtp_server"), QStringLiteral("mail.mia.it"));
        // Each preset sets both the server and the port; the manual choice empties both.
        const std::pair<QString, QStringList> attesi[] = {
            {"Gmail", {"smtp.gmail.com", "587"}},
            {"Aruba", {"smtps.aruba.it", "465"}},
            {"Outlook / Office365", {"smtp.office365.com", "587"}},
            {"Altro (Manuale)", {"", ""}},
        };
        for (const auto& [etichetta, valori] : attesi) {
            p.scegli_provider(etichetta);
            QCOMPARE((QStringList{p.testo("email_smtp_server"), p.testo("email_smtp_port")}),
                     valori);
        }
    }

    // Saved untouched with "Altro (Manuale)": server and port as typed; a port as letters stays
    // letters; the password leaves the old column for the credential store.
    void ilSalvataggio_data() {
        // The port as typed, and as read back after the view is shown again: "0587" comes back as
        // "587", while letters come back unchanged.
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("rivista");
        QTest::newRow("numero") << "0587"
                                << "587";
        QTest::newRow("lettere") << "abc"
                                 << "abc";
    }
    void ilSalvataggio() {
        QFETCH(QString, porta);
        QFETCH(QString, rivista);
        Programma p;
        // A password still held by an older file.
        update_azienda(Row{{"email_password", base64_codifica("vecchia")}});
        p.app->mostra_azienda();
        QCOMPARE(p.testo("email_password"), QStringLiteral("vecchia"));
        p.scrivi("email_smtp_server", QStringLiteral("smtp.mia.it"));
        p.scrivi("email_smtp_port", porta);
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        // Each box is compared as type|title|text.
        QCOMPARE(p.scatole(), QStringList{"informa|Salvataggio|Dati aggiornati!"});
        const Row azienda = get_azienda().value();
        // After the save, the database column is empty and the password lives in the store under
        // VOCE_PASSWORD_SMTP.
        QCOMPARE(azienda["email_password"], Value(""));
        QCOMPARE(p.portachiavi->voci.at(VOCE_PASSWORD_SMTP), std::string("vecchia"));
        p.app->mostra_azienda();
        QCOMPARE(p.testo("email_smtp_server"), QStringLiteral("smtp.mia.it"));
        QCOMPARE(p.testo("email_smtp_port"), rivista);
        QCOMPARE(p.testo("email_password"), QStringLiteral("vecchia"));
        // A field never typed in stays empty after the save and the reload.
        QCOMPARE(p.testo("indirizzo"), QString());
    }

    void unPortachiaviGuastoNonEUnSuccesso() {
        Programma p;
        // The store fails with an error: salva_azienda returns false and shows one error box
        // carrying the store's reason.
        p.portachiavi->guasto = CredentialStore::Stato::errore;
        p.scrivi("email_password", QStringLiteral("segreta"));
        p.scrivi("ragione_sociale", QStringLiteral("Rossi Trasporti"));
        QVERIFY(!p.vista()->salva_azienda());
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        QCOMPARE(p.interazione->chiamate[0].tipo, QStringLiteral("errore"));
        QVERIFY(p.interazione->chiamate[0].testo.contains(QStringLiteral("guasto simulato")));
        // The rest was written, the password never reached the database.
        QCOMPARE(get_azienda()->testo("ragione_sociale"), std::string("Rossi Trasporti"));
        QCOMPARE(get_azienda()->testo("email_password"), std::string());
    }

    // A store that cannot take the password leaves an older file's password where it is, still
    // in use, and says why; a cancelled prompt is told apart from a desktop without a store.
    void laVecchiaPasswordRestaFinoAllaConferma_data() {
        QTest::addColumn<int>("guasto");
        QTest::addColumn<QString>("motivo");
        // Each store state is paired with the reason its box must name.
        QTest::newRow("nessun portachiavi") << int(CredentialStore::Stato::non_disponibile)
                                            << "il desktop non offre un portachiavi";
        QTest::newRow("richiesta annullata")
            << int(CredentialStore::Stato::annullato) << "operazione annullata";
        QTest::newRow("portachiavi bloccato")
            << int(CredentialStore::Stato::errore) << "guasto simulato";
    }
    void laVecchiaPasswordRestaFinoAllaConferma() {
        QFETCH(int, guasto);
        QFETCH(QString, motivo);
        Programma p;
        // The old password as the database column holds it; after the failed save the column must
        // hold exactly the same value.
        const std::string vecchia = base64_codifica("vecchia");
        update_azienda(Row{{"email_password", vecchia}});
        p.app->mostra_azienda();
        p.portachiavi->guasto = static_cast<CredentialStore::Stato>(guasto);
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        const QString testo = p.interazione->chiamate[0].testo;
        QVERIFY2(testo.contains(motivo) && testo.contains(QStringLiteral("resta nel database")),
                 qPrintable(testo));
        QCOMPARE(get_azienda()->testo("email_password"), vecchia);
    }

    // A password the store could not read is shown as such, and a save with the entry left
    // empty keeps the stored one.
    void unaPasswordIlleggibileNonSiCancella() {
        Programma p;
        // The store holds a password it cannot read: the note is shown and the entry is left
        // empty.
        p.portachiavi->voci[VOCE_PASSWORD_SMTP] = "nel portachiavi";
        p.portachiavi->guasto = CredentialStore::Stato::errore;
        p.app->mostra_azienda();
        auto* nota = p.vista()->findChild<QLabel*>(QStringLiteral("notaPassword"));
        QVERIFY(nota && !nota->isHidden());
        QVERIFY2(nota->text().startsWith(QStringLiteral("Impossibile leggere la password: ")),
                 qPrintable(nota->text()));
        QCOMPARE(p.testo("email_password"), QString());
        // Clears the fault, so the store works again for the save.
        p.portachiavi->guasto.reset();
        p.scrivi("telefono", QStringLiteral("0331"));
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.scatole(), QStringList{"informa|Salvataggio|Dati aggiornati!"});
        QCOMPARE(p.portachiavi->voci.at(VOCE_PASSWORD_SMTP), std::string("nel portachiavi"));
    }

    void iParametriDiCalcolo_data() {
        // Any invalid value in a row rejects the whole save, the company name included. A comma
        // decimal such as "1,79" is accepted and stored as 1.79.
        QTest::addColumn<QString>("giorni");
        QTest::addColumn<QString>("carburante");
        QTest::addColumn<bool>("salvati");
        QTest::newRow("validi") << "220"
                                << "1,79" << true;
        QTest::newRow("giorni zero") << "0"
                                     << "1.79" << false;
        QTest::newRow("giorni decimali") << "220.5"
                                         << "1.79" << false;
        QTest::newRow("giorni lettere") << "molti"
                                        << "1.79" << false;
        QTest::newRow("carburante zero") << "220"
                                         << "0" << false;
        QTest::newRow("carburante negativo") << "220"
                                             << "-1.5" << false;
        QTest::newRow("carburante vuoto") << "220"
                                          << "" << false;
    }
    void iParametriDiCalcolo() {
        QFETCH(QString, giorni);
        QFETCH(QString, carburante);
        QFETCH(bool, salvati);
        Programma p;
        p.scrivi("ragione_sociale", QStringLiteral("Nuovo Nome"));
        test::scrivi(p.vista()->giorni_lavorativi(), giorni);
        test::scrivi(p.vista()->costo_carburante(), carburante);
        QCOMPARE(p.vista()->salva_azienda(), salvati);
        const Row imp = get_impostazioni().value();
        // A rejected save leaves the defaults of a new database, 240 days and 1.85.
        QCOMPARE(imp["giorni_lavorativi_annui"], salvati ? Value(220) : Value(240));
        QCOMPARE(imp["costo_carburante_l"], salvati ? Value(1.79) : Value(1.85));
        QCOMPARE(get_azienda()->testo("ragione_sociale") == "Nuovo Nome", salvati);
        // The first box says whether the save went through.
        QCOMPARE(p.interazione->chiamate.at(0).tipo,
                 salvati ? QStringLiteral("informa") : QStringLiteral("errore"));
    }

    // The box names the file and the folder it was written in.
    void ilBackup() {
        Programma p;
        QTest::mouseClick(p.vista()->pulsante_backup(), Qt::LeftButton);
        QCOMPARE(p.interazione->chiamate.size(), std::size_t{1});
        const test::Chiamata& box = p.interazione->chiamate[0];
        QCOMPARE(box.tipo, QStringLiteral("informa"));
        QCOMPARE(box.titolo, QStringLiteral("Backup"));
        // The box must name a file stamped with an eight-digit date and a six-digit time, followed
        // by the folder as the rest of the text. That folder must be absolute, be the working
        // folder, and hold the named file.
        const auto m = QRegularExpression(
                           QStringLiteral("^Backup creato con successo:\n(backup_trasporti_\\d{8}_"
                                          "\\d{6}\\.db)\nnella cartella:\n(.+)$"))
                           .match(box.testo);
        QVERIFY2(m.hasMatch(), qPrintable(box.testo));
        const fs::path cartella = m.captured(2).toStdString();
        QVERIFY(cartella.is_absolute());
        QVERIFY(fs::equivalent(cartella, fs::current_path()));
        QVERIFY(fs::exists(cartella / m.captured(1).toStdString()));
    }

    // The entries of every frame start at one edge, whatever the length of their labels.
    void iCampiInColonna() {
        Programma p;
        // A real size and an exposed window, so the layout gives every field its final place.
        p.app->resize(1200, 800);
        p.app->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.app.get()));
        VistaImpostazioni* v = p.vista();
        // Six single fields plus the 10 company entries and 8 fiscal entries make 24 in all.
        QList<QWidget*> campi = {v->giorni_lavorativi(), v->costo_carburante(),
                                 v->provider_combo(),    v->cartella_backup(),
                                 v->backup_da_tenere(),  v->regime_fiscale()};
        for (const auto& [colonna, campo] : v->entries_azienda())
            campi << campo;
        for (const auto& [colonna, campo] : v->entries_fiscali())
            campi << campo;
        QCOMPARE(campi.size(), qsizetype{24});
        // Every entry and box the frames hold is in the list.
        for (QWidget* riquadro : v->findChildren<QWidget*>(QStringLiteral("riquadroImpostazioni")))
            for (QWidget* w : riquadro->findChildren<QWidget*>())
                if ((qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parent()) &&
                     !qobject_cast<QAbstractSpinBox*>(w->parent())) ||
                    qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
                    QVERIFY2(campi.contains(w), qPrintable(w->objectName()));
        // The left edge of the first field, in view coordinates, which every field must share.
        const int bordo = campi.front()->mapTo(v, QPoint(0, 0)).x();
        for (QWidget* campo : campi)
            QCOMPARE(campo->mapTo(v, QPoint(0, 0)).x(), bordo);
    }

    void ilRipristino() {
        Programma p;
        p.app->show();
        // The copy is written before the quote is added, so the question below has one quote it
        // would lose.
        QVERIFY(scrivi_backup("copia.db").ok);
        // Cancelled dialog, then no to the question, which says what would be gone: nothing
        // happens.
        add_preventivo({{"prezzo_finale", 10.0}, {"data_creazione", "2026-12-15 10:00:00"}});
        // The first click finds no file chosen, so the dialog counts as cancelled; the second
        // chooses the copy and answers no.
        QTest::mouseClick(p.vista()->pulsante_ripristino(), Qt::LeftButton);
        p.interazione->file_scelti = {QStringLiteral("copia.db")};
        p.interazione->risposte = {false};
        QTest::mouseClick(p.vista()->pulsante_ripristino(), Qt::LeftButton);
        QCOMPARE(p.scatole(),
                 (QStringList{"scegli_file|Seleziona il backup da ripristinare|Database (*.db "
                              "*.prima_del_ripristino)",
                              "scegli_file|Seleziona il backup da ripristinare|Database (*.db "
                              "*.prima_del_ripristino)",
                              "chiedi|Attenzione|Il ripristino sovrascriverà TUTTI i dati "
                              "attuali.\nIl preventivo che non è nel file scelto non ci sarà più: "
                              "resta nella copia di sicurezza.\nContinuare?"}));
        QCOMPARE(conta_preventivi(), std::optional<std::int64_t>(1));

        // The database in use is refused; the program goes on.
        p.interazione->chiamate.clear();
        // Choosing the database in use is refused with an error box, and the window stays open.
        p.interazione->file_scelti = {QString::fromStdString(fs::absolute(DATABASE_NAME).string())};
        p.interazione->risposte = {true};
        // Calls the restore directly instead of through the button.
        p.vista()->_fai_restore();
        QCOMPARE(p.interazione->chiamate.back().tipo, QStringLiteral("errore"));
        QCOMPARE(p.interazione->chiamate.back().titolo, QStringLiteral("Errore"));
        QVERIFY(p.app->isVisible());

        // A real backup: restored, then the window closes.
        update_azienda(Row{{"ragione_sociale", "Prima del Backup"}});
        // The backup's result carries the path of the copy in testo.
        const Esito copia = esegui_backup();
        QVERIFY(copia.ok);
        update_azienda(Row{{"ragione_sociale", "Dopo il Backup"}});
        p.interazione->chiamate.clear();
        p.interazione->file_scelti = {QString::fromStdString(copia.testo)};
        p.interazione->risposte = {true};
        p.vista()->_fai_restore();
        // The done box names the absolute path of the copy kept before the restore, and the window
        // is then hidden.
        QCOMPARE(p.scatole().back(),
                 QStringLiteral("informa|Fatto|Database ripristinato.\nIl database sostituito è "
                                "stato conservato in:\n%1\nPer annullare il ripristino, "
                                "ripristina quel file.\nL'applicazione verrà chiusa.")
                     .arg(QString::fromStdString(
                         std::filesystem::absolute(COPIA_PRIMA_DEL_RIPRISTINO).string())));
        QVERIFY(!p.app->isVisible());
        // The database now holds the name the backup had.
        QCOMPARE(get_azienda()->testo("ragione_sociale"), std::string("Prima del Backup"));
    }

    // A file another program changed: what it added is left out and the "Fatto" box says so,
    // with the empty numbers it made absent.
    void unRipristinoDiceCosaHaLasciatoFuori() {
        Programma p;
        p.app->show();
        add_veicolo({{"nome_profilo", "AB123CD"}, {"costo_mezzo", 1000.0}});
        QVERIFY(scrivi_backup("altrui.db").ok);
        {
            // Changes the copy behind the program's back with raw SQLite: a trigger, an extra
            // column, and a numeric field set to an empty string.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open("altrui.db", &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db,
                                  "CREATE TRIGGER t AFTER INSERT ON clienti BEGIN DELETE FROM "
                                  "veicoli; END; ALTER TABLE clienti ADD COLUMN nota TEXT; "
                                  "UPDATE veicoli SET costo_mezzo = ''",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        p.interazione->file_scelti = {QStringLiteral("altrui.db")};
        p.interazione->risposte = {true};
        QTest::mouseClick(p.vista()->pulsante_ripristino(), Qt::LeftButton);
        const QString fatto = p.scatole().back();
        QVERIFY2(fatto.startsWith(QStringLiteral(
                     "informa|Fatto|Database ripristinato.\nDal file scelto non sono stati "
                     "copiati, perché il programma non li conosce: il trigger «t», la colonna "
                     "«nota» della tabella «clienti».\nUn campo numerico vuoto è stato salvato "
                     "come valore assente.\n")),
                 qPrintable(fatto));
        // The emptied numeric field comes back as null.
        QVERIFY(get_all_veicoli()->front()["costo_mezzo"].e_nullo());
    }

    // Another workstation saved the company's data while this view was open: "Salva Dati" keeps
    // its changes to fields left alone here (and shows them), writes this view's own, and asks
    // only about a field both changed, naming it with both values: a no writes nothing, a yes
    // writes this view's value; the next save asks no more.
    void unaModificaAltroveSiUnisceCampoPerCampo() {
        Programma p;
        // The other workstation changes the phone, address, fuel cost and town before anything is
        // typed here; this view changes only the email.
        update_azienda({{"telefono", "02 999"}, {"indirizzo", "Via Altrove 9"}});
        update_impostazioni(240, 2.10);
        update_dati_fiscali_azienda({{"comune", "Bergamo"}});
        p.scrivi("email", QStringLiteral("ufficio@nuova.it"));
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        // The changed fields differ from the one typed here, so no question is asked.
        QVERIFY2(p.chiamate({"scegli_tra"}).empty(), qPrintable(p.scatole().join('\n')));
        QCOMPARE(get_azienda()->testo("email"), std::string("ufficio@nuova.it"));
        QCOMPARE(get_azienda()->testo("telefono"), std::string("02 999"));
        QCOMPARE(get_azienda()->testo("indirizzo"), std::string("Via Altrove 9"));
        QCOMPARE(get_impostazioni()->numero("costo_carburante_l"), 2.10);
        QCOMPARE(get_dati_fiscali_azienda()->testo("comune"), std::string("Bergamo"));
        QCOMPARE(p.vista()->entry("telefono")->text(), QStringLiteral("02 999"));
        QCOMPARE(p.vista()->entry_fiscale("comune")->text(), QStringLiteral("Bergamo"));
        // The stored 2.10 is shown as "2.1".
        QCOMPARE(p.vista()->costo_carburante()->text(), QStringLiteral("2.1"));

        update_azienda({{"indirizzo", "Via Altrove 10"}});
        p.scrivi("indirizzo", QStringLiteral("Via Nuova 1"));
        // Both sides now change the address. Choice 2 writes nothing, so the other's value stays.
        p.interazione->scelte = {2};
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{1});
        const QString domanda = p.chiamate({"scegli_tra"})[0].testo;
        QVERIFY2(domanda.startsWith(
                     QStringLiteral("Il record è stato modificato da un'altra postazione")),
                 qPrintable(domanda));
        QVERIFY2(domanda.contains(QStringLiteral("«Indirizzo»: tuo «Via Nuova 1», dell'altra "
                                                 "postazione «Via Altrove 10»")),
                 qPrintable(domanda));
        QCOMPARE(get_azienda()->testo("indirizzo"), std::string("Via Altrove 10"));

        // Choice 0 writes this view's address and still keeps the other's phone.
        p.interazione->scelte = {0};
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{2});
        QCOMPARE(get_azienda()->testo("indirizzo"), std::string("Via Nuova 1"));
        QCOMPARE(get_azienda()->testo("telefono"), std::string("02 999"));
        // The next save of the same field asks nothing more.
        p.scrivi("indirizzo", QStringLiteral("Via Nuova 2"));
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{2});
        QCOMPARE(get_azienda()->testo("indirizzo"), std::string("Via Nuova 2"));

        // "Ricarica": the other's value in the field both changed, nothing written, the next
        // save without a question; a decimal named with the comma.
        update_impostazioni(240, 2.35);
        test::scrivi(p.vista()->costo_carburante(), QStringLiteral("1,85"));
        // Choice 1 takes the other's value into the field and writes nothing, so the view has no
        // changes left and the next save asks nothing.
        p.interazione->scelte = {1};
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{3});
        const QString numeri = p.chiamate({"scegli_tra"})[2].testo;
        QVERIFY2(numeri.contains(QStringLiteral("tuo «1,85», dell'altra postazione «2,35»")),
                 qPrintable(numeri));
        QCOMPARE(get_impostazioni()->numero("costo_carburante_l"), 2.35);
        QCOMPARE(p.vista()->costo_carburante()->text(), QStringLiteral("2.35"));
        QVERIFY(!p.vista()->ha_modifiche());
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{3});
        QCOMPARE(get_impostazioni()->numero("costo_carburante_l"), 2.35);
        // No error or warning box came up through all these saves.
        QVERIFY(p.chiamate({"errore", "avvisa"}).empty());
    }

    // The next transmission number is the exports' to move: a save with the field untouched
    // never sets it back, and a number typed by hand only moves it forward.
    void ilProgressivoDInvioNonTornaIndietro() {
        Programma p;
        // The number starts at 1, and six exports take 1 to 6, so the next one is 7. A save with
        // the field untouched stores 7 and shows it.
        QLineEdit* invio = p.vista()->entry_fiscale("prossimo_invio");
        QCOMPARE(invio->text(), QStringLiteral("1"));
        for (int i = 0; i < 6; ++i)
            QVERIFY(prendi_progressivo_invio()); // exports of another workstation
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE((*get_dati_fiscali_azienda())["prossimo_invio"], Value(7));
        QCOMPARE(invio->text(), QStringLiteral("7"));
        QVERIFY(p.chiamate({"chiedi"}).empty());
        QVERIFY(p.chiamate({"chiedi"}).empty());

        // The typed 3 is below 7, so 7 stays and the box names it padded to five digits. The typed
        // 12 is ahead of 7 and is stored.
        test::scrivi(invio, QStringLiteral("3"));
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE((*get_dati_fiscali_azienda())["prossimo_invio"], Value(7));
        QVERIFY2(p.scatole().back().contains(QStringLiteral("è già 00007: non può tornare "
                                                            "indietro")),
                 qPrintable(p.scatole().back()));
        test::scrivi(invio, QStringLiteral("12"));
        QTest::mouseClick(p.vista()->pulsante_salva(), Qt::LeftButton);
        QCOMPARE((*get_dati_fiscali_azienda())["prossimo_invio"], Value(12));
    }

    void laProvaSenzaAccount() {
        Programma p;
        // The test first saves, which gives the first box, then refuses for want of SMTP fields.
        p.prova();
        QCOMPARE(p.scatole(),
                 (QStringList{"informa|Salvataggio|Dati aggiornati!",
                              "errore|Errore Invio Email|Compila tutti i campi SMTP."}));
        QVERIFY(nessun_file_di_prova());
    }

    void laProvaConIlServer_data() {
        QTest::addColumn<QString>("utente");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("atteso");
        const QString utente = QString::fromUtf8(test::UTENTE_PROVA);
        // In the rows, an empty port means the server's own port; a port of 0 counts as missing;
        // and a username without "@" is refused, naming it as both sender and recipient.
        QTest::newRow("inviata") << utente << ""
                                 << "informa|Successo|Email inviata con successo!";
        QTest::newRow("porta zero") << utente << "0"
                                    << "errore|Errore Invio Email|Compila tutti i campi SMTP.";
        QTest::newRow("senza chiocciola")
            << "mittente"
            << ""
            << "errore|Errore Invio Email|Indirizzo email non valido. Mittente: mittente, "
               "Destinatario: mittente";
    }
    void laProvaConIlServer() {
        QFETCH(QString, utente);
        QFETCH(QString, porta);
        QFETCH(QString, atteso);
        // The one shared mail server, with the events of earlier tests cleared.
        const test::ServerPosta& server = test::ServerPosta::avviato();
        server.azzera();
        Programma p;
        p.app->imposta_opzioni_invio(server.opzioni("starttls"));
        p.scrivi("email_smtp_server", QStringLiteral("localhost"));
        p.scrivi("email_smtp_port",
                 porta.isEmpty() ? QString::fromStdString(formatta_intero(server.porta("starttls")))
                                 : porta);
        p.scrivi("email_username", utente);
        p.scrivi("email_password", QString::fromUtf8(test::PASSWORD_PROVA));
        p.prova();
        QCOMPARE(p.scatole(), (QStringList{"informa|Salvataggio|Dati aggiornati!", atteso}));
        QVERIFY(nessun_file_di_prova());
        // Only a sent message has events to check.
        if (!atteso.contains(QStringLiteral("Successo"))) return;
        std::string messaggio;
        for (const auto& e : server.eventi("starttls")) {
            // Every recipient must be the test user; the DATA content is decoded from base64 to
            // give the message.
            if (e.at("evento") == "RCPT") QVERIFY(e.at("indirizzo") == test::UTENTE_PROVA);
            if (e.at("evento") == "DATA")
                messaggio = base64_decodifica(e.at("contenuto").get<std::string>()).value();
        }
        // The message must carry the attachment test_email.txt with "Test" as its base64 body, and
        // the subject in its header form.
        QVERIFY(messaggio.find("filename= test_email.txt\r\n\r\n" + base64_in_righe("Test")) !=
                std::string::npos);
        QVERIFY(messaggio.find(valore_intestazione("Test dal Gestionale")) != std::string::npos);
    }

    // A view left before its test ends: the box is shown all the same.
    void laProvaDaUnaVistaLasciata() {
        Programma p;
        QTest::mouseClick(p.vista()->test_email_btn(), Qt::LeftButton);
        // Waits while the test is running, then leaves the view; the save box and the error box
        // must both still arrive.
        QTest::qWait(150);
        p.app->mostra_dashboard();
        QTRY_COMPARE(p.interazione->chiamate.size(), std::size_t{2});
        QCOMPARE(p.interazione->chiamate[1].testo, QStringLiteral("Compila tutti i campi SMTP."));
    }
};

CORVELLO_TEST_MAIN(TestImpostazioni)
#include "test_impostazioni.moc"
