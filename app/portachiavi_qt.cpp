#include "portachiavi_qt.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QEventLoop>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace corvello {

namespace {

using Stato = CredentialStore::Stato;
using Risposta = CredentialStore::Risposta;

QString da_utf8(std::string_view testo) {
    return QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size()));
}

// Runs the job to its end in a local event loop of the calling thread. libsecret answers
// through GLib's main context, which Qt's default GLib event dispatcher serves: with
// QT_NO_GLIB set, no job would ever finish.
void esegui(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop ciclo;
    bool finito = false;
    QObject::connect(&job, &QKeychain::Job::finished, &ciclo, [&] {
        finito = true;
        ciclo.quit();
    });
    job.start();
    if (!finito) ciclo.exec();
}

constexpr const char* SERVIZIO_SEGRETI = "org.freedesktop.secrets";

bool servizio_presente() {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus) return false;
    if (bus->isServiceRegistered(QString::fromLatin1(SERVIZIO_SEGRETI))) return true;
    const QStringList attivabili = bus->activatableServiceNames();
    return attivabili.contains(QString::fromLatin1(SERVIZIO_SEGRETI));
}

// The store keeps its entries in the default collection: while it is locked, an entry reads as
// missing and a removal finds nothing to remove, both without an error.
bool collezione_bloccata() {
    QDBusInterface collezione(QString::fromLatin1(SERVIZIO_SEGRETI),
                              QStringLiteral("/org/freedesktop/secrets/aliases/default"),
                              QStringLiteral("org.freedesktop.Secret.Collection"),
                              QDBusConnection::sessionBus());
    return collezione.isValid() && collezione.property("Locked").toBool();
}

Risposta bloccata() {
    return {Stato::errore, {}, "il portachiavi del desktop è bloccato"};
}

Risposta risposta_di(const QKeychain::Job& job) {
    const std::string errore = job.errorString().toStdString();
    switch (job.error()) {
    case QKeychain::NoError:
        return {};
    case QKeychain::EntryNotFound:
        return {Stato::voce_assente, {}, errore};
    case QKeychain::AccessDeniedByUser:
        return {Stato::annullato, {}, errore};
    // What a desktop without a Secret Service yields; with one, a dismissed prompt, which leaves
    // the collection locked (the service's words are not read: they are translated).
    case QKeychain::NoBackendAvailable:
    case QKeychain::OtherError:
        if (!servizio_presente()) return {Stato::non_disponibile, {}, errore};
        if (collezione_bloccata()) return {Stato::annullato, {}, errore};
        return {Stato::errore, {}, errore};
    default:
        return {Stato::errore, {}, errore};
    }
}

// qtkeychain queues all jobs in one object that belongs to the thread of the very first job
// and learns there that each job has ended. Had a mail worker, which ends after its message,
// run the first job, every job after the next would wait for ever. So every job runs in the
// user interface thread, whose event loop lasts as long as the program.
template <typename Lavoro> Risposta nel_thread_principale(Lavoro lavoro) {
    QCoreApplication* applicazione = QCoreApplication::instance();
    if (!applicazione) return {Stato::errore, {}, "applicazione Qt assente"};
    if (QThread::currentThread() == applicazione->thread()) return lavoro();
    Risposta risposta;
    QMetaObject::invokeMethod(
        applicazione, [&] { risposta = lavoro(); }, Qt::BlockingQueuedConnection);
    return risposta;
}

} // namespace

PortachiaviQt::PortachiaviQt(QString servizio) : servizio_(std::move(servizio)) {}

CredentialStore::Risposta PortachiaviQt::leggi(std::string_view voce) {
    return nel_thread_principale([&] {
        QKeychain::ReadPasswordJob job(servizio_);
        job.setKey(da_utf8(voce));
        esegui(job);
        Risposta risposta = risposta_di(job);
        if (risposta.stato == Stato::ok) risposta.valore = job.textData().toStdString();
        if (risposta.stato == Stato::voce_assente && collezione_bloccata()) return bloccata();
        return risposta;
    });
}

CredentialStore::Risposta PortachiaviQt::imposta(std::string_view voce, std::string_view valore) {
    return nel_thread_principale([&] {
        QKeychain::WritePasswordJob job(servizio_);
        job.setKey(da_utf8(voce));
        job.setTextData(da_utf8(valore));
        esegui(job);
        return risposta_di(job);
    });
}

CredentialStore::Risposta PortachiaviQt::rimuovi(std::string_view voce) {
    return nel_thread_principale([&] {
        QKeychain::DeletePasswordJob job(servizio_);
        job.setKey(da_utf8(voce));
        esegui(job);
        Risposta risposta = risposta_di(job);
        if (risposta.stato == Stato::voce_assente) risposta = Risposta{};
        if (risposta.stato == Stato::ok && collezione_bloccata()) return bloccata();
        return risposta;
    });
}

} // namespace corvello
