/*
 * Checks the automatic database backup made at start: at most one per calendar day, after the
 * window's first frame. Rotation keeps the newest automatic copies and no user files; a broken
 * folder is reported once, a damaged database is told, and the settings view chooses folder and
 * count. Time is steered through an IstanteLocale shared between the local Programma and the App's
 * clock. riavvia rebuilds the App as main does, so several days run in one test. init clears the
 * backup_automatico settings group so each test starts from defaults, and nomi lists folders
 * sorted for exact comparison.
 */
#include "App.h"
#include "backup_all_avvio.h"
#include "come_utente.h"
#include "dati/backup.h"
#include "dati/backup_automatici.h"
#include "dati/database.h"
#include "dati/ripristino.h"
#include "principale.h"
#include "programma.h"
#include "views/VistaImpostazioni.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>

using namespace corvello;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// 5 March 2026 at `ora` on the local wall clock, plus `giorni`.
IstanteLocale il_giorno(int giorni, hours ora = hours(10)) {
    // For example il_giorno(1, hours(8)) is 6 March 2026 08:00, and il_giorno(-15) is 18 February
    // 2026 10:00.
    return sys_days(year(2026) / 3 / 5) + days(giorni) + ora;
}

// The files of `cartella`, sorted.
QStringList nomi(const fs::path& cartella) {
    QStringList trovati;
    std::error_code ec;
    // The error_code overload yields an empty list for a missing folder instead of throwing.
    for (const auto& voce : fs::directory_iterator(cartella, ec))
        trovati << QString::fromStdString(voce.path().filename().string());
    trovati.sort();
    return trovati;
}

QString nome(IstanteLocale quando) {
    // Asks the program for the name it gives a backup at that instant, so no test spells out the
    // format.
    return QString::fromStdString(nome_backup_automatico(quando));
}

QString testo(const fs::path& p) {
    return QString::fromStdString(p.string());
}

void scegli_cartella_nelle_impostazioni(const fs::path& cartella) {
    // Writes the same settings group that init removes, so the choice lasts only until the next
    // test.
    QSettings(QStringLiteral("Corvello"), QStringLiteral("Corvello"))
        .setValue(QStringLiteral("backup_automatico/cartella"), testo(cartella));
}

// The program started, and started again in the same working folder, at the hour the test sets.
struct Programma : test::Programma {
    // Shared with the clock lambda, so assigning *ora moves the App's time without rebuilding
    // anything.
    std::shared_ptr<IstanteLocale> ora;

    explicit Programma(IstanteLocale adesso, bool backup = true)
        : Programma(std::make_shared<IstanteLocale>(adesso), backup) {}
    Programma(std::shared_ptr<IstanteLocale> orologio, bool backup)
        : test::Programma(avvio(orologio, backup)), ora(std::move(orologio)) {
        // With backup on, construction blocks until the backup reports finished, or up to 15
        // seconds, so tests can read the folder at once.
        if (backup) attendi_backup();
    }

    static test::Avvio avvio(std::shared_ptr<IstanteLocale> orologio, bool backup) {
        test::Avvio avvio;
        avvio.orologio = [orologio] { return *orologio; };
        avvio.backup_automatico = backup;
        return avvio;
    }

    void attendi_backup() const { QTRY_VERIFY_WITH_TIMEOUT(backup->finito(), 15000); }

    // Closed, then started again as the program's main does.
    void riavvia(IstanteLocale adesso) {
        // The old App is destroyed before the clock moves and the new one is built.
        app.reset();
        *ora = adesso;
        auto finta = std::make_unique<test::InterazioneFinta>();
        // Updated before the fake moves into the App, so later call checks read the new run's
        // fake.
        interazione = finta.get();
        app = std::make_unique<App>(
            std::move(finta), [o = ora] { return *o; }, anticipa_avvio());
        backup = app->avvia_backup_automatico();
        // Nothing before the window's first frame.
        QTest::qWait(50);
        // After 50 ms of event loop with the window not yet shown, the backup must still be
        // unfinished: it waits for the first frame.
        QVERIFY(!backup->finito());
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        attendi_backup();
    }

    // Only the calls recorded as "avvisa", the warnings.
    std::vector<test::Chiamata> avvisi() const { return chiamate({"avvisa"}); }
};

