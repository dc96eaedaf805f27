// Faults met through the program: the database file taken away while it runs; a full folder
// and a write-protected file met by the backup button and by the two prints. Every view still
// opens, and a write that fails shows its box and leaves no half-written file.
#include "App.h"
#include "EditWindow.h"
#include "aiuti.h"
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "limite_file.h"
#include "principale.h"
#include "programma.h"
#include "views/DelegatoPreventivo.h"
#include "views/ModelloArchivio.h"
#include "views/VistaArchivio.h"
#include "views/VistaDashboard.h"
#include "views/VistaImpostazioni.h"
#include "views/VistaPreventivatore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// The two ways a write is made to fail: files may grow to no more than a size limit
// (cartella_piena), or the names the write may take are protected (sola_lettura).
enum class Guasto { cartella_piena, sola_lettura };
// The three buttons that write a file: backup in the settings view, the client print of a row in
// the archive list, and the balance print in the dashboard view.
enum class Azione { backup, stampa_cliente, stampa_bilancio };

// The names a write started within the next few seconds may take.
std::vector<std::string> nomi_dei_prossimi_secondi() {
    // The client print of quote 1 has one fixed name, so it is listed once; the backup and balance
    // names carry the clock, so they are listed for each of the next seconds.
    std::vector<std::string> nomi{"preventivo_" + test::numero_per_file(1) + "_cliente.pdf"};
    const auto adesso = std::chrono::system_clock::now();
    // Six seconds, from now to now+5, cover a click that starts a little after this call. Each
    // second adds two names: a backup name stamped with local time in the form %Y%m%d_%H%M%S, and
    // a balance name stamped with the raw seconds count t, giving bilancio_<t>.pdf.
    for (int s = 0; s < 6; ++s) {
        const std::time_t t =
            std::chrono::system_clock::to_time_t(adesso + std::chrono::seconds(s));
        std::tm locale{};
        localtime_r(&t, &locale);
        char timbro[32];
        std::strftime(timbro, sizeof timbro, "%Y%m%d_%H%M%S", &locale);
        nomi.push_back(std::string("backup_trasporti_") + timbro + ".db");
        nomi.push_back("bilancio_" + std::to_string(t) + ".pdf");
    }
    return nomi;
}

// Reads every file of the working folder, without going into subfolders and leaving out the
// database, into a map from name to contents. Two snapshots compare both ways: a leftover partial
// or temporary file shows up as an extra key, and a rewritten file shows up as a different value.
std::map<std::string, std::string> file_in_cartella() {
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::directory_iterator("."))
        if (voce.path().filename() != DATABASE_NAME)
            file[voce.path().filename().string()] = test::leggi_file(voce.path());
    return file;
}

} // namespace

class TestGuasti : public QObject {
    Q_OBJECT
private slots:
    // One client is added, then the database file is removed under the running program, and each
    // of the nine views is opened in turn; every one must still leave a view in place.
    void databaseCancellatoMentreIlProgrammaGira() {
        test::CartellaTemporanea cartella;
        App app(std::make_unique<test::InterazioneFinta>());
        app.show();
        add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
        fs::remove(DATABASE_NAME);
        for (auto mostra :
             {&App::mostra_dashboard, &App::mostra_preventivatore, &App::mostra_archivio,
              &App::mostra_giri_fissi, &App::mostra_clienti, &App::mostra_flotta,
              &App::mostra_autisti, &App::mostra_costi_ricavi, &App::mostra_azienda}) {
            (app.*mostra)();
            // Runs the work that showing a view has queued before the view is checked.
            QCoreApplication::processEvents();
            QVERIFY(app.vista() != nullptr);
        }
    }

