// A shared library loaded at run time (the mail's, the shared database's): opened with its
// symbols kept to itself, its functions resolved by name, closed again unless kept.
#pragma once

#include <string>

namespace corvello {

class LibreriaDinamica {
public:
    // `contesto` starts the Italian sentence of a failure: "libreria … non disponibile".
    LibreriaDinamica(const char* nome, std::string contesto);
    ~LibreriaDinamica();
    LibreriaDinamica(const LibreriaDinamica&) = delete;
    LibreriaDinamica& operator=(const LibreriaDinamica&) = delete;

    bool aperta() const { return libreria_ != nullptr; }
    // Why the library or a function could not be had: the context with the loader's message.
    const std::string& errore() const { return errore_; }

    // Resolves `nome` into `funzione`, typed by the caller from the library's declaration.
    template <typename Funzione> bool risolvi(const char* nome, Funzione& funzione) {
        void* simbolo = cerca(nome);
        if (!simbolo) return false;
        funzione = reinterpret_cast<Funzione>(simbolo);
        return true;
    }

    // Kept loaded for the life of the process: the libraries keep global state.
    void tieni() { libreria_ = nullptr; }

private:
    void* cerca(const char* nome);

    void* libreria_ = nullptr;
    std::string contesto_;
    std::string errore_;
};

} // namespace corvello
