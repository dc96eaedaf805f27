/*
 * Sends quote and invoice mails as background jobs through `avvia` and posts each user-facing
 * outcome through `consegna` to the three stored callbacks. For a quote, the job makes a folder of
 * its own, prints the PDF into it on demand and passes the printing step to `invia_preventivo`.
 * The possible order is `avvio_`, then `risultato_`, with `errore_stampa_` instead when the PDF
 * cannot be made. Each job copies the store pointer when it starts.
 */
#include "invio_email.h"

#include "documenti/file_temporanei.h"
#include "posta/cartella_di_lavoro.h"
#include "posta/email_fattura.h"
#include "posta/email_preventivo.h"
#include "stampa_preventivo.h"

#include <chrono>

namespace corvello {

InvioEmail::InvioEmail(const std::shared_ptr<CredentialStore>& portachiavi, Avvio avvio,
                       Risultato risultato, ErroreStampa errore_stampa, QObject* genitore)
    : GruppoLavori(genitore), portachiavi_(portachiavi), avvio_(std::move(avvio)),
      risultato_(std::move(risultato)), errore_stampa_(std::move(errore_stampa)) {}

void InvioEmail::invia(const Row& preventivo, const OpzioniInvio& opzioni_invio) {
    // The send keeps the store it started with, whatever replaces it meanwhile.
    avvia([this, preventivo, portachiavi = portachiavi_, opzioni_invio] {
        // Two sends of one quote within a second name their files alike: each has its folder.
        std::error_code ec; // a working directory removed meanwhile fails the folder below
        const CartellaDiLavoro cartella(std::filesystem::current_path(ec),
                                        PREFISSO_INVIO_PREVENTIVO);
        const auto crea_pdf = [&]() -> std::optional<std::filesystem::path> {
            if (!cartella.valida()) {
                // The reason is copied into a QString here because the posted call may run after
                // this job, and with it `cartella`, has ended.
                consegna([this, motivo = QString::fromStdString(cartella.errore())] {
                    errore_stampa_(QStringLiteral("Errore PDF"),
                                   QStringLiteral("Errore durante la creazione del PDF:\n") +
                                       motivo);
                });
                return std::nullopt;
            }
            const QString nome = nome_allegato(preventivo, std::chrono::system_clock::now());
            // The printer writes inside this send's own folder, so two sends cannot overwrite each
            // other's file.
            EsitoStampa esito = stampa_preventivo(preventivo, "cliente",
                                                  cartella.percorso() / nome.toStdString(), nome);
            // A failed print reports its own title and text; the empty path returned below is all
            // the caller learns.
            if (!esito.percorso)
                consegna([this, titolo = esito.titolo, testo = esito.testo] {
                    errore_stampa_(titolo, testo);
                });
            return esito.percorso;
        };
        // The start notice is wrapped in `consegna` as well, so `avvio_` runs where the results
        // run, whenever `invia_preventivo` decides to call it.
        const auto esito = invia_preventivo(preventivo, *portachiavi, crea_pdf, opzioni_invio,
                                            [this] { consegna([this] { avvio_(); }); });
        // An empty outcome ends the job without calling `risultato_`.
        if (!esito) return;
        const Value& id = preventivo["id"];
        // A quote whose "id" is not an integer, a null for instance, reports quote 0.
        consegna([this, fine = Fine{id.e_intero() ? id.intero() : 0, esito->ok,
                                    QString::fromStdString(esito->testo),
                                    esito->diventato_inviato}] { risultato_(fine); });
    });
}

void InvioEmail::invia_fattura(std::int64_t id, const OpzioniInvio& opzioni_invio) {
    avvia([this, id, portachiavi = portachiavi_, opzioni_invio] {
        std::error_code ec; // a working directory removed meanwhile fails the folder
        // Unlike the quote, no folder is made here: the working directory is handed over as it is.
        const Esito esito = corvello::invia_fattura(id, *portachiavi, opzioni_invio,
                                                    std::filesystem::current_path(ec),
                                                    [this] { consegna([this] { avvio_(); }); });
        // No quote is involved, so `id_preventivo` stays 0 and `diventato_inviato` false; the
        // document goes in the last field.
        consegna([this, fine = Fine{0, esito.ok, QString::fromStdString(esito.testo), false, id}] {
            risultato_(fine);
        });
    });
}

} // namespace corvello
