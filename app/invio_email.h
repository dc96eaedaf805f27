// The quote and invoice mail workers: one thread per send, each writing its PDF in a folder of its
// own under the working directory, which goes with the file. Results reach the user interface
// thread as queued calls; after the owner has begun closing they are dropped.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"
#include "gruppo_lavori.h"
#include "posta/email_sender.h"
#include "posta/portachiavi.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QThread;

namespace corvello {

// Destroying it waits for the running sends; their results are dropped.
class InvioEmail : public GruppoLavori {
    Q_OBJECT
public:
    // The end of a send: which quote, what to tell the user, and whether the quote became
    // "Inviato" (recorded with the send).
    struct Fine {
        std::int64_t id_preventivo = 0;
        bool ok = false;
        QString testo;
        bool diventato_inviato = false;
        // The document whose copy was sent, for an invoice's send.
        std::int64_t id_fattura = 0;
    };
    // Called on the user interface thread: that the message is going out (once every check
    // has passed), the send's end, or a printing failure.
    using Avvio = std::function<void()>;
    using Risultato = std::function<void(const Fine& fine)>;
    using ErroreStampa = std::function<void(const QString& titolo, const QString& testo)>;

    // `portachiavi` is the main window's store, read at each send: a store a test puts in its
    // place serves the sends that start afterwards.
    InvioEmail(const std::shared_ptr<CredentialStore>& portachiavi, Avvio avvio,
               Risultato risultato, ErroreStampa errore_stampa, QObject* genitore = nullptr);
    ~InvioEmail() override { attendi_lavori(); }
    // `opzioni`: how the message is submitted, the same for every send of the program.
    void invia(const Row& preventivo, const OpzioniInvio& opzioni);
    // The courtesy copy of the invoice or credit note `id`; its end comes with no quote.
    void invia_fattura(std::int64_t id, const OpzioniInvio& opzioni);

private:
    const std::shared_ptr<CredentialStore>& portachiavi_;
    Avvio avvio_;
    Risultato risultato_;
    ErroreStampa errore_stampa_;
};

} // namespace corvello
