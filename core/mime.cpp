/*
 * Builds the text of an outgoing mail: Base64 encoding and decoding, ASCII and UTF-8 checks,
 * encoded words for header values, and the whole multipart/mixed message. The one-argument
 * componi_messaggio draws random separators until one occurs in no part of the message, then hands
 * it to the two-argument form. That form writes the headers (each value through
 * valore_intestazione), the text part, the optional attachment and the closing delimiter. The body
 * is turned to CRLF line ends before the choice between 7bit and Base64. No state is kept between
 * calls.
 */
#include "mime.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace corvello {

namespace {

// The position of each character is its six-bit value, for both encoding and valore_base64, so the
// order must stay as it is.
constexpr std::string_view ALFABETO =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view CRLF = "\r\n";
// An encoded word may be 75 characters long: "=?utf-8?b?" and "?=" leave 63 for the text,
// that is 15 groups of four, 45 bytes.
constexpr std::size_t BYTE_PER_PAROLA = 45;

// Any character outside the alphabet gives -1, "=" included; base64_decodifica deals with padding
// before it calls this.
int valore_base64(char c) {
    const auto pos = ALFABETO.find(c);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// Length of the UTF-8 sequence that starts with `primo`; 1 for a byte that starts none.
std::size_t lunghezza_sequenza(unsigned char primo) {
    // Continuation bytes 0x80 to 0xBF, and 0xC0, 0xC1 and 0xF5 to 0xFF, all fall through to 1:
    // utf8_valido rejects them, and valore_intestazione steps over them one byte at a time.
    if (primo >= 0xF0 && primo <= 0xF4) return 4;
    if (primo >= 0xE0 && primo <= 0xEF) return 3;
    if (primo >= 0xC2 && primo <= 0xDF) return 2;
    return 1;
}

// Only space through tilde pass, so a value holding a tab, CR or LF is encoded rather than written
// raw; an empty value counts as printable.
bool stampabile(std::string_view testo) {
    for (unsigned char c : testo)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Line breaks of a text body as CRLF, the form mail carries: "\r\n", "\n" and "\r" alike.
std::string righe_crlf(std::string_view testo) {
    std::string uscita;
    uscita.reserve(testo.size() + testo.size() / 32);
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const char c = testo[i];
        if (c == '\r') {
            // A CR directly followed by LF is one break, so the LF is skipped: "a\r\nb" gives one
            // CRLF, while "a\r\rb" gives two.
            if (i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
            uscita += CRLF;
        } else if (c == '\n') {
            uscita += CRLF;
        } else {
            uscita += c;
        }
    }
    return uscita;
}

void intestazione(std::string& uscita, std::string_view nome, std::string_view valore) {
    uscita.append(nome).append(": ").append(valore).append(CRLF);
}

// The 11-character prefix plus 32 hex digits, from four 32-bit draws read lowest nibble first,
// makes 43 characters, within the 70 MIME allows for a boundary.
std::string separatore_casuale() {
    std::random_device casuale;
    std::string separatore = "=_corvello_";
    constexpr std::string_view cifre = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        std::uint32_t blocco = casuale();
        for (int j = 0; j < 8; ++j, blocco >>= 4)
            separatore += cifre[blocco & 0xF];
    }
    return separatore;
}

} // namespace

std::string base64_codifica(std::string_view dati) {
    std::string uscita;
    // Exact output size: every started group of three bytes gives four characters, so 4 bytes give
    // 8.
    uscita.reserve((dati.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= dati.size(); i += 3) {
        const std::uint32_t n = static_cast<unsigned char>(dati[i]) << 16 |
                                static_cast<unsigned char>(dati[i + 1]) << 8 |
                                static_cast<unsigned char>(dati[i + 2]);
        for (int spostamento : {18, 12, 6, 0})
            uscita += ALFABETO[(n >> spostamento) & 0x3F];
    }
    // Example for "Ma" (0x4D 0x61), where resto is 2: n is 0x4D6100, its top three sextets are 19,
    // 22 and 4, and the result is "TWE=". With one byte left, two characters are followed by "==".
    const std::size_t resto = dati.size() - i;
    if (resto > 0) {
        std::uint32_t n = static_cast<unsigned char>(dati[i]) << 16;
        if (resto == 2) n |= static_cast<unsigned char>(dati[i + 1]) << 8;
        uscita += ALFABETO[(n >> 18) & 0x3F];
        uscita += ALFABETO[(n >> 12) & 0x3F];
        uscita += resto == 2 ? ALFABETO[(n >> 6) & 0x3F] : '=';
        uscita += '=';
    }
    return uscita;
}

std::string base64_in_righe(std::string_view dati) {
    constexpr std::size_t LARGHEZZA = 76;
    const std::string codificato = base64_codifica(dati);
    std::string uscita;
    uscita.reserve(codificato.size() + codificato.size() / LARGHEZZA * 2 + 2);
    // The last line may be shorter than 76. Empty input gives an empty text with no CRLF.
    for (std::size_t i = 0; i < codificato.size(); i += LARGHEZZA)
        uscita.append(codificato, i, LARGHEZZA).append(CRLF);
    return uscita;
}

std::optional<std::string> base64_decodifica(std::string_view testo) {
    std::string simboli;
    simboli.reserve(testo.size());
    for (char c : testo)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') simboli += c;
    // Once blanks are stripped, the length must be a multiple of four, so unpadded "QQ" is
    // rejected; empty input gives an empty result, not nothing.
    if (simboli.size() % 4 != 0) return std::nullopt;

    std::string uscita;
    uscita.reserve(simboli.size() / 4 * 3);
    for (std::size_t i = 0; i < simboli.size(); i += 4) {
        const bool ultimo = i + 4 == simboli.size();
        std::array<int, 4> v{};
        int riempimento = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = simboli[i + j];
            if (c == '=') {
                // Padding only closes the last group, in its last one or two places.
                if (!ultimo || j < 2) return std::nullopt;
                ++riempimento;
                continue;
            }
            // A symbol after "=" in the same group is rejected, as in "QQ=A".
            if (riempimento > 0) return std::nullopt;
            v[j] = valore_base64(c);
            if (v[j] < 0) return std::nullopt;
        }
        // Places holding "=" stay 0 in v, so n still lines up. "TWE=" gives 19, 22, 4, 0, then n =
        // 0x4D6100, and only two bytes, "Ma", are kept because riempimento is 1.
        const std::uint32_t n = v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3];
        uscita += static_cast<char>(n >> 16);
        if (riempimento < 2) uscita += static_cast<char>((n >> 8) & 0xFF);
        if (riempimento < 1) uscita += static_cast<char>(n & 0xFF);
    }
    return uscita;
}

