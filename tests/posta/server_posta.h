// The test SMTP servers (tests/servizi/server_smtp.py) with fresh certificates, started once
// per test program on 127.0.0.1 and stopped at its end.
#pragma once

#include "posta/email_sender.h"
#include "processo_figlio.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvello::test {

// The account the servers accept; the password is not ASCII on purpose.
inline constexpr const char* UTENTE_PROVA = "mittente@corvello.test";
inline constexpr const char* PASSWORD_PROVA = "Pàss segreta-42";

class ServerPosta {
public:
    static ServerPosta& avviato();

    ServerPosta(const ServerPosta&) = delete;
    ServerPosta& operator=(const ServerPosta&) = delete;

    int porta(const std::string& nome) const { return porte_.at(nome); }
    // What the server `nome` saw since the last azzera(), one object per step.
    std::vector<nlohmann::json> eventi(const std::string& nome) const;
    // The names of the events, in order: "CONNESSIONE", "EHLO", "AUTH", "MAIL", ...
    std::vector<std::string> nomi_eventi(const std::string& nome) const;
    void azzera() const;

    // The account aimed at `nome`: port 465 for the "tls*" servers, their own port otherwise.
    SmtpConfig account(const std::string& nome) const;
    // Options that trust the test authority; port 465 is dialled as
    // the port of `nome`.
    OpzioniInvio opzioni(const std::string& nome) const;

private:
    ServerPosta();

    // Certificates and logs; removed after the servers have stopped, also when they fail to
    // start.
    struct Cartella {
        Cartella();
        ~Cartella();
        Cartella(const Cartella&) = delete;
        Cartella& operator=(const Cartella&) = delete;
        std::filesystem::path percorso;
    };

    Cartella cartella_;
    std::unique_ptr<ProcessoFiglio> processo_;
    std::map<std::string, int> porte_;
};

} // namespace corvello::test
