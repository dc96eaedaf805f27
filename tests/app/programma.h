// The whole program over a database of its own, with a stand-in for every box: the fixture each
// GUI test starts from and extends with what its view needs.
#pragma once

#include "App.h"
#include "InterazioneFinta.h"
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "posta/portachiavi.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace corvello::test {

// How a test starts the program.
struct Avvio {
    enum class Finestra { nascosta, esposta, attiva };

    // Writes what the test needs into the fresh, seeded database before the window opens.
    std::function<void()> prepara = {};
    // False leaves the working folder as `prepara` made it: start-up finds what is there.
    bool database_nuovo = true;
    App::Orologio orologio = {};
    // In place of the desktop's credential store.
    std::shared_ptr<CredentialStore> portachiavi = {};
    Finestra finestra = Finestra::esposta;
    // The day's automatic backup after the first frame, as the program's own start asks for it.
    bool backup_automatico = false;
};

class Programma {
public:
    explicit Programma(Avvio avvio = {}) {
        if (avvio.database_nuovo) setup_database();
        if (avvio.prepara) avvio.prepara();
        auto finta = std::make_unique<InterazioneFinta>();
        interazione = finta.get();
        // As the program's own start: the file made ready and read on another thread.
        app = std::make_unique<App>(std::move(finta), std::move(avvio.orologio), anticipa_avvio());
        if (avvio.portachiavi) app->imposta_portachiavi(std::move(avvio.portachiavi));
        if (avvio.backup_automatico) backup = app->avvia_backup_automatico();
        if (avvio.finestra == Avvio::Finestra::nascosta) return;
        app->show();
        if (avvio.finestra == Avvio::Finestra::esposta) {
            if (!QTest::qWaitForWindowExposed(app.get())) qFatal("finestra principale non esposta");
            return;
        }
        torna_alla_finestra();
    }

    // The main window active again, as the desktop makes it once a dialog over it closes.
    void torna_alla_finestra() {
        app->activateWindow();
        if (!QTest::qWaitForWindowActive(app.get())) qFatal("finestra principale non attiva");
    }

    // The boxes shown so far whose kind is one of `tipi`, all of them when none is given.
    std::vector<Chiamata> chiamate(std::initializer_list<const char*> tipi = {}) const {
        std::vector<Chiamata> scelte;
        for (const Chiamata& c : interazione->chiamate) {
            bool voluta = tipi.size() == 0;
            for (const char* tipo : tipi)
                voluta = voluta || c.tipo == QLatin1String(tipo);
            if (voluta) scelte.push_back(c);
        }
        return scelte;
    }
    // Every box shown so far as "tipo|titolo|testo".
    QStringList scatole() const {
        QStringList elenco;
        for (const Chiamata& c : interazione->chiamate)
            elenco << QStringLiteral("%1|%2|%3").arg(c.tipo, c.titolo, c.testo);
        return elenco;
    }

    CartellaTemporanea cartella;
    InterazioneFinta* interazione = nullptr;
    std::unique_ptr<App> app;
    // The automatic backup begun at start, when the test asked for one.
    BackupAllAvvio* backup = nullptr;
};

} // namespace corvello::test
