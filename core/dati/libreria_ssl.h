// The TLS library (OpenSSL's libssl), loaded only to tell why a connection to the shared server
// failed: a handshake of the program's own says whether the server's certificate is trusted, for
// which name, and why not, as a code rather than a sentence, and carries the start-up message
// whose answer says why the server refused.
#pragma once

#include "dati/libreria_dinamica.h"

#include <openssl/ssl.h>

namespace corvello {

struct FunzioniSsl {
    decltype(&::TLS_client_method) TLS_client_method;
    decltype(&::SSL_CTX_new) SSL_CTX_new;
    decltype(&::SSL_CTX_free) SSL_CTX_free;
    decltype(&::SSL_CTX_load_verify_locations) SSL_CTX_load_verify_locations;
    decltype(&::SSL_new) SSL_new;
    decltype(&::SSL_free) SSL_free;
    decltype(&::SSL_set_fd) SSL_set_fd;
    decltype(&::SSL_set1_host) SSL_set1_host;
    decltype(&::SSL_get0_param) SSL_get0_param;
    // libcrypto's, found through libssl, which depends on it.
    decltype(&::X509_VERIFY_PARAM_set1_ip_asc) X509_VERIFY_PARAM_set1_ip_asc;
    decltype(&::SSL_ctrl) SSL_ctrl;
    decltype(&::SSL_connect) SSL_connect;
    decltype(&::SSL_get_verify_result) SSL_get_verify_result;
    decltype(&::SSL_write) SSL_write;
    decltype(&::SSL_read) SSL_read;
};

using LibreriaSsl = LibreriaCaricata<FunzioniSsl>;

// "libssl.so.3", loaded at the first call and never unloaded.
const LibreriaSsl& libreria_ssl();

} // namespace corvello
