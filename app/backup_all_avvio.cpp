/*
 * Starts the start-up check and the automatic backup from the main window's first paint. An
 * application-wide event filter waits for a paint of any widget of that window, removes itself,
 * and then calls comincia after the current frame and any server wait. comincia reads the backup
 * settings on the window's thread, then hands the numbering, the check and the backup to a worker.
 * The result comes back through consegna, which shows at most one error and keeps the
 * shown-failure flag in the desktop settings.
 */
#include "backup_all_avvio.h"

#include "Interazione.h"
#include "attesa_server.h"
#include "dati/backup_automatici.h"
#include "dati/numeri_preventivi.h"
#include "dati/verifica_database.h"
#include "impostazioni_backup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace corvello {

namespace {

// The failure text, with the reason from the backup's result; its promise of silence until a
// success is kept by comincia, which clears the flag on Stato::scritto.
QString testo_errore(const std::string& motivo) {
    return QStringLiteral(
               "Il backup automatico di oggi non è stato fatto: %1.\n\nI dati del programma non "
               "sono stati toccati. Controlla che la cartella dei backup sia collegata e "
               "scrivibile, oppure scegline un'altra in «Impostazioni & Backup».\nQuesto avviso "
               "non verrà ripetuto finché un backup automatico non riuscirà.")
        .arg(QString::fromStdString(motivo));
}

} // namespace

BackupAllAvvio::BackupAllAvvio(QWidget& finestra, Interazione& interazione,
                               std::function<IstanteLocale()> adesso)
    : finestra_(finestra), interazione_(interazione), adesso_(std::move(adesso)) {
    // Any widget of the window painted means its first frame is on the way to the screen.
    QCoreApplication::instance()->installEventFilter(this);
}

// As GruppoLavori asks of a derived class: the delivered action reads interazione_, finestra_ and
// finito_, so the worker must be done before these members go.
BackupAllAvvio::~BackupAllAvvio() {
    attendi_lavori();
}

// Returns false in every case, so the paint and every other event still reach their target; the
// filter is removed at the first matching paint, so comincia is scheduled only once.
bool BackupAllAvvio::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::Paint && oggetto->isWidgetType() &&
        static_cast<QWidget*>(oggetto)->window() == &finestra_) {
        QCoreApplication::instance()->removeEventFilter(this);
        // After the frame being painted is complete.
        QTimer::singleShot(0, this, [this] { quando_libero(this, [this] { comincia(); }); });
    }
    return false;
}

void BackupAllAvvio::comincia() {
    // Settings and the current instant are read here, on the window's thread, and copied into the
    // request that the worker captures by value.
    const ImpostazioniBackup impostazioni = leggi_impostazioni_backup();
    const RichiestaBackupAutomatico richiesta{cartella_backup(impostazioni),
                                              impostazioni.cartella.isEmpty(),
                                              impostazioni.da_tenere, adesso_()};
    GruppoLavori::avvia([this, richiesta] {
        // Quotes that another program left without a number, anywhere in the archive, get one.
        if (preventivi_senza_numero()) numera_preventivi();
        // The database in use first: a damaged one is told before its copy is made.
        const VerificaDatabase verifica = verifica_database();
        const EsitoBackupAutomatico esito = esegui_backup_automatico(richiesta);
        // An intact database needs no backup to suggest; otherwise the newest intact backup in the
        // folder, as of the request's instant, goes into the explanation, and an empty text means
        // nothing to report.
        const std::string problema = spiega_verifica(
            verifica, verifica.in_ordine()
                          ? std::nullopt
                          : ultimo_backup_integro(richiesta.cartella, richiesta.adesso));
        consegna([this, esito, problema, danneggiato = verifica.danno.has_value()] {
            using Stato = EsitoBackupAutomatico::Stato;
            // A database problem takes precedence over a damaged backup, so at most one error
            // dialog is shown.
            if (!problema.empty())
                interazione_.errore(&finestra_,
                                    danneggiato ? QStringLiteral("Database danneggiato")
                                                : QStringLiteral("Controllo del database"),
                                    QString::fromStdString(problema));
            else if (esito.stato == Stato::danneggiato)
                interazione_.errore(&finestra_, QStringLiteral("Backup automatico danneggiato"),
                                    QString::fromStdString(esito.testo));
            // A written backup clears the flag so that the next failure is shown again; a failure
            // while the flag is set stays silent.
            if (esito.stato == Stato::scritto) ricorda_errore_backup_mostrato(false);
            if (esito.stato == Stato::fallito && !errore_backup_gia_mostrato()) {
                ricorda_errore_backup_mostrato(true);
                interazione_.avvisa(&finestra_, QStringLiteral("Backup automatico non riuscito"),
                                    testo_errore(esito.testo));
            }
            finito_ = true;
        });
    });
}

} // namespace corvello
