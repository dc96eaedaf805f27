/*
 * Builds the text of one outgoing message. It provides Base64 in both directions, UTF-8 encoded
 * words for header values, the From and To header forms, and the Date and Message-ID values.
 * componi_messaggio draws a separator that appears in none of the texts, then writes the headers,
 * a blank line, the text part, an optional Base64 attachment part and the closing delimiter. The
 * text part stays 7bit when it is ASCII with short lines; otherwise it becomes UTF-8 Base64.
 */
#include "posta/mime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>

namespace corvello {

namespace {

// A character's position in this string is its 6-bit value, and valore_base64 reverses that with
// find.
constexpr std::string_view ALFABETO =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view CRLF = "\r\n";
// An encoded word may be 75 characters long: "=?utf-8?b?" and "?=" leave 63 for the text,
// that is 15 groups of four, 45 bytes.
constexpr std::size_t BYTE_PER_PAROLA = 45;
// The longest line SMTP carries, without its CRLF.
constexpr std::size_t RIGA_MASSIMA = 998;

// Writes the Base64 text of `dati` at `p`; gives the end of what it wrote.
char* codifica_in(char* p, std::string_view dati) {
    // Going through unsigned char keeps bytes of 0x80 and above from sign-extending into the high
    // bits of the group.
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(dati[i]));
    };
    std::size_t i = 0;
    // Each full group of three bytes gives four characters. For example, "Man" is 0x4D616E, which
    // splits into the values 19, 22, 5 and 46, giving "TWFu".
    for (; i + 3 <= dati.size(); i += 3) {
        const std::uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        *p++ = ALFABETO[n >> 18];
        *p++ = ALFABETO[(n >> 12) & 0x3F];
        *p++ = ALFABETO[(n >> 6) & 0x3F];
        *p++ = ALFABETO[n & 0x3F];
    }
    // One or two bytes may be left over. One byte gives two characters plus "==" ("M" gives
    // "TQ=="), and two bytes give three characters plus "=".
    const std::size_t resto = dati.size() - i;
    if (resto > 0) {
        const std::uint32_t n = byte(i) << 16 | (resto == 2 ? byte(i + 1) << 8 : 0);
        *p++ = ALFABETO[n >> 18];
        *p++ = ALFABETO[(n >> 12) & 0x3F];
        *p++ = resto == 2 ? ALFABETO[(n >> 6) & 0x3F] : '=';
        *p++ = '=';
    }
    return p;
}

// Appends the Base64 text of `dati` in lines of 76 characters, each ended by CRLF.
void aggiungi_base64_in_righe(std::string& uscita, std::string_view dati) {
    // 57 bytes make one line of 76 characters.
    constexpr std::size_t BYTE_PER_RIGA = 57;
    // 57 is a multiple of three, so only the last line can be padded and the total matches
    // encoding the data in one piece. For example, 100 bytes make 2 lines, 136 characters plus 4
    // bytes of CRLF, 140 in all. Empty data adds nothing, not even a line end.
    const std::size_t righe = (dati.size() + BYTE_PER_RIGA - 1) / BYTE_PER_RIGA;
    const std::size_t inizio = uscita.size();
    uscita.resize(inizio + (dati.size() + 2) / 3 * 4 + righe * 2);
    char* p = uscita.data() + inizio;
    for (std::size_t i = 0; i < dati.size(); i += BYTE_PER_RIGA) {
        p = codifica_in(p, dati.substr(i, BYTE_PER_RIGA));
        *p++ = '\r';
        *p++ = '\n';
    }
}

