// How the window waits for the shared server: the wait runs on a worker while the window's thread
// keeps painting, its input held back until the answer came; after 300 ms the wait cursor and a
// note over the window say what it waits for, so that a slow or silent network never looks like a
// frozen program.
#pragma once

#include <QPointer>
#include <chrono>
#include <functional>

class QLabel;
class QObject;
class QWidget;

namespace corvello {

class AvvisoAttesaServer {
public:
    // The store's waits run so for `finestra`, while this lives.
    explicit AvvisoAttesaServer(QWidget* finestra);
    ~AvvisoAttesaServer();
    AvvisoAttesaServer(const AvvisoAttesaServer&) = delete;
    AvvisoAttesaServer& operator=(const AvvisoAttesaServer&) = delete;

    // Whether the note is on screen now.
    bool mostrato() const { return mostrato_; }

private:
    void esegui(const std::function<void()>& attesa);
    void mostra(std::chrono::milliseconds trascorso);
    void nascondi();

    QPointer<QWidget> finestra_;
    QPointer<QLabel> nota_;
    bool mostrato_ = false;
};

// How long a wait goes unremarked.
inline constexpr std::chrono::milliseconds ATTESA_DA_MOSTRARE{300};

// Runs `azione` now, or, when the window's thread is waiting for the server (a timer or a
// queued call handled meanwhile), once the wait is over: what uses the store never interleaves
// with the statement awaited.
void quando_libero(QObject* contesto, std::function<void()> azione);

} // namespace corvello
