// The desktop's per-user credential store as the core sees it: one secret per entry name.
// The program's implementation lives with the user interface; tests use their own.
#pragma once

#include <string>
#include <string_view>

namespace corvello {

class CredentialStore {
public:
    enum class Stato {
        ok,
        voce_assente,    // reading an entry that does not exist
        non_disponibile, // the desktop offers no credential store
        annullato,       // the user cancelled the store's prompt
        errore,          // any other failure, for example a locked store
    };
    struct Risposta {
        Stato stato = Stato::ok;
        std::string valore; // the secret, after a successful read
        std::string errore; // the store's own description of a failure
    };

    virtual ~CredentialStore() = default;
    virtual Risposta leggi(std::string_view voce) = 0;
    // Replaces any earlier value of the entry.
    virtual Risposta imposta(std::string_view voce, std::string_view valore) = 0;
    // Removing an entry that does not exist succeeds.
    virtual Risposta rimuovi(std::string_view voce) = 0;
};

} // namespace corvello