    // Earlier files under every name the write may take: writable ones for the full folder,
    // protected ones (and, for a normal user, a read-only folder) for the refusal. Root writes
    // anywhere, so for root the protected file stands for the read-only folder.
    void scritturaImpossibile_data() {
        QTest::addColumn<Guasto>("guasto");
        QTest::addColumn<Azione>("azione");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("inizio");
        // The errno texts the boxes carry: 27 is what a write past the file size limit meets, and
        // 13 is a refused open.
        const QString pieno = QStringLiteral("[Errno 27] File too large: '");
        const QString negato = QStringLiteral("[Errno 13] Permission denied: '");
        // For the full folder the box names the file being written, so the expected text stops at
        // the fixed part of the name; the protected cases of backup and balance stop before any
        // name at all.
        QTest::newRow("backup, piena") << Guasto::cartella_piena << Azione::backup << "Errore"
                                       << "Backup fallito: " + pieno + "backup_trasporti_";
        QTest::newRow("backup, sola lettura") << Guasto::sola_lettura << Azione::backup << "Errore"
                                              << "Backup fallito: " + negato;
        QTest::newRow("preventivo, piena")
            << Guasto::cartella_piena << Azione::stampa_cliente << "Errore PDF"
            << "Errore durante la creazione del PDF:\n" + pieno + "preventivo_" +
                   QString::fromStdString(test::numero_per_file(1)) + "_cliente.pdf'";
        QTest::newRow("preventivo, sola lettura")
            << Guasto::sola_lettura << Azione::stampa_cliente << "Errore di Permesso"
            << QStringLiteral("Impossibile creare il file 'preventivo_") +
                   QString::fromStdString(test::numero_per_file(1)) +
                   "_cliente.pdf'.\n\nAssicurati che non "
                   "sia già aperto.";
        QTest::newRow("bilancio, piena")
            << Guasto::cartella_piena << Azione::stampa_bilancio << "Errore Stampa"
            << "Errore:\n" + pieno + "bilancio_";
        QTest::newRow("bilancio, sola lettura")
            << Guasto::sola_lettura << Azione::stampa_bilancio << "Errore Stampa"
            << "Errore:\n" + negato + "bilancio_";
    }
    void scritturaImpossibile() {
        QFETCH(Guasto, guasto);
        QFETCH(Azione, azione);
        QFETCH(QString, titolo);
        QFETCH(QString, inizio);
        // The preparation leaves one client and one quote, so the archive list has a row at index
        // 0 for quote 1.
        test::Programma p({.prepara = [] {
            add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
            add_preventivo(Row{{"id_cliente", 1},
                               {"descrizione_lavoro", "Milano - Roma"},
                               {"dati_calcolo_json", "{}"},
                               {"prezzo_finale", 900.0}});
        }});
        App& app = *p.app;
        test::InterazioneFinta& interazione = *p.interazione;
        // The balance print needs no switch: the cast at its click expects the view already shown
        // to be the dashboard.
        if (azione == Azione::backup) app.mostra_azienda();
        if (azione == Azione::stampa_cliente) app.mostra_archivio();
        QCoreApplication::processEvents(); // lays the view out

        // Every name is written before the fault is set up, so the write under test meets an
        // existing file. For the protected case that file is read-only to its owner; for the full
        // folder the file is writable, and the write fails on the size limit instead.
        for (const std::string& nome : nomi_dei_prossimi_secondi()) {
            std::ofstream(nome) << "precedente";
            if (guasto == Guasto::sola_lettura) fs::permissions(nome, fs::perms::owner_read);
        }
        const auto prima = file_in_cartella();
        // An effective user id of 0 is root, which ignores permission bits. For root the folder
        // therefore stays writable, and the read-only files alone must cause the refusal.
        const bool cartella_protetta = guasto == Guasto::sola_lettura && ::geteuid() != 0;
        if (cartella_protetta) fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
        {
            // The size limit lives only as long as this optional, which ends at the closing brace,
            // so the checks and the snapshot below run without it.
            std::optional<test::LimiteDimensioneFile> disco_pieno;
            if (guasto == Guasto::cartella_piena) disco_pieno.emplace(1024);
            switch (azione) {
            case Azione::backup:
                QTest::mouseClick(qobject_cast<VistaImpostazioni*>(app.vista())->pulsante_backup(),
                                  Qt::LeftButton);
                break;
            case Azione::stampa_cliente: {
                auto* archivio = qobject_cast<VistaArchivio*>(app.vista());
                // Clicks at the centre of the area the delegate gives to the client print within
                // the rect of row 0.
                const QRect voce = archivio->lista()->visualRect(archivio->modello()->index(0));
                QTest::mouseClick(archivio->lista()->viewport(), Qt::LeftButton, {},
                                  archivio->delegato()
                                      ->rettangolo(voce, DelegatoPreventivo::stampa_cliente)
                                      .center());
                break;
            }
            case Azione::stampa_bilancio:
                QTest::mouseClick(qobject_cast<VistaDashboard*>(app.vista())->pulsante_stampa(),
                                  Qt::LeftButton);
                break;
            }
        }
        // Gives the folder its owner rights back before the checks, whatever the action did.
        if (cartella_protetta) fs::permissions(".", fs::perms::owner_all);

        QCOMPARE(interazione.chiamate.size(), std::size_t{1}); // the box, and no viewer
        const test::Chiamata& box = interazione.chiamate.front();
        QCOMPARE(box.tipo, QStringLiteral("errore"));
        QCOMPARE(box.titolo, titolo);
        // Only the beginning is fixed; the text is printed if it does not match.
        QVERIFY2(box.testo.startsWith(inizio), qPrintable(box.testo));
        // Every earlier file as it was, and nothing else: no partial file, no temporary one.
        QCOMPARE(file_in_cartella(), prima);
    }

