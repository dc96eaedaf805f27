/*
 * Loads libssl once per process and resolves the TLS client functions into a FunzioniSsl the same
 * way as libpq: either all of them are found, or there are no functions and the loader's reason is
 * kept.
 */
#include "dati/libreria_ssl.h"

namespace corvello {

const LibreriaSsl& libreria_ssl() {
    // Static as well: a failed load is kept too, so a missing libssl is not tried again within the
    // process.
    static const LibreriaSsl libreria = carica_libreria<FunzioniSsl>(
        "libssl.so.3", "libreria TLS non disponibile", [](LibreriaDinamica& l, FunzioniSsl& f) {
    // One name gives both the member and the symbol looked up, so they cannot drift apart.
#define CORVELLO_RISOLVI(nome) l.risolvi(#nome, f.nome)
            // The first missing name ends the chain, and its message is the one reported.
            return CORVELLO_RISOLVI(TLS_client_method) && CORVELLO_RISOLVI(SSL_CTX_new) &&
                   CORVELLO_RISOLVI(SSL_CTX_free) &&
                   CORVELLO_RISOLVI(SSL_CTX_load_verify_locations) && CORVELLO_RISOLVI(SSL_new) &&
                   CORVELLO_RISOLVI(SSL_free) && CORVELLO_RISOLVI(SSL_set_fd) &&
                   CORVELLO_RISOLVI(SSL_set1_host) && CORVELLO_RISOLVI(SSL_get0_param) &&
                   CORVELLO_RISOLVI(X509_VERIFY_PARAM_set1_ip_asc) && CORVELLO_RISOLVI(SSL_ctrl) &&
                   CORVELLO_RISOLVI(SSL_connect) && CORVELLO_RISOLVI(SSL_get_verify_result) &&
                   CORVELLO_RISOLVI(SSL_write) && CORVELLO_RISOLVI(SSL_read);
#undef CORVELLO_RISOLVI
        });
    return libreria;
}

} // namespace corvello
