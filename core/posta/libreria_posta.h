// The mail library (libcurl), loaded when the first message is sent instead of at start-up: with
// its TLS, Kerberos, LDAP and SSH dependencies it would bring some 25 shared libraries into every
// start of the program, which sends mail rarely.
#pragma once

#include "dati/libreria_dinamica.h"

#include <curl/curl.h>
#include <optional>
#include <string>

namespace corvello {

// The library's functions the sender calls. Each is typed from the library's own declaration,
// so a call with the wrong signature does not compile; the members carry the functions' names.
struct FunzioniPosta {
    decltype(&::curl_global_init) curl_global_init;
    decltype(&::curl_easy_init) curl_easy_init;
    decltype(&::curl_easy_cleanup) curl_easy_cleanup;
    decltype(&::curl_easy_setopt) curl_easy_setopt;
    decltype(&::curl_easy_perform) curl_easy_perform;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo;
    decltype(&::curl_easy_strerror) curl_easy_strerror;
    decltype(&::curl_url) curl_url;
    decltype(&::curl_url_set) curl_url_set;
    decltype(&::curl_url_cleanup) curl_url_cleanup;
    decltype(&::curl_url_strerror) curl_url_strerror;
    decltype(&::curl_slist_append) curl_slist_append;
    decltype(&::curl_slist_free_all) curl_slist_free_all;
};

using LibreriaPosta = LibreriaCaricata<FunzioniPosta>;

// "libcurl.so.4", loaded at the first call (once per process, whichever thread comes first) and
// never unloaded: libcurl keeps global state. A failure is remembered too.
const LibreriaPosta& libreria_posta();

// Loads the library `nome` and resolves the functions above; `libreria_posta` calls it once.
// On failure nothing stays loaded.
LibreriaPosta carica_libreria_posta(const char* nome);

} // namespace corvello