bool solo_ascii(std::string_view testo) {
    for (unsigned char c : testo)
        if (c > 0x7F) return false;
    return true;
}

// An empty text is valid; bytes below 0x80 take one step each.
bool utf8_valido(std::string_view testo) {
    std::size_t i = 0;
    while (i < testo.size()) {
        const auto primo = static_cast<unsigned char>(testo[i]);
        if (primo < 0x80) {
            ++i;
            continue;
        }
        const std::size_t lunghezza = lunghezza_sequenza(primo);
        // A byte that starts no sequence, or a sequence cut short by the end of the text, fails
        // before any later byte is read.
        if (lunghezza == 1 || i + lunghezza > testo.size()) return false;
        // The second byte's range excludes overlong forms, surrogates and code points past
        // U+10FFFF.
        const auto secondo = static_cast<unsigned char>(testo[i + 1]);
        unsigned char minimo = 0x80, massimo = 0xBF;
        // Example: E0 80 80 would be an overlong form of U+0000, so after E0 the second byte must
        // be at least A0. After ED the maximum 9F keeps out the surrogates from ED A0 80 upward.
        if (primo == 0xE0) minimo = 0xA0;
        if (primo == 0xED) massimo = 0x9F;
        if (primo == 0xF0) minimo = 0x90;
        if (primo == 0xF4) massimo = 0x8F;
        if (secondo < minimo || secondo > massimo) return false;
        for (std::size_t k = 2; k < lunghezza; ++k) {
            const auto c = static_cast<unsigned char>(testo[i + k]);
            if (c < 0x80 || c > 0xBF) return false;
        }
        i += lunghezza;
    }
    return true;
}

