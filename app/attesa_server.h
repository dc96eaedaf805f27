// What the window shows while a statement waits for the shared server on its thread: after
// 300 ms the wait cursor and a note over the window, repainted as the seconds pass, so that a slow
// or silent network never looks like a frozen program.
#pragma once

#include <QPointer>
#include <chrono>

class QLabel;
class QWidget;

namespace corvello {

class AvvisoAttesaServer {
public:
    // Shown over `finestra`, while this lives.
    explicit AvvisoAttesaServer(QWidget* finestra);
    ~AvvisoAttesaServer();
    AvvisoAttesaServer(const AvvisoAttesaServer&) = delete;
    AvvisoAttesaServer& operator=(const AvvisoAttesaServer&) = delete;

    // Whether the note is on screen now.
    bool mostrato() const { return mostrato_; }

private:
    void attesa(std::chrono::milliseconds trascorso, bool finita);

    QPointer<QWidget> finestra_;
    QPointer<QLabel> nota_;
    bool mostrato_ = false;
};

// How long a wait goes unremarked.
inline constexpr std::chrono::milliseconds ATTESA_DA_MOSTRARE{300};

} // namespace corvello
