#include "attesa_server.h"

#include "dati/attesa_del_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

namespace corvello {

namespace {

// A window closed while the store waits would be torn down under the statement awaited: the
// close is refused until the answer came.
class ChiusuraRimandata : public QObject {
protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (evento->type() != QEvent::Close) return QObject::eventFilter(oggetto, evento);
        evento->ignore();
        return true;
    }
};

} // namespace

AvvisoAttesaServer::AvvisoAttesaServer(QWidget* finestra) : finestra_(finestra) {
    nota_ = new QLabel(finestra);
    nota_->setObjectName(QStringLiteral("attesaServer"));
    nota_->hide();
    imposta_attesa_server([this](const std::function<void()>& attesa) { esegui(attesa); });
}

AvvisoAttesaServer::~AvvisoAttesaServer() {
    imposta_attesa_server({});
    if (mostrato_) QApplication::restoreOverrideCursor();
}

void AvvisoAttesaServer::esegui(const std::function<void()>& attesa) {
    // A worker's own wait, or one before the window is on screen, runs where it was asked.
    if (!finestra_ || !finestra_->isVisible() || QThread::currentThread() != finestra_->thread()) {
        attesa();
        return;
    }
    QEventLoop ciclo;
    std::atomic<bool> finita = false;
    std::exception_ptr eccezione;
    std::thread lavoratore([&] {
        try {
            attesa();
        } catch (...) {
            eccezione = std::current_exception();
        }
        finita = true;
        QMetaObject::invokeMethod(&ciclo, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QElapsedTimer orologio;
    orologio.start();
    QTimer nota;
    nota.setInterval(100);
    QObject::connect(&nota, &QTimer::timeout,
                     [&] { mostra(std::chrono::milliseconds(orologio.elapsed())); });
    nota.start();
    ChiusuraRimandata chiusura;
    qApp->installEventFilter(&chiusura);
    // The user's clicks and keys wait for the answer; painting, timers and the rest go on.
    // A program already quitting runs no loop: then the wait is simply waited for.
    while (!finita && ciclo.exec(QEventLoop::ExcludeUserInputEvents) != -1) {
    }
    lavoratore.join();
    qApp->removeEventFilter(&chiusura);
    nascondi();
    if (eccezione) std::rethrow_exception(eccezione);
}

void AvvisoAttesaServer::mostra(std::chrono::milliseconds trascorso) {
    if (!finestra_ || !nota_ || trascorso < ATTESA_DA_MOSTRARE) return;
    if (!mostrato_) {
        mostrato_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        nota_->show();
        nota_->raise();
    }
    const auto secondi = std::chrono::duration_cast<std::chrono::seconds>(trascorso).count();
    nota_->setText(secondi < 1 ? QStringLiteral("Attendo la risposta del database condiviso…")
                               : QStringLiteral("Attendo la risposta del database condiviso… "
                                                "(%1 s)")
                                     .arg(secondi));
    nota_->adjustSize();
    nota_->move((finestra_->width() - nota_->width()) / 2,
                finestra_->height() - nota_->height() - 24);
}

void AvvisoAttesaServer::nascondi() {
    if (!mostrato_) return;
    mostrato_ = false;
    if (nota_) nota_->hide();
    QApplication::restoreOverrideCursor();
}

void quando_libero(QObject* contesto, std::function<void()> azione) {
    if (!in_attesa_del_server()) {
        azione();
        return;
    }
    QTimer::singleShot(20, contesto, [contesto, azione = std::move(azione)]() mutable {
        quando_libero(contesto, std::move(azione));
    });
}

} // namespace corvello
