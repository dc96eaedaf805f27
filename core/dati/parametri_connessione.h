// What a connection to the shared server is made with: the parameters of a connection string or
// URI as libpq reads them, with the program's own defaults wherever the string sets none, so
// that every way in (the settings' frame, CORVELLO_DATABASE) keeps the same promises: the
// password never in clear (the server's certificate verified, against the system's authorities
// when no authority is given), and no wait on a silent network longer than seconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvello {

using ParametriConnessione = std::vector<std::pair<std::string, std::string>>;

// The system's authorities, which verify a server whose certificate a public authority signed.
inline constexpr const char* AUTORITA_DI_SISTEMA = "/etc/ssl/certs/ca-certificates.crt";

// How long a connection waits for the server to answer, in seconds.
inline constexpr int ATTESA_CONNESSIONE_S = 5;
// How long a statement may run before the server stops it, in milliseconds; a move onto the
// server lifts it for its own transaction.
inline constexpr int ATTESA_ISTRUZIONE_MS = 30000;
// How long the program waits for an answer before it takes the server for lost: the server's own
// limit and a margin, for a server that never got the statement.
inline constexpr int ATTESA_RISPOSTA_MS = ATTESA_ISTRUZIONE_MS + 10000;

// The parameters of `connessione` with the program's defaults added; nothing, with `errore`
// saying why in Italian, when the string cannot be read (or libpq cannot be loaded).
std::optional<ParametriConnessione> parametri_connessione(const std::string& connessione,
                                                          std::string& errore);

// The value of `chiave`, empty when it is not set.
std::string valore_parametro(const ParametriConnessione& parametri, std::string_view chiave);

} // namespace corvello
