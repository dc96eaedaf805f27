// The settings view's test message: sent on a worker thread of its own, which touches no widget
// and posts its result and the button's restoration to the user interface thread.
#pragma once

#include "dati/esito.h"
#include "gruppo_lavori.h"
#include "posta/email_sender.h"
#include "posta/portachiavi.h"

#include <QObject>
#include <functional>
#include <memory>

namespace corvello {

// The test messages started for one context object, each on a thread that is a child of this
// object, itself a child of the context. Destroying it waits for them, serving the user
// interface thread's queue meanwhile (the credential store answers there); their results are
// dropped.
class ProveEmail : public GruppoLavori {
    Q_OBJECT
public:
    // The one of `contesto`, made at its first test message.
    static ProveEmail& di(QObject* contesto);
    // Waits for the test messages of `contesto`, if it started any; the owner of a context
    // calls it before taking apart what their results would reach.
    static void attendi(QObject* contesto);

private:
    explicit ProveEmail(QObject* contesto) : GruppoLavori(contesto) {}
};

// Starts `_test_email_thread`: `esito` and then `fine` run on the thread of `contesto`, in that
// order, and not at all when `contesto` is gone or waiting for it by then (`ProveEmail`).
void avvia_prova_email(QObject* contesto, std::shared_ptr<CredentialStore> portachiavi,
                       OpzioniInvio opzioni, std::function<void(const Esito&)> esito,
                       std::function<void()> fine);

} // namespace corvello
