/*
 * Reads and saves the company's SMTP password, builds the account settings from the company row,
 * checks that they are complete, and writes the subject and body of the quote e-mail. Reading
 * takes a legacy Base64 value in the row before the credential store. Saving always blanks that
 * column and either sets the password in the store or removes it there. Failures come back as
 * Italian text for the user, with the store's own message added in brackets when it gives one.
 */
#include "account.h"

#include "mime.h"

namespace corvello {

namespace {

// An empty error adds nothing, so a message ends in "portachiavi." rather than in empty brackets.
std::string tra_parentesi(const std::string& errore) {
    return errore.empty() ? std::string() : " (" + errore + ")";
}

} // namespace

// When the legacy column holds non-empty text the store is never consulted, even if it also has an
// entry.
LetturaPassword leggi_password_account(const Row& azienda, CredentialStore& portachiavi) {
    const Value& vecchia = azienda["email_password"];
    if (vecchia.is_text() && !vecchia.as_text().empty()) {
        auto byte = base64_decodifica(vecchia.as_text());
        if (!byte) return {std::nullopt, "la password salvata nel database non è Base64 valido"};
        // The decoded bytes are returned as the password only if they form UTF-8 text; otherwise
        // there is no password and an error.
        if (!utf8_valido(*byte))
            return {std::nullopt, "la password salvata nel database non è testo UTF-8"};
        return {std::move(*byte), {}};
    }
    auto risposta = portachiavi.leggi(VOCE_PASSWORD_SMTP);
    switch (risposta.stato) {
    case CredentialStore::Stato::ok:
        return {std::move(risposta.valore), {}};
    // Without a store nothing can have been saved: the same as no entry.
    case CredentialStore::Stato::voce_assente:
    case CredentialStore::Stato::non_disponibile:
        return {std::string(), {}};
    case CredentialStore::Stato::errore:
        // Only a read error falls out of the switch, to the message below.
        break;
    }
    return {std::nullopt, "impossibile leggere la password dal portachiavi del desktop" +
                              tra_parentesi(risposta.errore)};
}

Esito applica_password_account(Row& dati, CredentialStore& portachiavi) {
    // The copy is taken before the column is blanked on the next line, which would otherwise lose
    // it.
    const std::string password = dati.testo("email_password");
    // Blanked before any call to the store, so the row carries no password even when the store
    // fails.
    dati.set("email_password", "");
    if (password.empty()) {
        const auto risposta = portachiavi.rimuovi(VOCE_PASSWORD_SMTP);
        // Only an error fails the removal; an absent entry or a missing store means there was
        // nothing to remove.
        if (risposta.stato == CredentialStore::Stato::errore)
            return {false, "La password precedente non è stata rimossa dal portachiavi del "
                           "desktop" +
                               tra_parentesi(risposta.errore) + "."};
        return {true, {}};
    }
    const auto risposta = portachiavi.imposta(VOCE_PASSWORD_SMTP, password);
    switch (risposta.stato) {
    case CredentialStore::Stato::ok:
        return {true, {}};
    case CredentialStore::Stato::non_disponibile:
        return {false, "La password non è stata salvata: il desktop non offre un portachiavi in "
                       "cui conservarla" +
                           tra_parentesi(risposta.errore) +
                           ". Per sicurezza non viene scritta nel database né altrove."};
    // On a write, an absent entry is reported like any other store failure.
    case CredentialStore::Stato::voce_assente:
    case CredentialStore::Stato::errore:
        break;
    }
    return {false, "La password non è stata salvata nel portachiavi del desktop" +
                       tra_parentesi(risposta.errore) + "."};
}

SmtpConfig smtp_config(const Row& azienda, std::string password) {
    return {azienda.testo("email_smtp_server"), azienda["email_smtp_port"],
            azienda.testo("email_username"), std::move(password)};
}

bool account_completo(const SmtpConfig& config) {
    const Value& porta = config.port;
    // Null, empty text or the number 0 count as missing; any non-empty text, even one that is not
    // a number, counts as present.
    const bool porta_presente = !porta.is_null() && !(porta.is_text() && porta.as_text().empty()) &&
                                !(porta.is_number() && *porta.numero() == 0.0);
    return !config.server.empty() && porta_presente && !config.username.empty() &&
           !config.password.empty();
}

std::string oggetto_preventivo(const Row& preventivo, const Row& azienda) {
    return "Preventivo N." + preventivo.testo("id") + " - " + azienda.testo("ragione_sociale");
}

std::string corpo_preventivo(const Row& preventivo, const Row& cliente, const Row& azienda) {
    return "Spett.le " + cliente.testo("ragione_sociale") +
           ",\n\nin allegato il nostro preventivo per:\n" + preventivo.testo("descrizione_lavoro") +
           "\n\nCordiali saluti,\n" + azienda.testo("ragione_sociale");
}

} // namespace corvello
