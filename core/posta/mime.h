// The pieces of an outgoing mail: Base64, encoded header words and the whole MIME message.
#pragma once

#include <chrono>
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

// A header value as it goes on the wire: unchanged when it is printable ASCII, otherwise
// UTF-8 encoded words of at most 75 characters, each on its own folded line. Control
// characters are encoded too, so that no value can start a header of its own.
std::string valore_intestazione(std::string_view valore);

// An address as the user types it: "cliente@ditta.it" or "Nome Cliente <cliente@ditta.it>".
struct Indirizzo {
    std::string nome;    // the text before "<", without blanks or quotes around it
    std::string casella; // the address alone, as the SMTP envelope carries it
};
Indirizzo scomponi_indirizzo(std::string_view testo);
// An address header's value: the name as it is, quoted when it holds punctuation, or in
// encoded words when it is not ASCII; the address after it as it is.
std::string intestazione_indirizzo(std::string_view testo);
// The domain of an address when it is a plain host name, else "localhost": how the sender
// names itself in the greeting and in its message identifiers.
std::string dominio_mittente(std::string_view casella);

// "Wed, 16 Dec 2026 19:45:03 +0100": local time with its offset from UTC, English names as
// mail requires whatever the process locale.
std::string data_intestazione(std::chrono::system_clock::time_point istante);
// "<time.random@domain>" in hex, the domain being the sender's.
std::string identificativo_messaggio(std::string_view mittente,
                                     std::chrono::system_clock::time_point istante);

struct Allegato {
    std::string nome;      // the file name without its folders
    std::string contenuto; // the file's bytes
};

struct Messaggio {
    std::string mittente;     // an address, with or without a name: see Indirizzo
    std::string destinatario; // the same
    std::string oggetto;
    std::string corpo;
    std::optional<Allegato> allegato;
};

// multipart/mixed with MIME-Version, Content-Type, From, To, Subject, Date and Message-ID and
// no other header; the body as us-ascii 7bit when it is ASCII in lines of at most 998 bytes,
// else utf-8 Base64; the attachment as application/octet-stream in Base64. CRLF line ends
// throughout.
std::string componi_messaggio(const Messaggio& messaggio, std::string_view separatore,
                              std::string_view data, std::string_view identificativo);
// The same sent at `istante`, with a fresh random separator that occurs nowhere in the parts
// and a fresh identifier.
std::string
componi_messaggio(const Messaggio& messaggio,
                  std::chrono::system_clock::time_point istante = std::chrono::system_clock::now());

} // namespace corvello