fs::path cartella_predefinita() {
    // The folder used when the settings name none: "backup" under the working folder.
    return fs::current_path() / "backup";
}

} // namespace

class TestBackupAutomatici : public QObject {
    Q_OBJECT
private slots:
    // Each test starts as a PC that never chose anything.
    void init() {
        // QtTest runs init before every test slot.
        QSettings(QStringLiteral("Corvello"), QStringLiteral("Corvello"))
            .remove(QStringLiteral("backup_automatico"));
    }

    void unoAlGiornoDopoIlPrimoFotogramma() {
        Programma p(il_giorno(0));
        const QString primo = nome(il_giorno(0));
        // The first start of a day writes exactly one file, named for that instant.
        QCOMPARE(nomi(cartella_predefinita()), QStringList{primo});
        // A consistent copy of the database, which the restore takes.
        add_cliente(Row{{"ragione_sociale", "Dopo il backup"}});
        // Restoring that file drops the client added after it, so the backup is the database as it
        // stood when it was taken.
        const Esito ripristino = ripristina_backup(cartella_predefinita() / primo.toStdString());
        QVERIFY2(ripristino.ok, ripristino.testo.c_str());
        QCOMPARE(get_all_clienti().value().size(), std::size_t{0});

        // Same day at 23:00: no second file.
        p.riavvia(il_giorno(0, hours(23)));
        QCOMPARE(nomi(cartella_predefinita()), QStringList{primo});

        // 08:00 next day is only nine hours after 23:00, yet a new file appears: the rule is one
        // per calendar day, not per 24 hours.
        p.riavvia(il_giorno(1, hours(8)));
        QCOMPARE(nomi(cartella_predefinita()), (QStringList{primo, nome(il_giorno(1, hours(8)))}));
        QCOMPARE(p.scatole(), QStringList());
        // The settings tell when.
        test::vai(*p.app, QStringLiteral("Impostazioni & Backup"));
        auto* vista = qobject_cast<VistaImpostazioni*>(p.app->vista());
        // Day 1 at 08:00 is shown as 06/03/2026 08:00.
        QCOMPARE(vista->ultimo_backup()->text(), QStringLiteral("06/03/2026 08:00"));
        QCOMPARE(vista->cartella_backup()->text(), testo(cartella_predefinita()));
    }

    void siTengonoGliUltimiAutomaticiENientAltro() {
        const fs::path cartella = fs::temp_directory_path() / "corvello-backup-rotazione";
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        // Fifteen automatic backups for days -1 to -15, plus user files, two of which look like
        // backups in name.
        for (int g = 1; g <= 15; ++g)
            std::ofstream(cartella / nome_backup_automatico(il_giorno(-g))) << "automatico";
        const QStringList dell_utente{"backup_trasporti_20260201_090000.db",
                                      "backup_trasporti_20260304_180000.db", "fatture_2025.ods"};
        for (const QString& suo : dell_utente)
            std::ofstream(cartella / suo.toStdString()) << "dell'utente";
        scegli_cartella_nelle_impostazioni(cartella);

        Programma p(il_giorno(0));
        QStringList attesi = dell_utente;
        // After the day-0 start, days 0 to -13 remain: fourteen automatic files, so the default
        // count drops days -14 and -15 and never touches user files.
        for (int g = 0; g <= 13; ++g)
            attesi << nome(il_giorno(-g));
        attesi.sort();
        QCOMPARE(nomi(cartella), attesi);
        // With another folder chosen, the default one is never created.
        QVERIFY(!fs::exists(cartella_predefinita()));
        fs::remove_all(cartella);
    }