// Each word holds at most 45 bytes, which become 60 Base64 characters; with "=?utf-8?b?" and "?="
// a word is 72 characters long. Words after the first are folded with CRLF and a space.
std::string valore_intestazione(std::string_view valore) {
    if (stampabile(valore)) return std::string(valore);
    std::string uscita;
    std::size_t inizio = 0;
    while (inizio < valore.size()) {
        // Whole characters only: a word never splits a UTF-8 sequence.
        std::size_t fine = inizio;
        while (fine < valore.size()) {
            const std::size_t passo = lunghezza_sequenza(static_cast<unsigned char>(valore[fine]));
            // Example: 46 ASCII bytes give one word of 45 and one of 1. A three-byte character
            // that starts at byte 44 would pass 45, so the word closes before it.
            if (fine + passo - inizio > BYTE_PER_PAROLA) break;
            // The min keeps a sequence cut short at the end of the value from stepping past its
            // size. Each word takes at least one character, since no step exceeds 4.
            fine = std::min(fine + passo, valore.size());
        }
        if (!uscita.empty()) uscita += "\r\n ";
        uscita.append("=?utf-8?b?")
            .append(base64_codifica(valore.substr(inizio, fine - inizio)))
            .append("?=");
        inizio = fine;
    }
    return uscita;
}

std::string componi_messaggio(const Messaggio& messaggio, std::string_view separatore) {
    const std::string delimitatore = "--" + std::string(separatore);
    std::string uscita;
    intestazione(uscita, "MIME-Version", "1.0");
    intestazione(uscita, "Content-Type",
                 "multipart/mixed; boundary=\"" + std::string(separatore) + "\"");
    intestazione(uscita, "From", valore_intestazione(messaggio.mittente));
    intestazione(uscita, "To", valore_intestazione(messaggio.destinatario));
    intestazione(uscita, "Subject", valore_intestazione(messaggio.oggetto));
    // The empty line ends the message headers; the first part follows.
    uscita.append(CRLF);

    uscita.append(delimitatore).append(CRLF);
    const std::string corpo = righe_crlf(messaggio.corpo);
    // Any byte above 0x7F in the converted body moves it to UTF-8 in Base64.
    if (solo_ascii(corpo)) {
        intestazione(uscita, "Content-Type", "text/plain; charset=\"us-ascii\"");
        intestazione(uscita, "Content-Transfer-Encoding", "7bit");
        // The CRLF after the body keeps the next delimiter on its own line; the Base64 branch
        // needs none, since each of its lines already ends in CRLF.
        uscita.append(CRLF).append(corpo).append(CRLF);
    } else {
        intestazione(uscita, "Content-Type", "text/plain; charset=\"utf-8\"");
        intestazione(uscita, "Content-Transfer-Encoding", "base64");
        uscita.append(CRLF).append(base64_in_righe(corpo));
    }

    if (messaggio.allegato) {
        uscita.append(delimitatore).append(CRLF);
        intestazione(uscita, "Content-Type", "application/octet-stream");
        intestazione(uscita, "Content-Transfer-Encoding", "base64");
        intestazione(uscita, "Content-Disposition",
                     valore_intestazione("attachment; filename= " + messaggio.allegato->nome));
        uscita.append(CRLF).append(base64_in_righe(messaggio.allegato->contenuto));
    }
    uscita.append(delimitatore).append("--").append(CRLF);
    return uscita;
}

std::string componi_messaggio(const Messaggio& messaggio) {
    // Base64 lines cannot hold the separator ("_" is not in their alphabet); the headers and
    // an ASCII body might, however unlikely.
    std::string separatore;
    // A fresh draw is taken until the separator occurs in none of the parts that go out as text.
    // The body is checked before its line ends are changed, which adds or removes only CR and LF.
    do {
        separatore = separatore_casuale();
    } while (
        messaggio.corpo.find(separatore) != std::string::npos ||
        messaggio.oggetto.find(separatore) != std::string::npos ||
        messaggio.mittente.find(separatore) != std::string::npos ||
        messaggio.destinatario.find(separatore) != std::string::npos ||
        (messaggio.allegato && messaggio.allegato->nome.find(separatore) != std::string::npos));
    return componi_messaggio(messaggio, separatore);
}

} // namespace corvello
