/*
 * Converts UTF-8 text into UTF-8 that holds only code points below U+0100, walking one code point
 * at a time through prossimo_carattere. Each character is dropped, merged into the previous letter
 * as an accent, kept, replaced from a range table or a list, or it refuses the whole text. A
 * refused text carries only that character, as a message shows it. Runs of spaces become a single
 * blank, written only before the next kept character, so none are left at either end.
 */
#include "fiscale/testo_latin1.h"

#include "testo/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

namespace corvello {

namespace {

// Latin Extended-A (U+0100–U+017F), each letter as its base letter(s).
constexpr std::array<std::string_view, 128> LATINO_ESTESO_A = {
    "A", "a", "A",  "a",  "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    "D", "d", "E",  "e",  "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    "G", "g", "G",  "g",  "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    "l", "L", "l",  "N",  "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    "S", "s", "T",  "t",  "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    "U", "u", "U",  "u",  "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};

// One code point and its ASCII replacement, found by a linear search of SOSTITUZIONI.
struct Sostituzione {
    char32_t carattere;
    std::string_view con;
};

// Punctuation and symbols with a plain equivalent, and the few letters outside Latin
// Extended-A that Italian clients' names and addresses bring (Romanian, the florin sign).
constexpr Sostituzione SOSTITUZIONI[] = {
    {0x0192, "f"},  {0x0218, "S"},  {0x0219, "s"},  {0x021A, "T"}, {0x021B, "t"}, {0x02C6, "^"},
    {0x02DC, "~"},  {0x2010, "-"},  {0x2011, "-"},  {0x2012, "-"}, {0x2013, "-"}, {0x2014, "-"},
    {0x2015, "-"},  {0x2018, "'"},  {0x2019, "'"},  {0x201A, "'"}, {0x201B, "'"}, {0x201C, "\""},
    {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2022, "-"}, {0x2023, "-"}, {0x2026, "..."},
    {0x2032, "'"},  {0x2033, "\""}, {0x2039, "'"},  {0x203A, "'"}, {0x2043, "-"}, {0x20AC, "EUR"},
    {0x2116, "N."}, {0x2122, "TM"}, {0x2212, "-"},  {0x2219, "-"}, {0x25AA, "-"}, {0x25CF, "-"},
    {0x25E6, "-"},
};

// Combining accents with the Latin-1 letters they make with a base letter.
struct Composizione {
    char32_t accento;
    std::string_view basi;
    // basi[i] carrying `accento` gives composti[i], so the two strings must keep the same length
    // and order.
    std::u32string_view composti;
};
constexpr Composizione COMPOSIZIONI[] = {
    {0x300, "AEIOUaeiou", U"\u00C0\u00C8\u00CC\u00D2\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9"},
    {0x301, "AEIOUYaeiouy",
     U"\u00C1\u00C9\u00CD\u00D3\u00DA\u00DD\u00E1\u00E9\u00ED\u00F3\u00FA\u00FD"},
    {0x302, "AEIOUaeiou", U"\u00C2\u00CA\u00CE\u00D4\u00DB\u00E2\u00EA\u00EE\u00F4\u00FB"},
    {0x303, "ANOano", U"\u00C3\u00D1\u00D5\u00E3\u00F1\u00F5"},
    {0x308, "AEIOUaeiouy", U"\u00C4\u00CB\u00CF\u00D6\u00DC\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF"},
    {0x30A, "Aa", U"\u00C5\u00E5"},
    {0x327, "Cc", U"\u00C7\u00E7"},
};

// Counts the no-break space and the Unicode space characters too, so they collapse into the single
// blank like tabs and line breaks.
bool spazio(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool larghezza_zero(char32_t c) {
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF;
}

bool combinante(char32_t c) {
    return c >= 0x300 && c <= 0x36F;
}

// C0 and C1 controls and DEL. Tab, CR and LF never reach this test, because spazio catches them
// first.
bool controllo(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Only correct for c below U+0100. ASCII takes one byte, anything else two: U+00E8 gives 0xC3
// 0xA8.
void aggiungi(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Upper-case hex, left-padded with zeros to `cifre`: (7, 4) gives "0007" and (255, 2) gives "FF".
std::string esadecimale(unsigned valore, int cifre) {
    std::array<char, 8> buf{};
    const auto fine = std::to_chars(buf.data(), buf.data() + buf.size(), valore, 16).ptr;
    std::string s(buf.data(), fine);
    for (char& c : s)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    s.insert(0, static_cast<std::size_t>(std::max(0, cifre - static_cast<int>(s.size()))), '0');
    return s;
}

// The Latin-1 letter of `base` with `accento`, or 0.
char32_t composto(char base, char32_t accento) {
    // `base` is the output's last byte. After a Latin-1 letter already written as two bytes, that
    // byte is a continuation byte that matches no base, so the accent is dropped: "é" followed by
    // U+0301 stays "é".
    for (const Composizione& c : COMPOSIZIONI)
        if (c.accento == accento)
            if (const auto pos = c.basi.find(base); pos != std::string_view::npos)
                return c.composti[pos];
    return 0;
}

// A letter an accent may follow: Basic Latin, Latin-1 and the Latin letters transliterated.
bool lettera(char32_t c) {
    // Covers Latin Extended-A and B as well. A transliterated letter leaves an ASCII letter at the
    // end of the output, so "Ā" followed by U+0301 becomes "Á".
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c < 0x250 && c != 0xD7 && c != 0xF7);
}

} // namespace

TestoLatin1 in_latin1(std::string_view utf8) {
    TestoLatin1 r;
    std::string& out = r.testo;
    bool spazio_in_sospeso = false;
    // Whether the last character written was a letter, which a combining accent may follow.
    bool dopo_lettera = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t inizio = i;
        const char32_t c = prossimo_carattere(utf8, i);
        const std::string_view originale = utf8.substr(inizio, i - inizio);
        // A replacement character decoded from bytes other than its own encoding means the input
        // was not UTF-8. It is reported by its first byte, for example "byte 0xFF".
        if (c == 0xFFFD && originale != "\uFFFD") {
            return {
                false, {}, "byte 0x" + esadecimale(static_cast<unsigned char>(utf8[inizio]), 2)};
        }
        if (spazio(c)) {
            // Set only once something has been written, so leading blanks vanish; a pending blank
            // at the end is never written.
            spazio_in_sospeso = !out.empty();
            dopo_lettera = false;
            continue;
        }
        if (larghezza_zero(c)) continue;
        // A combining accent that does not follow a letter goes on down: it is not below U+0180
        // and not in SOSTITUZIONI, so it refuses the text.
        if (combinante(c) && dopo_lettera) {
            // An accent on a letter: the composed Latin-1 letter, or the letter without it.
            if (const char32_t unito = composto(out.back(), c)) {
                out.pop_back();
                aggiungi(out, unito);
            }
            // When no composed Latin-1 letter exists, the accent is dropped and the letter kept.
            continue;
        }
        if (controllo(c)) return {false, {}, "U+" + esadecimale(static_cast<unsigned>(c), 4)};

        std::string parte;
        // Below U+0100 the character passes as it is; controls were already refused above.
        if (c < 0x100) {
            aggiungi(parte, c);
        } else if (c < 0x180) {
            parte = LATINO_ESTESO_A[c - 0x100];
        } else {
            const auto s = std::find_if(std::begin(SOSTITUZIONI), std::end(SOSTITUZIONI),
                                        [c](const Sostituzione& v) { return v.carattere == c; });
            // Anything without a replacement, such as an emoji, refuses the text and shows its own
            // bytes.
            if (s == std::end(SOSTITUZIONI)) return {false, {}, std::string(originale)};
            parte = s->con;
        }
        // The pending blank goes before the new part, so "a \t b" becomes "a b".
        if (spazio_in_sospeso) out += ' ';
        spazio_in_sospeso = false;
        out += parte;
        // Set from the source character, not its replacement: after "€" (written as "EUR") it is
        // false, so a following accent refuses the text.
        dopo_lettera = lettera(c);
    }
    return r;
}

// Counts every byte that is not a continuation byte (10xxxxxx), so "è", which is two bytes, counts
// as one.
std::size_t lunghezza_caratteri(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace corvello
