#include "dati/libreria_dinamica.h"

#include <dlfcn.h>
#include <utility>

namespace corvello {

namespace {

std::string non_disponibile(const std::string& contesto, const char* motivo) {
    return contesto + " (" + (motivo ? motivo : "motivo sconosciuto") + ")";
}

} // namespace

LibreriaDinamica::LibreriaDinamica(const char* nome, std::string contesto)
    : contesto_(std::move(contesto)) {
    // RTLD_LOCAL: the library's symbols stay out of the lookups of everything loaded later.
    libreria_ = dlopen(nome, RTLD_NOW | RTLD_LOCAL);
    if (!libreria_) errore_ = non_disponibile(contesto_, dlerror());
}

LibreriaDinamica::~LibreriaDinamica() {
    if (libreria_) dlclose(libreria_);
}

void* LibreriaDinamica::cerca(const char* nome) {
    if (!libreria_) return nullptr;
    dlerror(); // a null symbol is only a failure when dlerror says so
    void* simbolo = dlsym(libreria_, nome);
    if (const char* motivo = dlerror(); motivo || !simbolo) {
        errore_ = non_disponibile(contesto_, motivo);
        return nullptr;
    }
    return simbolo;
}

} // namespace corvello
