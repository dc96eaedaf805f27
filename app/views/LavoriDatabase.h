// The settings view's work on the shared database (trying the connection, moving the file's
// data onto the server): each on a worker thread of its own, so that a server that does not
// answer never freezes the window for the connection's time-out.
#pragma once

#include "dati/esito.h"
#include "gruppo_lavori.h"

#include <QObject>
#include <functional>

namespace corvello {

// The work started for one context object, each on a thread that is a child of this object,
// itself a child of the context. Destroying it waits for them; their results are dropped.
class LavoriDatabase : public GruppoLavori {
    Q_OBJECT
public:
    // The one of `contesto`, made at its first work.
    static LavoriDatabase& di(QObject* contesto);
    // Waits for the work of `contesto`, if it started any; the owner of a context calls it
    // before taking apart what their results would reach.
    static void attendi(QObject* contesto);

private:
    explicit LavoriDatabase(QObject* contesto) : GruppoLavori(contesto) {}
};

// Runs `lavoro` on a worker thread; `fine` gets its result on the thread of `contesto`, and
// never once `contesto` is gone or waiting for it.
void avvia_lavoro_database(QObject* contesto, std::function<Esito()> lavoro,
                           std::function<void(const Esito&)> fine);

} // namespace corvello
