// A shared library loaded at run time (the mail's, the shared database's): opened with its
// symbols kept to itself, its functions resolved by name, closed again unless kept.
#pragma once

#include <optional>
#include <string>
#include <utility>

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

// A library's functions once loaded, or why the library cannot be used (an Italian sentence with
// the loader's own message).
template <typename Funzioni> struct LibreriaCaricata {
    std::optional<Funzioni> funzioni;
    std::string errore;
};

// Loads `nome` and has `risolvi(libreria, funzioni)` resolve its functions (true when all were
// found); on success the library stays loaded for the life of the process, on failure nothing
// stays loaded.
template <typename Funzioni, typename Risolvi>
LibreriaCaricata<Funzioni> carica_libreria(const char* nome, std::string contesto,
                                           Risolvi risolvi) {
    LibreriaDinamica libreria(nome, std::move(contesto));
    Funzioni funzioni{};
    if (!libreria.aperta() || !risolvi(libreria, funzioni))
        return {std::nullopt, libreria.errore()};
    libreria.tieni();
    return {funzioni, {}};
}

} // namespace corvello
