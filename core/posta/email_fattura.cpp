/*
 * Sends the courtesy copy of an issued invoice or credit note by mail, with its PDF attached, and
 * records the send. invia_fattura wraps prepara_e_invia and turns any exception into an unexpected
 * error. prepara_e_invia checks the account, the document and the client's address in that order.
 * It then writes the PDF into a locked work folder that is removed on return, calls al_via just
 * before sending and takes the time from adesso. registrato stores the send's result with the
 * PDF's bytes.
 */
#include "posta/email_fattura.h"

#include "calcolo/utils.h"
#include "dati/fatture.h"
#include "dati/invii_fatture.h"
#include "documenti/file_temporanei.h"
#include "documenti/pdf_fattura.h"
#include "posta/account.h"
#include "posta/cartella_di_lavoro.h"
#include "testo/formato.h"

#include <exception>
#include <fstream>
#include <iterator>

namespace corvello {

namespace {

std::string intestazione(const Fattura& f) {
    return std::string(nome_tipo_documento(f.tipo)) + " N. " + numero_fattura(f.numero, f.anno);
}

// A file name for the attachment: the document and its number, nothing the client's name could
// turn into a path.
std::string nome_allegato(const Fattura& f) {
    // Built only from the type and two integers, so no separator or client text can enter the file
    // name.
    const std::string tipo = f.tipo == TIPO_NOTA_DI_CREDITO ? "nota_di_credito_" : "fattura_";
    return tipo + std::to_string(f.numero) + "-" + std::to_string(f.anno) + ".pdf";
}

// A file that cannot be opened gives nothing, and the record then holds no bytes.
std::optional<std::string> leggi_byte(const std::filesystem::path& file) {
    std::ifstream entrata(file, std::ios::binary);
    std::string byte{std::istreambuf_iterator<char>(entrata), std::istreambuf_iterator<char>()};
    if (!entrata) return std::nullopt;
    return byte;
}

// The send recorded with the attachment still in place. A record that cannot be kept does not
// undo the send: the user is told beside its result.
Esito registrato(std::int64_t id, std::chrono::system_clock::time_point quando,
                 const std::string& destinatario, const std::filesystem::path& pdf, Esito esito) {
    const Esito registrazione = registra_invio_fattura(
        {id, quando, destinatario, esito, pdf.filename().string(), leggi_byte(pdf)});
    // The recording failure is appended to the send's own text, after a blank line when there is
    // one; `ok` stays that of the send.
    if (!registrazione.ok)
        esito.testo += (esito.testo.empty() ? "" : "\n\n") +
                       spiega_rifiuto("Attenzione: l'invio non è stato registrato tra gli invii "
                                      "del documento.",
                                      registrazione.testo);
    return esito;
}

Esito prepara_e_invia(std::int64_t id, CredentialStore& portachiavi, const OpzioniInvio& opzioni,
                      const std::filesystem::path& cartella, const std::function<void()>& al_via,
                      const std::function<std::chrono::system_clock::time_point()>& adesso) {
    // The account is checked first, so no PDF is made when it could not be sent.
    const AccountLetto account = leggi_account(portachiavi);
    if (!account.config) return account.errore;
    if (!account_completo(*account.config))
        return {false, "Configurazione SMTP mancante. Inserisci server, porta, utente e password "
                       "dell'account email in «Impostazioni & Backup»."};
    const auto salvata = get_fattura(id);
    if (!salvata) return errore_imprevisto("impossibile leggere il documento");
    if (salvata->bozza())
        return {false, "Il documento è una bozza: emettilo prima di inviarlo al cliente."};
    const Fattura& fattura = salvata->documento;
    const std::string email = fattura.cessionario.email;
    if (email.empty()) return {false, "Cliente senza email."};

    // The folder lives until return, so the PDF is there through the send and the record's read,
    // and then goes with it.
    const CartellaDiLavoro lavoro(cartella, PREFISSO_INVIO_FATTURA);
    if (!lavoro.valida())
        return {false, "Errore durante la creazione del PDF:\n" + lavoro.errore()};
    const std::filesystem::path pdf = lavoro.percorso() / nome_allegato(fattura);
    const EsitoPdf scritto = genera_pdf_fattura(fattura, *account.azienda, pdf, false);
    if (!scritto.ok()) return {false, "Errore durante la creazione del PDF:\n" + scritto.errore};
    if (al_via) al_via();
    // Taken after al_via, just before the send, so the recorded time is the moment the send
    // starts.
    const auto quando = adesso();
    // The send's Esito is recorded whether it succeeded or failed.
    return registrato(id, quando, email, pdf,
                      send_email_with_attachment(*account.config, email, oggetto_fattura(fattura),
                                                 corpo_fattura(fattura), pdf, opzioni));
}

} // namespace

std::string oggetto_fattura(const Fattura& f) {
    return intestazione(f) + " - " + f.cedente.denominazione;
}

std::string corpo_fattura(const Fattura& f) {
    // The total comes from the rows in cents and is formatted by euro_italiano.
    const Totali t = totali_fattura(f.righe);
    return "Gentile Cliente,\n\nin allegato la copia di cortesia del documento " + intestazione(f) +
           " del " + formatta_giorno(f.data) + ", di " + euro_italiano(t.totale_centesimi) +
           ".\nIl documento fiscale è la fattura elettronica trasmessa tramite il Sistema di "
           "Interscambio.\n\nCordiali saluti,\n" +
           f.cedente.denominazione;
}

Esito invia_fattura(std::int64_t id, CredentialStore& portachiavi, const OpzioniInvio& opzioni,
                    const std::filesystem::path& cartella, const std::function<void()>& al_via,
                    const std::function<std::chrono::system_clock::time_point()>& adesso) {
    try {
        return prepara_e_invia(id, portachiavi, opzioni, cartella, al_via, adesso);
    } catch (const std::exception& e) {
        return errore_imprevisto(e.what());
    }
}

} // namespace corvello
