// The desktop's credential store through qtkeychain: the Secret Service on Linux, the
// system's own store on the other desktops. Never falls back to storing in the clear.
#pragma once

#include "posta/portachiavi.h"

#include <QString>

namespace corvello {

// Every call blocks until the store has answered. Callable from any thread while the user
// interface thread runs its event loop.
class PortachiaviQt final : public CredentialStore {
public:
    explicit PortachiaviQt(QString servizio = QStringLiteral("Corvello"));

    Risposta leggi(std::string_view voce) override;
    Risposta imposta(std::string_view voce, std::string_view valore) override;
    Risposta rimuovi(std::string_view voce) override;

private:
    QString servizio_;
};

} // namespace corvello
