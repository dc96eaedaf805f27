#include "posta/libreria_posta.h"

#include <dlfcn.h>
#include <memory>

namespace corvello {

namespace {

struct ChiudiLibreria {
    void operator()(void* libreria) const { dlclose(libreria); }
};

std::string non_disponibile(const char* motivo) {
    return std::string("libreria di posta non disponibile (") +
           (motivo ? motivo : "motivo sconosciuto") + ")";
}

template <typename Funzione>
bool risolvi(void* libreria, const char* nome, Funzione& funzione, std::string& errore) {
    dlerror(); // a null symbol is only a failure when dlerror says so
    void* simbolo = dlsym(libreria, nome);
    if (const char* motivo = dlerror(); motivo || !simbolo) {
        errore = non_disponibile(motivo);
        return false;
    }
    funzione = reinterpret_cast<Funzione>(simbolo);
    return true;
}

} // namespace

LibreriaPosta carica_libreria_posta(const char* nome) {
    LibreriaPosta esito;
    // RTLD_LOCAL: the library's symbols stay out of the lookups of everything loaded later.
    std::unique_ptr<void, ChiudiLibreria> libreria(dlopen(nome, RTLD_NOW | RTLD_LOCAL));
    if (!libreria) {
        esito.errore = non_disponibile(dlerror());
        return esito;
    }
    FunzioniPosta f{};
    void* l = libreria.get();
    std::string& e = esito.errore;
    // One name gives both the member and the symbol looked up, so they cannot drift apart.
#define CORVELLO_RISOLVI(nome) risolvi(l, #nome, f.nome, e)
    const bool completa =
        CORVELLO_RISOLVI(curl_global_init) && CORVELLO_RISOLVI(curl_easy_init) &&
        CORVELLO_RISOLVI(curl_easy_cleanup) && CORVELLO_RISOLVI(curl_easy_setopt) &&
        CORVELLO_RISOLVI(curl_easy_perform) && CORVELLO_RISOLVI(curl_easy_getinfo) &&
        CORVELLO_RISOLVI(curl_easy_strerror) && CORVELLO_RISOLVI(curl_url) &&
        CORVELLO_RISOLVI(curl_url_set) && CORVELLO_RISOLVI(curl_url_cleanup) &&
        CORVELLO_RISOLVI(curl_url_strerror) && CORVELLO_RISOLVI(curl_slist_append) &&
        CORVELLO_RISOLVI(curl_slist_free_all);
#undef CORVELLO_RISOLVI
    if (!completa) return esito;
    (void)libreria.release(); // kept for the life of the process
    esito.funzioni = f;
    return esito;
}

const LibreriaPosta& libreria_posta() {
    static const LibreriaPosta libreria = carica_libreria_posta("libcurl.so.4");
    return libreria;
}

} // namespace corvello
