/*
 * Resolves the mail library's functions into a FunzioniPosta, and keeps that one result for the
 * whole process.
 */
#include "posta/libreria_posta.h"

namespace corvello {

LibreriaPosta carica_libreria_posta(const char* nome) {
    return carica_libreria<FunzioniPosta>(
        nome, "libreria di posta non disponibile", [](LibreriaDinamica& l, FunzioniPosta& f) {
    // One name gives both the member and the symbol looked up, so they cannot drift apart.
#define CORVELLO_RISOLVI(nome) l.risolvi(#nome, f.nome)
            // The && chain stops at the first symbol that cannot be resolved, and the lambda then
            // reports the failure to carica_libreria.
            return CORVELLO_RISOLVI(curl_global_init) && CORVELLO_RISOLVI(curl_easy_init) &&
                   CORVELLO_RISOLVI(curl_easy_cleanup) && CORVELLO_RISOLVI(curl_easy_setopt) &&
                   CORVELLO_RISOLVI(curl_easy_perform) && CORVELLO_RISOLVI(curl_easy_getinfo) &&
                   CORVELLO_RISOLVI(curl_easy_strerror) && CORVELLO_RISOLVI(curl_url) &&
                   CORVELLO_RISOLVI(curl_url_set) && CORVELLO_RISOLVI(curl_url_cleanup) &&
                   CORVELLO_RISOLVI(curl_url_strerror) && CORVELLO_RISOLVI(curl_slist_append) &&
                   CORVELLO_RISOLVI(curl_slist_free_all);
#undef CORVELLO_RISOLVI
        });
}

const LibreriaPosta& libreria_posta() {
    // A function-local static is built by the first caller while concurrent callers wait. So the
    // library is loaded at most once, and a failed load is never retried.
    static const LibreriaPosta libreria = carica_libreria_posta("libcurl.so.4");
    return libreria;
}

} // namespace corvello
