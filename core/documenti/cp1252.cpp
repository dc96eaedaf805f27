#include "documenti/cp1252.h"

#include "testo/utf8.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace corvello {

namespace {

struct Voce {
    char32_t carattere;
    unsigned char byte;
};

// The code points of 0x80–0x9F; the other bytes from 0xA0 are their own code point.
constexpr Voce ALTI[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

// Characters that composition replaces by one of the code page (canonical singletons).
constexpr Voce SINGOLI[] = {
    {0x037E, ';'}, {0x0387, 0xB7}, {0x1FEF, '`'}, {0x1FFD, 0xB4}, {0x212A, 'K'}, {0x212B, 0xC5},
};

struct Composizione {
    char segno; // the base letter
    char32_t accento;
    unsigned char byte;
};

// Every letter of the code page that has a canonical decomposition into a base letter and
// one combining mark.
constexpr Composizione COMPOSTI[] = {
    {'A', 0x300, 0xC0}, {'E', 0x300, 0xC8}, {'I', 0x300, 0xCC}, {'O', 0x300, 0xD2},
    {'U', 0x300, 0xD9}, {'a', 0x300, 0xE0}, {'e', 0x300, 0xE8}, {'i', 0x300, 0xEC},
    {'o', 0x300, 0xF2}, {'u', 0x300, 0xF9}, {'A', 0x301, 0xC1}, {'E', 0x301, 0xC9},
    {'I', 0x301, 0xCD}, {'O', 0x301, 0xD3}, {'U', 0x301, 0xDA}, {'Y', 0x301, 0xDD},
    {'a', 0x301, 0xE1}, {'e', 0x301, 0xE9}, {'i', 0x301, 0xED}, {'o', 0x301, 0xF3},
    {'u', 0x301, 0xFA}, {'y', 0x301, 0xFD}, {'A', 0x302, 0xC2}, {'E', 0x302, 0xCA},
    {'I', 0x302, 0xCE}, {'O', 0x302, 0xD4}, {'U', 0x302, 0xDB}, {'a', 0x302, 0xE2},
    {'e', 0x302, 0xEA}, {'i', 0x302, 0xEE}, {'o', 0x302, 0xF4}, {'u', 0x302, 0xFB},
    {'A', 0x303, 0xC3}, {'N', 0x303, 0xD1}, {'O', 0x303, 0xD5}, {'a', 0x303, 0xE3},
    {'n', 0x303, 0xF1}, {'o', 0x303, 0xF5}, {'A', 0x308, 0xC4}, {'E', 0x308, 0xCB},
    {'I', 0x308, 0xCF}, {'O', 0x308, 0xD6}, {'U', 0x308, 0xDC}, {'Y', 0x308, 0x9F},
    {'a', 0x308, 0xE4}, {'e', 0x308, 0xEB}, {'i', 0x308, 0xEF}, {'o', 0x308, 0xF6},
    {'u', 0x308, 0xFC}, {'y', 0x308, 0xFF}, {'A', 0x30A, 0xC5}, {'a', 0x30A, 0xE5},
    {'C', 0x327, 0xC7}, {'c', 0x327, 0xE7}, {'S', 0x30C, 0x8A}, {'s', 0x30C, 0x9A},
    {'Z', 0x30C, 0x8E}, {'z', 0x30C, 0x9E},
};

constexpr char IGNOTO = '?';

bool combinante(char32_t c) {
    return c >= 0x300 && c <= 0x36F;
}

const Voce* cerca(const auto& tabella, char32_t c) {
    const auto it = std::find_if(std::begin(tabella), std::end(tabella),
                                 [c](const Voce& v) { return v.carattere == c; });
    return it == std::end(tabella) ? nullptr : &*it;
}

std::vector<char32_t> decodifica(std::string_view utf8) {
    std::vector<char32_t> caratteri;
    caratteri.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = prossimo_carattere(utf8, i);
        if (c == 0x340 || c == 0x341) c -= 0x40; // canonical equivalents of grave and acute
        caratteri.push_back(c);
    }
    return caratteri;
}

char byte_di(char32_t c) {
    if (c == '\t') return ' ';
    if (c < 0x20 || c == 0x7F) return c == '\n' ? '\n' : IGNOTO;
    if (c < 0x80) return static_cast<char>(c);
    if (c >= 0xA0 && c <= 0xFF) return static_cast<char>(c);
    if (const Voce* v = cerca(ALTI, c)) return static_cast<char>(v->byte);
    if (const Voce* v = cerca(SINGOLI, c)) return static_cast<char>(v->byte);
    return IGNOTO;
}

// The composed letter of `base` with `accento`, if the code page has one.
const Composizione* composto(char32_t base, char32_t accento) {
    const auto it = std::find_if(std::begin(COMPOSTI), std::end(COMPOSTI), [&](const auto& v) {
        return static_cast<char32_t>(v.segno) == base && v.accento == accento;
    });
    return it == std::end(COMPOSTI) ? nullptr : &*it;
}

} // namespace

std::string in_windows_1252(std::string_view utf8) {
    const std::vector<char32_t> c = decodifica(utf8);
    std::string out;
    out.reserve(c.size());
    for (std::size_t i = 0; i < c.size();) {
        if (c[i] == '\r') {
            out += '\n';
            i += (i + 1 < c.size() && c[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        std::size_t fine = i + 1;
        while (fine < c.size() && combinante(c[fine]))
            ++fine;
        // A letter takes the first of its accents that composes with it; any other accent is
        // not in the code page.
        const Composizione* unito = nullptr;
        std::size_t usato = fine;
        for (std::size_t k = i + 1; k < fine && !unito; ++k)
            if ((unito = composto(c[i], c[k]))) usato = k;
        out += unito ? static_cast<char>(unito->byte) : byte_di(c[i]);
        for (std::size_t k = i + 1; k < fine; ++k)
            if (k != usato) out += IGNOTO;
        i = fine;
    }
    return out;
}

} // namespace corvello
