/*
 * Tracks workers as child QThreads of this object: avvia creates and starts them, each deletes
 * itself once finished, and in_corso counts the unfinished ones. consegna posts results back, held
 * by quando_libero while a server wait is under way.
 */
#include "gruppo_lavori.h"

#include "attesa_server.h"

#include <QCoreApplication>
#include <QThread>

namespace corvello {

GruppoLavori::~GruppoLavori() {
    attendi_lavori();
}

void GruppoLavori::attendi_lavori() {
    // Set first, so a result that consegna delivers during the loop below is dropped.
    chiuso_ = true;
    while (in_corso() > 0) {
        // Serving events instead of only sleeping lets a worker that waits for an answer given on
        // this thread finish.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(5);
    }
    for (QThread* t : findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly))
        t->wait();
}

void GruppoLavori::avvia(std::function<void()> lavoro) {
    QThread* filo = QThread::create(std::move(lavoro));
    filo->setParent(this);
    connect(filo, &QThread::finished, filo, &QObject::deleteLater);
    filo->start();
}

int GruppoLavori::in_corso() const {
    int n = 0;
    for (const QThread* t : findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly))
        if (!t->isFinished()) ++n;
    return n;
}

// `this` outlives every worker.
void GruppoLavori::consegna(std::function<void()> azione) {
    QMetaObject::invokeMethod(
        this,
        [this, azione = std::move(azione)]() mutable {
            // A result that reaches the window while it waits for the server comes after it.
            quando_libero(this, [this, azione = std::move(azione)] {
                if (!chiuso_) azione();
            });
        },
        Qt::QueuedConnection);
}

} // namespace corvello
