/*
 * Reads and saves the SMTP account's password, and assembles the account and the texts of the
 * quote mail. leggi_password_account prefers the old Base64 column and otherwise asks the
 * credential store. Its result, kept as what the form showed, goes later to
 * applica_password_account, which decides from it whether the store must change and whether the
 * column may be emptied. leggi_account chains get_azienda, that read and smtp_config, and stops at
 * the first failure with an Italian Esito.
 */
#include "posta/account.h"

#include "dati/database.h"
#include "dati/numeri_preventivi.h"
#include "posta/mime.h"
#include "testo/utf8.h"

namespace corvello {

namespace {

// An empty reason adds nothing, so no "()" appears; "x" gives " (x)".
std::string motivo_tra_parentesi(const std::string& errore) {
    return errore.empty() ? std::string() : " (" + errore + ")";
}

} // namespace

LetturaPassword leggi_password_account(const Row& azienda, CredentialStore& portachiavi) {
    const Value& vecchia = azienda["email_password"];
    // Only a non-empty text counts; a null or empty column sends the read to the store.
    if (vecchia.e_testo() && !vecchia.testo().empty()) {
        auto byte = base64_decodifica(vecchia.testo());
        if (!byte) return {std::nullopt, "la password salvata nel database non è Base64 valido"};
        if (!utf8_valido(*byte))
            return {std::nullopt, "la password salvata nel database non è testo UTF-8"};
        // The third field marks the password as coming from the column, so a later save moves it
        // to the store.
        return {std::move(*byte), {}, true};
    }
    auto risposta = portachiavi.leggi(VOCE_PASSWORD_SMTP);
    switch (risposta.stato) {
    case CredentialStore::Stato::ok:
        return {std::move(risposta.valore), {}};
    // Without a store nothing can have been saved: the same as no entry.
    case CredentialStore::Stato::voce_assente:
    case CredentialStore::Stato::non_disponibile:
        // An empty password with no error is not a failure: only a nothing in `password` stops
        // leggi_account, and account_completo then treats the empty text as missing.
        return {std::string(), {}};
    case CredentialStore::Stato::annullato:
        return {std::nullopt, "lettura della password dal portachiavi del desktop annullata"};
    // Falls through to the shared message below, which carries the store's own reason.
    case CredentialStore::Stato::errore:
        break;
    }
    return {std::nullopt, "impossibile leggere la password dal portachiavi del desktop" +
                              motivo_tra_parentesi(risposta.errore)};
}

namespace {

// A copy of the row without one column; every other column is set again in the copy.
Row senza_colonna(const Row& dati, std::string_view colonna) {
    Row resto;
    for (const auto& [nome, valore] : dati)
        if (nome != colonna) resto.set(nome, valore);
    return resto;
}

std::string non_salvata(const CredentialStore::Risposta& risposta) {
    switch (risposta.stato) {
    case CredentialStore::Stato::non_disponibile:
        return "La password non è stata salvata: il desktop non offre un portachiavi in cui "
               "conservarla" +
               motivo_tra_parentesi(risposta.errore) +
               ". Per sicurezza non viene scritta nel database né altrove.";
    case CredentialStore::Stato::annullato:
        return "La password non è stata salvata nel portachiavi del desktop: operazione "
               "annullata.";
    default:
        return "La password non è stata salvata nel portachiavi del desktop" +
               motivo_tra_parentesi(risposta.errore) + ".";
    }
}

} // namespace

Esito applica_password_account(Row& dati, CredentialStore& portachiavi,
                               const LetturaPassword& mostrata) {
    const std::string digitata = dati.testo("email_password");
    // A password that could not be read compares as empty text.
    const bool invariata = digitata == mostrata.password.value_or("");
    // The column is emptied only on the store's word; until then it keeps what it has.
    const Row senza = senza_colonna(dati, "email_password");
    dati = senza;
    // Unchanged and already in the store: nothing to do, and since the column is now out of
    // `dati`, the save leaves it untouched.
    if (invariata && !mostrata.dal_database) return {true, {}};
    // Added to failure texts only while the old column still holds a password.
    const std::string resta =
        mostrata.dal_database
            ? " La password salvata finora resta nel database e continua a essere usata."
            : "";
    if (digitata.empty()) {
        const auto risposta = portachiavi.rimuovi(VOCE_PASSWORD_SMTP);
        // Without a store nothing was there to remove.
        if (risposta.stato == CredentialStore::Stato::ok ||
            risposta.stato == CredentialStore::Stato::non_disponibile) {
            dati.set("email_password", "");
            return {true, {}};
        }
        return {false, "La password precedente non è stata rimossa dal portachiavi del "
                       "desktop" +
                           motivo_tra_parentesi(risposta.errore) + "." + resta};
    }
    const auto risposta = portachiavi.imposta(VOCE_PASSWORD_SMTP, digitata);
    if (risposta.stato != CredentialStore::Stato::ok) return {false, non_salvata(risposta) + resta};
    // Only after the store confirms that it holds the password is the column set back, as an empty
    // text.
    dati.set("email_password", "");
    return {true, {}};
}

SmtpConfig smtp_config(const Row& azienda, std::string password) {
    return {azienda.testo("email_smtp_server"), azienda["email_smtp_port"],
            azienda.testo("email_username"), std::move(password)};
}

// A port that is null, an empty text or the number 0 counts as missing; any other value counts as
// present.
bool account_completo(const SmtpConfig& config) {
    const Value& porta = config.port;
    const bool porta_presente = !porta.e_nullo() && !(porta.e_testo() && porta.testo().empty()) &&
                                !(porta.e_numero() && *porta.numero() == 0.0);
    return !config.server.empty() && porta_presente && !config.username.empty() &&
           !config.password.empty();
}

std::string oggetto_preventivo(const Row& preventivo, const Row& azienda) {
    return "Preventivo N." + numero_preventivo(preventivo) + " - " +
           azienda.testo("ragione_sociale");
}

std::string corpo_preventivo(const Row& preventivo, const Row& cliente, const Row& azienda) {
    return "Spett.le " + cliente.testo("ragione_sociale") +
           ",\n\nin allegato il nostro preventivo per:\n" + preventivo.testo("descrizione_lavoro") +
           "\n\nCordiali saluti,\n" + azienda.testo("ragione_sociale");
}

Esito errore_imprevisto(const std::string& descrizione) {
    return {false, "Errore imprevisto:\n" + descrizione};
}

// On failure only `errore` is meaningful and `config` stays empty; on success `errore` keeps its
// default.
AccountLetto leggi_account(CredentialStore& portachiavi) {
    AccountLetto account;
    account.azienda = get_azienda();
    if (!account.azienda) {
        account.errore = errore_imprevisto("impossibile leggere i dati dell'azienda");
        return account;
    }
    auto password = leggi_password_account(*account.azienda, portachiavi);
    if (!password.password) {
        account.errore = errore_imprevisto(password.errore);
        return account;
    }
    account.config = smtp_config(*account.azienda, std::move(*password.password));
    return account;
}

} // namespace corvello
