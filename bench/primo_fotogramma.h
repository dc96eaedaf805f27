// Calls a function once, right after the first frame of the program's main window has been
// painted and handed to the screen. Installed from a probe linked into a copy of a program, so
// the program itself carries no measuring code.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace corvello::bench {

class PrimoFotogramma : public QObject {
public:
    using Azione = std::function<void(QMainWindow&)>;

    // Watches every widget of the application from now on; owned by the application.
    static void installa(Azione azione) {
        auto* sonda = new PrimoFotogramma(std::move(azione));
        QCoreApplication::instance()->installEventFilter(sonda);
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (finestra_ == nullptr && evento->type() == QEvent::Paint && oggetto->isWidgetType()) {
            if (auto* finestra =
                    qobject_cast<QMainWindow*>(static_cast<QWidget*>(oggetto)->window())) {
                finestra_ = finestra;
                // A paint event comes in the middle of the window's repaint; the frame is
                // complete and flushed once control is back in the event loop.
                QTimer::singleShot(0, this, [this] { azione_(*finestra_); });
            }
        }
        return false;
    }

private:
    explicit PrimoFotogramma(Azione azione)
        : QObject(QCoreApplication::instance()), azione_(std::move(azione)) {}

    Azione azione_;
    QMainWindow* finestra_ = nullptr;
};

} // namespace corvello::bench
