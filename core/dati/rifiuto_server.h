// The shared server's refusal told in Italian: a sentence chosen from the engine's error code
// (SQLSTATE) and the names it reports, never from its words, which it translates into the
// server's language; its own text follows as the technical detail.
#pragma once

#include <string>

namespace corvello {

struct RifiutoServer {
    std::string codice;   // SQLSTATE, empty when the server sent none (a connection lost)
    std::string primario; // the server's sentence
    std::string tabella;
    std::string colonna;
    std::string vincolo;
};

std::string spiega_rifiuto_server(const RifiutoServer& rifiuto);

// "Dettaglio tecnico: " and what the engine said, on a line after the program's sentence.
std::string con_dettaglio(std::string frase, const std::string& dettaglio);

} // namespace corvello
