// An Italian sentence for the common ways a mail submission fails, put before the mail
// library's own English text (kept for support).
#pragma once

#include <string>
#include <string_view>

namespace corvello {

// `codice` is the library's result code, `dettaglio` its text (what went wrong, in English,
// with the server's reply when there was one). Gives "Frase italiana. Dettaglio tecnico: …",
// or the library's text alone when the failure is not a common one.
std::string spiega_errore_posta(int codice, std::string_view dettaglio);

} // namespace corvello
