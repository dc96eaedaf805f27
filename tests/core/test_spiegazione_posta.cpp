/*
 * Checks spiega_errore_posta, which turns a libcurl error code and its detail text into a message
 * for the user. For the codes listed, an Italian sentence comes first and the library's detail is
 * kept word for word at the end; for a code it has no sentence for, the detail comes back
 * unchanged.
 */
#include "posta/spiegazione_posta.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

using corvello::spiega_errore_posta;

TEST(SpiegazionePosta, LaFraseItalianaPrecedeIlTestoDellaLibreria) {
    struct Caso {
        int codice;
        const char* dettaglio;
        const char* frase;
    };
    // CURLE_SEND_ERROR gets three different sentences depending on whether RCPT or MAIL appears in
    // the detail, with a general one when neither does.
    const Caso casi[] = {
        {CURLE_USE_SSL_FAILED, "Requested SSL level failed: STARTTLS not supported.",
         "Il server non accetta una connessione cifrata su questa porta"},
        {CURLE_SEND_ERROR, "Failure when sending data to the peer: RCPT failed: 550",
         "Il server ha rifiutato l'indirizzo del destinatario."},
        {CURLE_SEND_ERROR, "Failure when sending data to the peer: MAIL failed: 553",
         "Il server ha rifiutato l'indirizzo del mittente."},
        {CURLE_SEND_ERROR, "Failure when sending data to the peer",
         "La connessione con il server di posta si è interrotta."},
        {CURLE_COULDNT_RESOLVE_HOST, "Couldn't resolve host name", "Server di posta non trovato"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.dettaglio);
        const std::string testo = spiega_errore_posta(caso.codice, caso.dettaglio);
        EXPECT_EQ(testo.rfind(caso.frase, 0), 0u) << testo;
        EXPECT_EQ(testo.substr(testo.size() - std::string(caso.dettaglio).size()), caso.dettaglio);
    }
}

TEST(SpiegazionePosta, UnErroreRaroLasciaIlTestoDellaLibreria) {
    EXPECT_EQ(spiega_errore_posta(CURLE_OUT_OF_MEMORY, "Out of memory"), "Out of memory");
}
