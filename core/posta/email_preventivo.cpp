/*
 * Two flows share the account read and its completeness check. For a quote, invia_preventivo runs
 * prepara_e_invia, which fills a Tentativo step by step. Once that attempt has been marked as
 * started, registra stores the result together with the PDF's bytes, and only after that is the
 * PDF deleted. The test flow writes a small text file in a working folder of its own and mails it
 * to the account's own address. In both flows any std::exception becomes an errore_imprevisto
 * result instead of leaving the function.
 */
#include "posta/email_preventivo.h"

#include "dati/database.h"
#include "dati/invii_preventivi.h"
#include "documenti/file_temporanei.h"
#include "posta/account.h"
#include "posta/cartella_di_lavoro.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace corvello {

namespace fs = std::filesystem;

namespace {

// An unreadable account gives its own error and an incomplete one gives "Compila tutti i campi
// SMTP.". A folder or file that cannot be made throws instead, and invia_email_di_prova turns that
// into an errore_imprevisto result.
Esito invia_prova(CredentialStore& portachiavi, const OpzioniInvio& opzioni) {
    const AccountLetto account = leggi_account(portachiavi);
    if (!account.config) return account.errore;
    const SmtpConfig& config = *account.config;
    if (!account_completo(config)) return {false, "Compila tutti i campi SMTP."};

    const CartellaDiLavoro cartella(fs::current_path(), PREFISSO_PROVA_EMAIL);
    if (!cartella.valida())
        throw std::runtime_error("impossibile creare la cartella per il file di prova");
    const fs::path file = cartella.percorso() / "test_email.txt";
    {
        std::ofstream uscita(file, std::ios::binary | std::ios::trunc);
        uscita << "Test";
        // The flush is checked inside the block so a write error stops things before any send. The
        // stream closes at the end of the block, before the sender opens the file.
        if (!uscita.flush()) throw std::runtime_error("impossibile scrivere " + file.string());
    }
    return send_email_with_attachment(config, config.username, "Test dal Gestionale",
                                      "Mail di prova.", file, opzioni);
}

// A send whose checks passed: what the record needs once it has ended.
struct Tentativo {
    // pdf is set as soon as the file exists, so the caller can delete it even when a later step
    // throws. partito becomes true only once al_via has run, and quando and destinatario are set
    // in the same assignment.
    std::optional<fs::path> pdf;
    bool partito = false;
    std::chrono::system_clock::time_point quando;
    std::string destinatario;
};

// Gives nothing only when crea_pdf gives nothing. Every other early return is an Esito with
// partito still false, so the caller shows it without recording it.
std::optional<Esito> prepara_e_invia(const Row& preventivo, CredentialStore& portachiavi,
                                     const CreaPdfPreventivo& crea_pdf, const OpzioniInvio& opzioni,
                                     const std::function<void()>& al_via,
                                     const OrologioDiSistema& adesso, Tentativo& tentativo) {
    const AccountLetto account = leggi_account(portachiavi);
    if (!account.config) return account.errore;
    const Row& azienda = *account.azienda;
    const SmtpConfig& config = *account.config;
    if (!account_completo(config))
        return Esito{false, "Configurazione SMTP mancante. Inserisci server, porta, utente e "
                            "password dell'account email in «Impostazioni & Backup»."};

    const auto clienti = get_all_clienti();
    if (!clienti) return errore_imprevisto("impossibile leggere i clienti");
    const Row cliente = riga_con_id(*clienti, preventivo["id_cliente"]);
    const std::string email = cliente.testo("email");
    if (email.empty()) return Esito{false, "Cliente senza email."};

    // The PDF is written only after every check has passed, so a refused send leaves no file
    // behind.
    tentativo.pdf = crea_pdf();
    if (!tentativo.pdf) return std::nullopt;
    if (al_via) al_via();
    // The clock is read before the send, so the record carries the moment the send started, not
    // when it ended.
    tentativo = {tentativo.pdf, true, adesso(), email};
    return send_email_with_attachment(config, email, oggetto_preventivo(preventivo, azienda),
                                      corpo_preventivo(preventivo, cliente, azienda),
                                      *tentativo.pdf, opzioni);
}

// A file that cannot be opened gives nothing, and registra passes that on as the PDF's bytes.
std::optional<std::string> leggi_byte(const fs::path& file) {
    std::ifstream entrata(file, std::ios::binary);
    std::string byte{std::istreambuf_iterator<char>(entrata), std::istreambuf_iterator<char>()};
    if (!entrata) return std::nullopt;
    return byte;
}

// The record of an attempted send, read from the attachment still in place. A record that
// cannot be kept does not undo the send: the user is told beside its result.
EsitoInvioPreventivo registra(const Row& preventivo, const Tentativo& tentativo, Esito esito) {
    // partito is set only after pdf holds a path, so the attachment named here is the one that was
    // sent.
    const Registrazione registrata =
        registra_invio({preventivo, tentativo.quando, tentativo.destinatario, esito,
                        tentativo.pdf->filename().string(), leggi_byte(*tentativo.pdf)});
    EsitoInvioPreventivo risultato{std::move(esito), registrata.diventato_inviato};
    if (!registrata.esito.ok)
        risultato.testo += "\n\n" + spiega_rifiuto("Attenzione: l'invio non è stato registrato "
                                                   "tra gli invii del preventivo.",
                                                   registrata.esito.testo);
    return risultato;
}

} // namespace

std::optional<EsitoInvioPreventivo>
invia_preventivo(const Row& preventivo, CredentialStore& portachiavi,
                 const CreaPdfPreventivo& crea_pdf, const OpzioniInvio& opzioni,
                 const std::function<void()>& al_via, const OrologioDiSistema& adesso) {
    Tentativo tentativo;
    std::optional<Esito> esito;
    // If an exception is thrown after al_via, the attempt is still recorded, with the exception's
    // text as its result. If it is thrown earlier, the text is only shown.
    try {
        esito =
            prepara_e_invia(preventivo, portachiavi, crea_pdf, opzioni, al_via, adesso, tentativo);
    } catch (const std::exception& e) {
        esito = errore_imprevisto(e.what());
    }
    std::optional<EsitoInvioPreventivo> risultato;
    if (esito && tentativo.partito)
        risultato = registra(preventivo, tentativo, *esito);
    else if (esito)
        risultato = EsitoInvioPreventivo{*esito};
    // The removal comes after registra because registra reads the PDF's bytes. The error_code
    // overload keeps a missing file from throwing.
    std::error_code ec;
    if (tentativo.pdf) fs::remove(*tentativo.pdf, ec);
    return risultato;
}

Esito invia_email_di_prova(CredentialStore& portachiavi, const OpzioniInvio& opzioni) {
    try {
        return invia_prova(portachiavi, opzioni);
    } catch (const std::exception& e) {
        return errore_imprevisto(e.what());
    }
}

} // namespace corvello
