#include "invio_email.h"

#include "email_preventivo.h"
#include "stampa_preventivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>

namespace corvello {

InvioEmail::InvioEmail(std::unique_ptr<CredentialStore> portachiavi, Risultato risultato,
                       ErroreStampa errore_stampa, QObject* genitore)
    : QObject(genitore), portachiavi_(std::move(portachiavi)), risultato_(std::move(risultato)),
      errore_stampa_(std::move(errore_stampa)) {}

InvioEmail::~InvioEmail() {
    chiuso_ = true;
    while (in_corso() > 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(5);
    }
    for (QThread* t : findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly))
        t->wait();
}

int InvioEmail::in_corso() const {
    int n = 0;
    for (const QThread* t : findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly))
        if (!t->isFinished()) ++n;
    return n;
}

// Runs on the user interface thread, in the order posted; `this` outlives every worker.
void InvioEmail::posta(std::function<void()> azione) {
    QMetaObject::invokeMethod(
        this,
        [this, azione = std::move(azione)] {
            if (!chiuso_) azione();
        },
        Qt::QueuedConnection);
}

void InvioEmail::invia(const Row& preventivo, const OpzioniInvio& opzioni_invio) {
    CredentialStore* portachiavi = portachiavi_.get();
    QThread* lavoro = QThread::create([this, preventivo, portachiavi, opzioni_invio] {
        // Two sends of one quote within a second name their files alike: each has its folder.
        QTemporaryDir cartella(QDir::current().filePath(QStringLiteral("invio_preventivo_XXXXXX")));
        const auto crea_pdf = [&]() -> std::optional<std::filesystem::path> {
            if (!cartella.isValid()) {
                posta([this, motivo = cartella.errorString()] {
                    errore_stampa_(QStringLiteral("Errore PDF"),
                                   QStringLiteral("Errore durante la creazione del PDF:\n") +
                                       motivo);
                });
                return std::nullopt;
            }
            const QString nome = nome_allegato(preventivo, std::chrono::system_clock::now());
            EsitoStampa esito = stampa_preventivo(preventivo, "cliente",
                                                  cartella.filePath(nome).toStdString(), nome);
            if (!esito.percorso)
                posta([this, titolo = esito.titolo, testo = esito.testo] {
                    errore_stampa_(titolo, testo);
                });
            return esito.percorso;
        };
        const auto esito = invia_preventivo(preventivo, *portachiavi, crea_pdf, opzioni_invio);
        if (esito)
            posta([this, ok = esito->ok, testo = QString::fromStdString(esito->testo)] {
                risultato_(ok, testo);
            });
    });
    lavoro->setParent(this);
    connect(lavoro, &QThread::finished, lavoro, &QObject::deleteLater);
    lavoro->start();
}

} // namespace corvello
