/*
 * Emails a quote with its PDF attached. prepara_e_invia reads the company, its stored mail
 * password, the SMTP settings and the client's address. It builds the PDF only after all of these
 * pass, then sends. invia_preventivo wraps it: it turns any std::exception into a failure and
 * deletes the PDF afterwards, whether the send succeeded or not. An empty optional means the PDF
 * step produced nothing, so nothing was sent.
 */
#include "email_preventivo.h"

#include "account.h"
#include "database.h"

#include <exception>

namespace corvello {

namespace fs = std::filesystem;

namespace {

Esito imprevisto(const std::string& descrizione) {
    return {false, "Errore imprevisto:\n" + descrizione};
}

// pdf is an out-parameter so that, even when sending throws, the caller still holds the written
// file and can delete it.
std::optional<Esito> prepara_e_invia(const Row& preventivo, CredentialStore& portachiavi,
                                     const CreaPdfPreventivo& crea_pdf, const OpzioniInvio& opzioni,
                                     const std::function<void()>& al_via,
                                     std::optional<fs::path>& pdf) {
    const auto azienda = get_azienda();
    if (!azienda) return imprevisto("impossibile leggere i dati dell'azienda");
    auto password = leggi_password_account(*azienda, portachiavi);
    if (!password.password) return imprevisto(password.errore);
    const SmtpConfig config = smtp_config(*azienda, std::move(*password.password));
    if (!account_completo(config))
        return Esito{false, "Configurazione SMTP mancante. Inserisci server, porta, utente e "
                            "password dell'account email in «Impostazioni & Backup»."};

    const auto clienti = get_all_clienti();
    if (!clienti) return imprevisto("impossibile leggere i clienti");
    const Row cliente = riga_con_id(*clienti, preventivo["id_cliente"]);
    const std::string email = cliente.testo("email");
    if (email.empty()) return Esito{false, "Cliente senza email."};

    pdf = crea_pdf();
    // A missing PDF gives nullopt rather than a failure, and al_via is never called.
    if (!pdf) return std::nullopt;
    if (al_via) al_via();
    return send_email_with_attachment(config, email, oggetto_preventivo(preventivo, *azienda),
                                      corpo_preventivo(preventivo, cliente, *azienda), *pdf,
                                      opzioni);
}

} // namespace

std::optional<Esito> invia_preventivo(const Row& preventivo, CredentialStore& portachiavi,
                                      const CreaPdfPreventivo& crea_pdf,
                                      const OpzioniInvio& opzioni,
                                      const std::function<void()>& al_via) {
    std::optional<fs::path> pdf;
    std::optional<Esito> esito;
    try {
        esito = prepara_e_invia(preventivo, portachiavi, crea_pdf, opzioni, al_via, pdf);
    } catch (const std::exception& e) {
        esito = imprevisto(e.what());
    }
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing, and the send's result is
    // returned regardless.
    if (pdf) fs::remove(*pdf, ec);
    return esito;
}

} // namespace corvello
