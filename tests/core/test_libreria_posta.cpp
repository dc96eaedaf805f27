/*
 * Tests on-demand loading of the mail library. The shared instance from libreria_posta() must come
 * back usable and be the same object on every call. carica_libreria_posta() on a bad path must
 * return no functions and a message in a fixed form that names the cause.
 */
#include "posta/libreria_posta.h"

#include <gtest/gtest.h>
#include <string>

using namespace corvello;

TEST(LibreriaPosta, CaricataAlPrimoUsoUnaSolaVolta) {
    const LibreriaPosta& libreria = libreria_posta();
    ASSERT_TRUE(libreria.funzioni) << libreria.errore;
    // A second call must hand back the very same object, not a fresh load.
    EXPECT_EQ(&libreria, &libreria_posta());
    EXPECT_STREQ(libreria.funzioni->curl_easy_strerror(CURLE_LOGIN_DENIED), "Login denied");
    EXPECT_STREQ(libreria.funzioni->curl_url_strerror(CURLUE_OK), "No error");
}

TEST(LibreriaPosta, FallimentoSpiegato) {
    struct Caso {
        const char* libreria;
        const char* nel_motivo; // what the loader's own message must name
    };
    const Caso casi[] = {
        {"libcorvello-inesistente.so.4", "libcorvello-inesistente.so.4"},
        // found, but not the mail library: the first missing function is named
        {"libc.so.6", "curl_global_init"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.libreria);
        const LibreriaPosta libreria = carica_libreria_posta(caso.libreria);
        EXPECT_FALSE(libreria.funzioni);
        // rfind from position 0 works as a starts-with check on the fixed prefix of the message.
        EXPECT_EQ(libreria.errore.rfind("libreria di posta non disponibile (", 0), 0u)
            << libreria.errore;
        EXPECT_NE(libreria.errore.find(caso.nel_motivo), std::string::npos) << libreria.errore;
        EXPECT_EQ(libreria.errore.back(), ')');
    }
}
