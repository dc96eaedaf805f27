// The pieces of an outgoing mail: Base64, encoded header words and the whole MIME message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvello {

std::string base64_codifica(std::string_view dati);
// Base64 in lines of 76 characters, each ended by CRLF, as a MIME body carries it.
std::string base64_in_righe(std::string_view dati);
// The standard alphabet with "=" padding to a multiple of four; blanks and line ends between
// the characters are skipped. Any other text gives nothing.
std::optional<std::string> base64_decodifica(std::string_view testo);

bool solo_ascii(std::string_view testo);
bool utf8_valido(std::string_view testo);

// A header value as it goes on the wire: unchanged when it is printable ASCII, otherwise
// UTF-8 encoded words of at most 75 characters, each on its own folded line. Control
// characters are encoded too, so that no value can start a header of its own.
std::string valore_intestazione(std::string_view valore);

struct Allegato {
    std::string nome;      // the file name without its folders
    std::string contenuto; // the file's bytes
};

struct Messaggio {
    std::string mittente;
    std::string destinatario;
    std::string oggetto;
    std::string corpo;
    std::optional<Allegato> allegato;
};

// multipart/mixed with MIME-Version, Content-Type, From, To and Subject and no other header;
// the body as us-ascii 7bit when it is ASCII, else utf-8 Base64; the attachment as
// application/octet-stream in Base64. CRLF line ends throughout.
std::string componi_messaggio(const Messaggio& messaggio, std::string_view separatore);
// The same with a fresh random separator that occurs nowhere in the parts.
std::string componi_messaggio(const Messaggio& messaggio);

} // namespace corvello
