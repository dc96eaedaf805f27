// What a PostgreSQL server answers to a client's start-up message, read by the program itself:
// the code of its refusal (SQLSTATE), so that the reason a connection failed is told from a code
// and not from the client library's words.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

namespace corvello {

// How the start-up message goes and the answer comes back: a plain socket or a TLS session.
struct CanaleAvvio {
    std::function<bool(const std::string& dati)> scrivi;
    // Exactly `quanti` bytes, or false.
    std::function<bool(char* dove, std::size_t quanti)> leggi;
};

// The server's answer to a start-up for `utente` on `database`.
struct RifiutoAllAvvio {
    std::string codice; // the SQLSTATE, e.g. "57P03" for a server starting up
};
struct ChiedeAutenticazione {
    bool accettato = false; // nothing asked: the server lets the user in now, and is ready
};
struct NessunaRisposta {};
using RispostaAllAvvio = std::variant<NessunaRisposta, RifiutoAllAvvio, ChiedeAutenticazione>;

RispostaAllAvvio risposta_all_avvio(const CanaleAvvio& canale, const std::string& utente,
                                    const std::string& database);

// The Italian sentence for that answer, starting in lower case; `accesso_rifiutato` where the
// answer points at the user, the password or the database's name.
std::string motivo_dalla_risposta(const RispostaAllAvvio& risposta, const std::string& database,
                                  const std::string& accesso_rifiutato);

} // namespace corvello