    // Shown at the first failure, not at the next starts, and again only after a success.
    void unGuastoSiDiceUnaVolta() {
        Programma p(il_giorno(-1), false);
        // "un_file" is a regular file, so no folder can be created beneath it.
        std::ofstream("un_file") << "non una cartella";
        const fs::path impossibile = fs::current_path() / "un_file" / "backup";
        scegli_cartella_nelle_impostazioni(impossibile);
        // The first failing start gives one warning that names the folder and points to the
        // settings section.
        p.riavvia(il_giorno(0));
        const auto avvisi = p.avvisi();
        QCOMPARE(avvisi.size(), std::size_t{1});
        QCOMPARE(avvisi[0].titolo, QStringLiteral("Backup automatico non riuscito"));
        QVERIFY2(avvisi[0].testo.contains(testo(impossibile)), qPrintable(avvisi[0].testo));
        QVERIFY(avvisi[0].testo.contains(QStringLiteral("«Impostazioni & Backup»")));
        QCOMPARE(p.scatole().size(), 1);

        // Days 1 and 2 fail the same way but show no box.
        p.riavvia(il_giorno(1));
        QCOMPARE(p.scatole(), QStringList());
        p.riavvia(il_giorno(2));
        QCOMPARE(p.scatole(), QStringList());

        fs::remove("un_file");
        fs::create_directories("un_file/backup");
        // Once the folder can be made, day 3 succeeds silently and writes its file there.
        p.riavvia(il_giorno(3));
        QCOMPARE(p.scatole(), QStringList());
        QCOMPARE(nomi("un_file/backup"), QStringList{nome(il_giorno(3))});
        fs::remove_all("un_file");
        std::ofstream("un_file") << "di nuovo un file";
        // After that success, failing again on day 4 warns once more, and day 5 is silent.
        p.riavvia(il_giorno(4));
        QCOMPARE(p.avvisi().size(), std::size_t{1});
        p.riavvia(il_giorno(5));
        QCOMPARE(p.scatole(), QStringList());
    }

