#include "attesa_server.h"

#include "dati/connessione_pg.h"

#include <QApplication>
#include <QLabel>
#include <QThread>

namespace corvello {

AvvisoAttesaServer::AvvisoAttesaServer(QWidget* finestra) : finestra_(finestra) {
    nota_ = new QLabel(finestra);
    nota_->setObjectName(QStringLiteral("attesaServer"));
    nota_->hide();
    imposta_attesa_server(
        [this](std::chrono::milliseconds trascorso, bool finita) { attesa(trascorso, finita); });
}

AvvisoAttesaServer::~AvvisoAttesaServer() {
    imposta_attesa_server({});
    if (mostrato_) QApplication::restoreOverrideCursor();
}

void AvvisoAttesaServer::attesa(std::chrono::milliseconds trascorso, bool finita) {
    // Only the window's thread may touch it; a worker's wait shows nothing here.
    if (!finestra_ || !nota_ || QThread::currentThread() != finestra_->thread()) return;
    if (finita) {
        if (!mostrato_) return;
        mostrato_ = false;
        nota_->hide();
        QApplication::restoreOverrideCursor();
        finestra_->repaint();
        return;
    }
    if (trascorso < ATTESA_DA_MOSTRARE) return;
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
    // Painted now, without running the event loop: nothing else runs while the store waits.
    finestra_->repaint();
}

} // namespace corvello