    // A new record or quote that the engine refuses (the disk is full) says why, as a refused
    // change already did; the form stays open with what was typed.
    void unInserimentoRifiutatoDiceIlMotivo() {
        // The preparation adds a single client, which the quote form below chooses by name.
        test::Programma p({.prepara = [] {
            add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
        }});
        App& app = *p.app;
        test::InterazioneFinta& interazione = *p.interazione;

        // A null argument opens an empty client form.
        app.popup_cliente(nullptr);
        auto* modulo = test::finestra_aperta<EditWindow>();
        for (const char* campo : {"ragione_sociale", "indirizzo", "piva", "email", "telefono"})
            test::scrivi(modulo->entry(campo), QStringLiteral("Beta"));
        {
            // The limit holds only during the click, so the engine's write of the new record is
            // the one that fails.
            const test::LimiteDimensioneFile disco_pieno(1024);
            QTest::mouseClick(modulo->pulsante_salva(), Qt::LeftButton);
        }
        QCOMPARE(interazione.chiamate.size(), std::size_t{1});
        const QString atteso = QStringLiteral("Il salvataggio non è riuscito: il database ha "
                                              "rifiutato la scrittura.\n(");
        // The engine's reason must follow the "(": more than two characters past the fixed prefix
        // rule out a bare "()".
        QVERIFY2(interazione.chiamate.back().testo.startsWith(atteso) &&
                     interazione.chiamate.back().testo.size() > atteso.size() + 2,
                 qPrintable(interazione.chiamate.back().testo));
        QVERIFY(modulo->isVisible());
        modulo->close(); // asks first: the typed client is not saved
        // Drops the question asked on closing, so the quote's box is counted from zero.
        interazione.chiamate.clear();

        app.mostra_preventivatore();
        QCoreApplication::processEvents();
        auto* editor = qobject_cast<VistaPreventivatore*>(app.vista());
        editor->cliente()->setCurrentText(QStringLiteral("Alfa Trasporti"));
        test::scrivi(editor->prezzo(), QStringLiteral("100"));
        {
            const test::LimiteDimensioneFile disco_pieno(1024);
            QTest::mouseClick(editor->salva(), Qt::LeftButton);
        }
        QCOMPARE(interazione.chiamate.size(), std::size_t{1});
        const QString testo = interazione.chiamate.back().testo;
        // The fixed prefix is 49 characters, counting the newline, so more than 50 means at least
        // two characters of reason follow it.
        QVERIFY2(testo.startsWith(QStringLiteral("Impossibile salvare il preventivo "
                                                 "nell'archivio.\n")) &&
                     testo.size() > 50,
                 qPrintable(testo));
        // The refused quote left nothing in the archive.
        QCOMPARE(get_preventivi_completi()->size(), std::size_t{0});
    }
};

CORVELLO_TEST_MAIN(TestGuasti)
#include "test_guasti.moc"
