/*
 * Keeps one ProveEmail per context object as a direct child, found again through findChild. Each
 * test message runs on it and posts its result and then the final callback back through consegna.
 */
#include "views/ProvaEmail.h"

#include "posta/email_preventivo.h"

namespace corvello {

ProveEmail& ProveEmail::di(QObject* contesto) {
    auto* prove = contesto->findChild<ProveEmail*>(QString(), Qt::FindDirectChildrenOnly);
    // The new group gets contesto as parent, so later calls find the same one.
    return prove ? *prove : *new ProveEmail(contesto);
}

void ProveEmail::attendi(QObject* contesto) {
    // Deleting a null pointer does nothing, so a context that never started a test is left as it
    // is.
    delete contesto->findChild<ProveEmail*>(QString(), Qt::FindDirectChildrenOnly);
}

void avvia_prova_email(QObject* contesto, std::shared_ptr<CredentialStore> portachiavi,
                       OpzioniInvio opzioni, std::function<void(const Esito&)> esito,
                       std::function<void()> fine) {
    ProveEmail* prove = &ProveEmail::di(contesto);
    prove->avvia([prove, portachiavi = std::move(portachiavi), opzioni = std::move(opzioni),
                  esito = std::move(esito), fine = std::move(fine)] {
        const Esito risultato = invia_email_di_prova(*portachiavi, opzioni);
        // Posted, never run here: only the user interface thread touches widgets.
        prove->consegna([esito, risultato] { esito(risultato); });
        // Posted after the result, so fine always follows esito.
        prove->consegna(fine);
    });
}

} // namespace corvello