    // A database whose pages are damaged on disk (the program still opens it) is told at the
    // next start, after the first frame, with the newest intact backup to restore; its copy of
    // the day keeps a name of its own, and the intact backups stay.
    void unDatabaseDanneggiatoSiDiceAllAvvio() {
        Programma p(il_giorno(0));
        p.riavvia(il_giorno(1));
        const QStringList integri = nomi(cartella_predefinita());
        // Days 0 and 1 have left two intact backups.
        QCOMPARE(integri.size(), 2);
        QCOMPARE(p.scatole(), QStringList());
        // The App is destroyed before the file is changed.
        p.app.reset();
        {
            // Opening for both reading and writing keeps the rest of the file, unlike a truncating
            // write; twelve bytes from offset 4096 are overwritten in place.
            std::fstream f(DATABASE_NAME, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(4096);
            f << std::string(12, '\x55');
        }
        p.riavvia(il_giorno(2));
        const auto errori = p.chiamate({"errore"});
        QCOMPARE(errori.size(), std::size_t{1});
        QCOMPARE(errori[0].titolo, QStringLiteral("Database danneggiato"));
        // The sorted list's last name is day 1's, taken at 06/03/2026 10:00, the date the message
        // gives.
        QVERIFY2(errori[0].testo.contains(
                     QStringLiteral("«%1» del 06/03/2026 10:00").arg(integri.back())),
                 qPrintable(errori[0].testo));
        QCOMPARE(nomi(cartella_predefinita()),
                 (QStringList{
                     integri[0], integri[1],
                     QString::fromStdString(
                         nome_backup_danneggiato(nome_backup_automatico(il_giorno(2))).string())}));
        QVERIFY(p.app->isVisible());
    }

    void unDatabaseInutilizzabileNonSiCopia() {
        Programma p(il_giorno(0), false);
        p.app.reset();
        // Truncating and writing plain text leaves a file that is not a database at all.
        std::ofstream(DATABASE_NAME, std::ios::trunc) << "non sono un database, ma testo lungo";
        auto finta = std::make_unique<test::InterazioneFinta>();
        p.interazione = finta.get();
        p.app = std::make_unique<App>(
            std::move(finta), [] { return il_giorno(0); }, anticipa_avvio());
        // Built like riavvia but never shown; for such a file avvia_backup_automatico returns an
        // empty handle instead of starting a backup.
        QVERIFY(!p.app->avvia_backup_automatico());
    }

    // The folder and the count changed with the mouse and the keyboard, saved, and used by the
    // next start.
    void leSceltePerIlProssimoAvvio() {
        const fs::path scelta = fs::temp_directory_path() / "corvello-backup-scelta";
        fs::remove_all(scelta);
        fs::create_directories(scelta);
        for (int g = 1; g <= 4; ++g)
            std::ofstream(scelta / nome_backup_automatico(il_giorno(-g))) << "automatico";

        Programma p(il_giorno(0), false);
        auto* vista = qobject_cast<VistaImpostazioni*>(
            test::vai(*p.app, QStringLiteral("Impostazioni & Backup")));
        QVERIFY(vista);
        // The default folder holds no backup yet.
        QCOMPARE(vista->ultimo_backup()->text(), QStringLiteral("nessuno in questa cartella"));
        QCOMPARE(vista->backup_da_tenere()->value(), BACKUP_AUTOMATICI_DA_TENERE);
        QVERIFY(vista->cartella_backup()->isReadOnly());

        // A cancelled dialog changes nothing.
        test::clicca(vista->pulsante_scegli_cartella());
        // With no answer queued in file_scelti, the fake dialog returns nothing, which counts as a
        // cancel.
        QCOMPARE(vista->cartella_backup()->text(), testo(cartella_predefinita()));
        QVERIFY(!vista->ha_modifiche());
        p.interazione->file_scelti.push_back(testo(scelta));
        test::clicca(vista->pulsante_scegli_cartella());
        const auto dialoghi = p.chiamate({"scegli_cartella"});
        QCOMPARE(dialoghi.size(), std::size_t{2});
        // The second dialog opens at the folder currently shown, the default one.
        QCOMPARE(dialoghi[1].testo, testo(cartella_predefinita()));
        QCOMPARE(vista->cartella_backup()->text(), testo(scelta));
        QCOMPARE(vista->ultimo_backup()->text(), QStringLiteral("04/03/2026 10:00"));

        // The wheel over the unfocused box scrolls the page, never the count.
        QSpinBox* quanti = vista->backup_da_tenere();
        // The event goes to the child under the box's centre when there is one, since that child
        // receives real wheel events; 120 is one notch.
        QWidget* sotto = quanti->childAt(quanti->rect().center());
        QWidget* bersaglio = sotto ? sotto : quanti;
        const QPoint centro = bersaglio->rect().center();
        QWheelEvent rotella(centro, bersaglio->mapToGlobal(centro), QPoint(), QPoint(0, 120),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bersaglio, &rotella);
        QCOMPARE(quanti->value(), BACKUP_AUTOMATICI_DA_TENERE);

        // A click gives focus; then Ctrl+A selects the text and typing "2" replaces it.
        QTest::mouseClick(bersaglio, Qt::LeftButton, {}, centro);
        QVERIFY(quanti->hasFocus());
        QTest::keyClick(quanti, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(quanti, Qt::Key_2);
        QCOMPARE(quanti->value(), 2);
        QVERIFY(vista->ha_modifiche());

        // Leaving without saving asks; staying keeps the work.
        p.interazione->risposte.push_back(false);
        QCOMPARE(test::vai(*p.app, QStringLiteral("Dashboard & Scadenze")), vista);
        QCOMPARE(p.chiamate({"chiedi"}).size(), std::size_t{1});

        test::clicca(vista->pulsante_salva());
        // Saving shows one confirmation and clears the unsaved flag.
        QCOMPARE(p.chiamate({"informa"}).size(), std::size_t{1});
        QVERIFY(!vista->ha_modifiche());

        p.riavvia(il_giorno(0, hours(11)));
        // At the 11:00 restart the saved count of 2 applies: today's file plus day -1 stay, days
        // -2 to -4 go.
        QCOMPARE(nomi(scelta), (QStringList{nome(il_giorno(-1)), nome(il_giorno(0, hours(11)))}));
        QVERIFY(!fs::exists(cartella_predefinita()));
        vista = qobject_cast<VistaImpostazioni*>(
            test::vai(*p.app, QStringLiteral("Impostazioni & Backup")));
        QCOMPARE(vista->cartella_backup()->text(), testo(scelta));
        QCOMPARE(vista->backup_da_tenere()->value(), 2);
        // The newest backup in the chosen folder is now today's, 05/03/2026 11:00.
        QCOMPARE(vista->ultimo_backup()->text(), QStringLiteral("05/03/2026 11:00"));
        fs::remove_all(scelta);
    }
};

CORVELLO_TEST_MAIN(TestBackupAutomatici)
#include "test_backup_automatici.moc"
