// A credential store in memory, with a failure that every call can be made to report.
#pragma once

#include "posta/portachiavi.h"

#include <map>
#include <optional>
#include <string>

namespace corvello::test {

class PortachiaviFinto : public CredentialStore {
public:
    std::map<std::string, std::string, std::less<>> voci;
    // When set, every call fails with this state and the text "guasto simulato".
    std::optional<Stato> guasto;

    Risposta leggi(std::string_view voce) override {
        if (guasto) return {*guasto, {}, "guasto simulato"};
        const auto it = voci.find(voce);
        if (it == voci.end()) return {Stato::voce_assente, {}, {}};
        return {Stato::ok, it->second, {}};
    }
    Risposta imposta(std::string_view voce, std::string_view valore) override {
        if (guasto) return {*guasto, {}, "guasto simulato"};
        voci.insert_or_assign(std::string(voce), std::string(valore));
        return {};
    }
    Risposta rimuovi(std::string_view voce) override {
        if (guasto) return {*guasto, {}, "guasto simulato"};
        if (const auto it = voci.find(voce); it != voci.end()) voci.erase(it);
        return {};
    }
};

} // namespace corvello::test
