/*
 * Turns a libcurl result code and its error text into the message shown to the user: a fixed
 * Italian sentence chosen by the code, then the library's text after " Dettaglio tecnico: ". Codes
 * with no sentence give the library's text unchanged.
 */
#include "posta/spiegazione_posta.h"

#include <curl/curl.h>

namespace corvello {

namespace {

bool contiene(std::string_view testo, std::string_view parte) {
    return testo.find(parte) != std::string_view::npos;
}

// Returns a pointer to a string literal, or nullptr for any code not listed; the caller treats
// nullptr as "pass the detail through".
const char* frase(int codice, std::string_view dettaglio) {
    switch (codice) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "Server di posta non trovato: controlla il nome del server nelle impostazioni.";
    case CURLE_COULDNT_CONNECT:
        return "Il server di posta non è raggiungibile: controlla server, porta e connessione a "
               "Internet.";
    case CURLE_OPERATION_TIMEDOUT:
        return "Il server di posta non ha risposto in tempo: riprova più tardi o controlla "
               "server e porta.";
    case CURLE_USE_SSL_FAILED:
        return "Il server non accetta una connessione cifrata su questa porta: prova la porta "
               "465 (SSL) o 587 (STARTTLS).";
    case CURLE_PEER_FAILED_VERIFICATION:
        return "Il certificato del server non è attendibile o non corrisponde al suo nome: "
               "controlla il nome del server.";
    case CURLE_SSL_CONNECT_ERROR:
        return "La connessione cifrata con il server di posta non è riuscita.";
    case CURLE_LOGIN_DENIED:
        return "Accesso rifiutato dal server di posta: controlla utente e password.";
    case CURLE_WEIRD_SERVER_REPLY:
        return "Il server ha dato una risposta inattesa: forse server o porta non sono quelli "
               "di posta in uscita.";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
        return "Il server di posta ha chiuso la connessione.";
    // The same code covers a refused address and a broken connection, so the SMTP command named in
    // the detail decides. RCPT is tested first, so a detail naming both commands reads as a
    // refused recipient.
    case CURLE_SEND_ERROR:
        if (contiene(dettaglio, "RCPT"))
            return "Il server ha rifiutato l'indirizzo del destinatario.";
        if (contiene(dettaglio, "MAIL")) return "Il server ha rifiutato l'indirizzo del mittente.";
        return "La connessione con il server di posta si è interrotta.";
    default:
        return nullptr;
    }
}

} // namespace

std::string spiega_errore_posta(int codice, std::string_view dettaglio) {
    const char* spiegazione = frase(codice, dettaglio);
    // For example, CURLE_LOGIN_DENIED with "535 auth failed" gives the login sentence followed by
    // " Dettaglio tecnico: 535 auth failed".
    if (!spiegazione) return std::string(dettaglio);
    return std::string(spiegazione) + " Dettaglio tecnico: " + std::string(dettaglio);
}

} // namespace corvello