// Gives -1 for any character outside the alphabet, so the decoder rejects it.
int valore_base64(char c) {
    const auto pos = ALFABETO.find(c);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// Length of the UTF-8 sequence that starts with `primo`; 1 for a byte that starts none.
std::size_t lunghezza_sequenza(unsigned char primo) {
    // Invalid lead bytes (C0, C1, F5 to FF) and continuation bytes all count as 1, so malformed
    // text still advances one byte at a time.
    if (primo >= 0xF0 && primo <= 0xF4) return 4;
    if (primo >= 0xE0 && primo <= 0xEF) return 3;
    if (primo >= 0xC2 && primo <= 0xDF) return 2;
    return 1;
}

// Tab, CR and LF count as not printable, so valore_intestazione encodes any value that contains
// them.
bool stampabile(std::string_view testo) {
    for (unsigned char c : testo)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Whether a text with CRLF line ends can travel as 7bit: no line past the SMTP limit.
bool righe_entro_il_limite(std::string_view testo) {
    std::size_t inizio = 0;
    while (true) {
        const auto fine = testo.find(CRLF, inizio);
        // The final piece, which has no CRLF after it, is measured too. A line of 998 characters
        // passes and one of 999 does not.
        if ((fine == std::string_view::npos ? testo.size() : fine) - inizio > RIGA_MASSIMA)
            return false;
        if (fine == std::string_view::npos) return true;
        inizio = fine + CRLF.size();
    }
}

// Only space and tab are removed, not line ends.
std::string_view senza_spazi_attorno(std::string_view testo) {
    while (!testo.empty() && (testo.front() == ' ' || testo.front() == '\t'))
        testo.remove_prefix(1);
    while (!testo.empty() && (testo.back() == ' ' || testo.back() == '\t'))
        testo.remove_suffix(1);
    return testo;
}

// A name that can go before an address unquoted: letters, digits, blanks and the signs that
// are not separators in an address header.
bool nome_semplice(std::string_view nome) {
    // '.' and ',' are missing here, so "Rossi S.p.A." is written between quotes.
    constexpr std::string_view SEGNI = "!#$%&'*+-/=?^_`{|}~ ";
    for (char c : nome) {
        const bool lettera = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!lettera && !(c >= '0' && c <= '9') && SEGNI.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// A non-negative number in decimal, with zeros in front up to `larghezza` digits.
void aggiungi_cifre(std::string& uscita, long numero, std::size_t larghezza) {
    std::array<char, 24> cifre{};
    // The buffer is large enough for any long in decimal. For example, 7 with a width of 2 becomes
    // "07".
    const auto fine = std::to_chars(cifre.data(), cifre.data() + cifre.size(), numero).ptr;
    const auto lunghezza = static_cast<std::size_t>(fine - cifre.data());
    if (lunghezza < larghezza) uscita.append(larghezza - lunghezza, '0');
    uscita.append(cifre.data(), fine);
}

// Appends `blocchi` random 32-bit blocks as hex.
void aggiungi_casuale(std::string& uscita, int blocchi) {
    // Each block adds 8 hex digits, least significant nibble first, so 4 blocks give 32 digits.
    std::random_device casuale;
    constexpr std::string_view cifre = "0123456789abcdef";
    for (int i = 0; i < blocchi; ++i) {
        std::uint32_t blocco = casuale();
        for (int j = 0; j < 8; ++j, blocco >>= 4)
            uscita += cifre[blocco & 0xF];
    }
}

// Line breaks of a text body as CRLF, the form mail carries: "\r\n", "\n" and "\r" alike.
std::string righe_crlf(std::string_view testo) {
    std::string uscita;
    uscita.reserve(testo.size() + testo.size() / 32);
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const char c = testo[i];
        if (c == '\r') {
            // "\r\n" is taken as one pair so it does not turn into two line ends. For example,
            // "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n".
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

// The result is this prefix followed by 32 random hex digits.
std::string separatore_casuale() {
    std::string separatore = "=_corvello_";
    aggiungi_casuale(separatore, 4);
    return separatore;
}

} // namespace

std::string base64_codifica(std::string_view dati) {
    // The output has exactly the encoded length, and empty data gives an empty string.
    std::string uscita((dati.size() + 2) / 3 * 4, '\0');
    codifica_in(uscita.data(), dati);
    return uscita;
}

std::string base64_in_righe(std::string_view dati) {
    std::string uscita;
    aggiungi_base64_in_righe(uscita, dati);
    return uscita;
}

// Blanks and line ends are skipped wherever they occur. What is left must come in whole groups of
// four; empty input decodes to an empty string.
std::optional<std::string> base64_decodifica(std::string_view testo) {
    std::string simboli;
    simboli.reserve(testo.size());
    for (char c : testo)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') simboli += c;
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
            // Once padding has begun, only more padding may follow, so "TQ=A" is rejected while
            // "TQ==" gives "M".
            if (riempimento > 0) return std::nullopt;
            v[j] = valore_base64(c);
            if (v[j] < 0) return std::nullopt;
        }
        // Padding places stay 0 in v. One "=" keeps two bytes of the group and two "=" keep one.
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

std::string valore_intestazione(std::string_view valore) {
    // A value made only of printable ASCII goes out unchanged. Anything else is cut into encoded
    // words of at most 45 bytes each. For example, "Fattura N. 1 - Società" is 23 bytes, so it
    // becomes one word with 32 Base64 characters.
    if (stampabile(valore)) return std::string(valore);
    std::string uscita;
    std::size_t inizio = 0;
    while (inizio < valore.size()) {
        // Whole characters only: a word never splits a UTF-8 sequence.
        std::size_t fine = inizio;
        while (fine < valore.size()) {
            const std::size_t passo = lunghezza_sequenza(static_cast<unsigned char>(valore[fine]));
            // The loop stops before any character that would push the word past 45 bytes. A step
            // is at most 4 bytes, so every word takes at least one character. min clamps a
            // sequence that is cut short at the end of the text.
            if (fine + passo - inizio > BYTE_PER_PAROLA) break;
            fine = std::min(fine + passo, valore.size());
        }
        // The next word goes on a folded line, which starts with a space.
        if (!uscita.empty()) uscita += "\r\n ";
        uscita.append("=?utf-8?b?")
            .append(base64_codifica(valore.substr(inizio, fine - inizio)))
            .append("?=");
        inizio = fine;
    }
    return uscita;
}

Indirizzo scomponi_indirizzo(std::string_view testo) {
    testo = senza_spazi_attorno(testo);
    const auto apertura = testo.rfind('<');
    if (testo.empty() || testo.back() != '>' || apertura == std::string_view::npos)
        return {{}, std::string(testo)};
    const std::string_view nome = senza_spazi_attorno(testo.substr(0, apertura));
    const std::string_view casella =
        senza_spazi_attorno(testo.substr(apertura + 1, testo.size() - apertura - 2));
    if (nome.size() < 2 || nome.front() != '"' || nome.back() != '"')
        return {std::string(nome), std::string(casella)};
    std::string senza_virgolette;
    for (std::size_t i = 1; i + 1 < nome.size(); ++i) {
        // A backslash drops out and the character after it is kept. A backslash just before the
        // closing quote is kept as it is.
        if (nome[i] == '\\' && i + 2 < nome.size()) ++i;
        senza_virgolette += nome[i];
    }
    return {std::move(senza_virgolette), std::string(casella)};
}

std::string intestazione_indirizzo(std::string_view testo) {
    const Indirizzo indirizzo = scomponi_indirizzo(testo);
    // An address that is not printable ASCII cannot be split safely: all of it is encoded.
    if (!stampabile(indirizzo.casella)) return valore_intestazione(testo);
    if (indirizzo.nome.empty()) return indirizzo.casella;
    std::string uscita;
    if (!stampabile(indirizzo.nome)) {
        uscita = valore_intestazione(indirizzo.nome);
    } else if (nome_semplice(indirizzo.nome)) {
        uscita = indirizzo.nome;
    } else {
        // A printable name that is not simple is quoted, with '"' and '\' escaped. For example,
        // Rossi S.p.A. becomes "Rossi S.p.A." in quotes, followed by <address>.
        uscita = "\"";
        for (char c : indirizzo.nome) {
            if (c == '"' || c == '\\') uscita += '\\';
            uscita += c;
        }
        uscita += '"';
    }
    return uscita.append(" <").append(indirizzo.casella).append(">");
}

std::string dominio_mittente(std::string_view casella) {
    const auto chiocciola = casella.rfind('@');
    const std::string_view dominio =
        chiocciola == std::string_view::npos ? std::string_view{} : casella.substr(chiocciola + 1);
    bool valido = !dominio.empty() && dominio.front() != '.' && dominio.back() != '.' &&
                  dominio.find("..") == std::string_view::npos;
    for (char c : dominio) {
        const bool lettera = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!lettera && !(c >= '0' && c <= '9') && c != '-' && c != '.') valido = false;
    }
    return valido ? std::string(dominio) : "localhost";
}

std::string data_intestazione(std::chrono::system_clock::time_point istante) {
    constexpr std::array<std::string_view, 7> GIORNI = {"Sun", "Mon", "Tue", "Wed",
                                                        "Thu", "Fri", "Sat"};
    constexpr std::array<std::string_view, 12> MESI = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = std::chrono::system_clock::to_time_t(istante);
    std::tm ora{};
    // localtime_r and tm_gmtoff come from the POSIX platform, and the offset includes daylight
    // time.
    localtime_r(&t, &ora);
    const long scarto = ora.tm_gmtoff / 60; // minutes east of UTC
    std::string uscita;
    uscita.append(GIORNI.at(static_cast<std::size_t>(ora.tm_wday))).append(", ");
    aggiungi_cifre(uscita, ora.tm_mday, 2);
    uscita.append(" ").append(MESI.at(static_cast<std::size_t>(ora.tm_mon))).append(" ");
    aggiungi_cifre(uscita, ora.tm_year + 1900L, 4);
    uscita += ' ';
    aggiungi_cifre(uscita, ora.tm_hour, 2);
    uscita += ':';
    aggiungi_cifre(uscita, ora.tm_min, 2);
    uscita += ':';
    aggiungi_cifre(uscita, ora.tm_sec, 2);
    uscita.append(scarto < 0 ? " -" : " +");
    // The offset is turned from minutes into hours and minutes. For example, -210 minutes gives
    // 3*100+30 = 330, written " -0330", and +60 gives " +0100".
    aggiungi_cifre(uscita, std::labs(scarto) / 60 * 100 + std::labs(scarto) % 60, 4);
    return uscita;
}

std::string identificativo_messaggio(std::string_view mittente,
                                     std::chrono::system_clock::time_point istante) {
    // The form is "<" + microseconds since the epoch in hex + "." + 32 random hex digits + "@" +
    // the sender's domain + ">".
    const auto microsecondi =
        std::chrono::duration_cast<std::chrono::microseconds>(istante.time_since_epoch()).count();
    std::array<char, 24> cifre{};
    const auto fine = std::to_chars(cifre.data(), cifre.data() + cifre.size(),
                                    static_cast<std::uint64_t>(microsecondi), 16)
                          .ptr;
    std::string uscita = "<";
    uscita.append(cifre.data(), fine).append(".");
    aggiungi_casuale(uscita, 4);
    return uscita.append("@")
        .append(dominio_mittente(scomponi_indirizzo(mittente).casella))
        .append(">");
}

std::string componi_messaggio(const Messaggio& messaggio, std::string_view separatore,
                              std::string_view data, std::string_view identificativo) {
    const std::string delimitatore = "--" + std::string(separatore);
    std::string uscita;
    const std::size_t allegato = messaggio.allegato ? messaggio.allegato->contenuto.size() : 0;
    // The space to reserve is estimated: 57 attachment bytes become one line of 76 characters plus
    // CRLF, which is where 78 comes from.
    uscita.reserve(1024 + messaggio.corpo.size() * 2 + allegato / 57 * 78 + 80);
    intestazione(uscita, "MIME-Version", "1.0");
    intestazione(uscita, "Content-Type",
                 "multipart/mixed; boundary=\"" + std::string(separatore) + "\"");
    intestazione(uscita, "From", intestazione_indirizzo(messaggio.mittente));
    intestazione(uscita, "To", intestazione_indirizzo(messaggio.destinatario));
    intestazione(uscita, "Subject", valore_intestazione(messaggio.oggetto));
    intestazione(uscita, "Date", data);
    intestazione(uscita, "Message-ID", identificativo);
    uscita.append(CRLF);

    uscita.append(delimitatore).append(CRLF);
    const std::string corpo = righe_crlf(messaggio.corpo);
    // The body is sent as it is only if every byte is ASCII and no line passes 998 characters. One
    // accented letter or one long line switches it to UTF-8 Base64.
    if (solo_ascii(corpo) && righe_entro_il_limite(corpo)) {
        intestazione(uscita, "Content-Type", "text/plain; charset=\"us-ascii\"");
        intestazione(uscita, "Content-Transfer-Encoding", "7bit");
        // The CRLF after the body makes the next delimiter start a line of its own. In the Base64
        // branch each line already ends in CRLF.
        uscita.append(CRLF).append(corpo).append(CRLF);
    } else {
        intestazione(uscita, "Content-Type", "text/plain; charset=\"utf-8\"");
        intestazione(uscita, "Content-Transfer-Encoding", "base64");
        uscita.append(CRLF);
        aggiungi_base64_in_righe(uscita, corpo);
    }

    if (messaggio.allegato) {
        uscita.append(delimitatore).append(CRLF);
        intestazione(uscita, "Content-Type", "application/octet-stream");
        intestazione(uscita, "Content-Transfer-Encoding", "base64");
        intestazione(uscita, "Content-Disposition",
                     valore_intestazione("attachment; filename= " + messaggio.allegato->nome));
        uscita.append(CRLF);
        aggiungi_base64_in_righe(uscita, messaggio.allegato->contenuto);
    }
    // The closing delimiter ends the multipart body.
    uscita.append(delimitatore).append("--").append(CRLF);
    return uscita;
}

std::string componi_messaggio(const Messaggio& messaggio,
                              std::chrono::system_clock::time_point istante) {
    // Base64 lines cannot hold the separator ("_" is not in their alphabet); the headers and
    // an ASCII body might, however unlikely.
    std::string separatore;
    // Each try draws 128 random bits, so the loop almost never runs more than once.
    do {
        separatore = separatore_casuale();
    } while (
        messaggio.corpo.find(separatore) != std::string::npos ||
        messaggio.oggetto.find(separatore) != std::string::npos ||
        messaggio.mittente.find(separatore) != std::string::npos ||
        messaggio.destinatario.find(separatore) != std::string::npos ||
        (messaggio.allegato && messaggio.allegato->nome.find(separatore) != std::string::npos));
    // The date and the Message-ID are both taken from the same instant.
    return componi_messaggio(messaggio, separatore, data_intestazione(istante),
                             identificativo_messaggio(messaggio.mittente, istante));
}

} // namespace corvello
