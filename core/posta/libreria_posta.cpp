#include "posta/libreria_posta.h"

#include "dati/libreria_dinamica.h"

namespace corvello {

LibreriaPosta carica_libreria_posta(const char* nome) {
    LibreriaPosta esito;
    LibreriaDinamica libreria(nome, "libreria di posta non disponibile");
    FunzioniPosta f{};
    // One name gives both the member and the symbol looked up, so they cannot drift apart.
#define CORVELLO_RISOLVI(nome) libreria.risolvi(#nome, f.nome)
    const bool completa =
        libreria.aperta() && CORVELLO_RISOLVI(curl_global_init) &&
        CORVELLO_RISOLVI(curl_easy_init) && CORVELLO_RISOLVI(curl_easy_cleanup) &&
        CORVELLO_RISOLVI(curl_easy_setopt) && CORVELLO_RISOLVI(curl_easy_perform) &&
        CORVELLO_RISOLVI(curl_easy_getinfo) && CORVELLO_RISOLVI(curl_easy_strerror) &&
        CORVELLO_RISOLVI(curl_url) && CORVELLO_RISOLVI(curl_url_set) &&
        CORVELLO_RISOLVI(curl_url_cleanup) && CORVELLO_RISOLVI(curl_url_strerror) &&
        CORVELLO_RISOLVI(curl_slist_append) && CORVELLO_RISOLVI(curl_slist_free_all);
#undef CORVELLO_RISOLVI
    if (!completa) {
        esito.errore = libreria.errore();
        return esito;
    }
    libreria.tieni();
    esito.funzioni = f;
    return esito;
}

const LibreriaPosta& libreria_posta() {
    static const LibreriaPosta libreria = carica_libreria_posta("libcurl.so.4");
    return libreria;
}

} // namespace corvello
