// Why a connection to the shared server failed, found out by the program itself: can the server
// be reached, does it offer encryption, is its certificate trusted, and for which name. Never
// from the client library's words, which it translates into the desktop's language.
#pragma once

#include "dati/parametri_connessione.h"

#include <string>

namespace corvello {

// An Italian sentence, starting in lower case, to follow "Impossibile collegarsi al database
// condiviso: ".
std::string diagnosi_connessione(const ParametriConnessione& parametri);

} // namespace corvello
