// Decoding UTF-8 one code point at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvello {

// Decodes the sequence at `i` and moves `i` past it; an invalid sequence (bad lead or
// continuation byte, truncated, overlong, a surrogate, above U+10FFFF) gives U+FFFD and
// advances one byte.
inline char32_t prossimo_carattere(std::string_view t, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(t[i]);
    const int lunghezza = b0 < 0x80           ? 1
                          : (b0 >> 5) == 0x6  ? 2
                          : (b0 >> 4) == 0xE  ? 3
                          : (b0 >> 3) == 0x1E ? 4
                                              : 0;
    if (lunghezza == 0 || i + lunghezza > t.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = lunghezza == 1 ? b0 : b0 & (0x7F >> lunghezza);
    for (int k = 1; k < lunghezza; ++k) {
        const auto b = static_cast<unsigned char>(t[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    constexpr char32_t minimo[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < minimo[lunghezza] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += lunghezza;
    return c;
}

// Whether `t` is valid UTF-8 throughout.
bool utf8_valido(std::string_view t);

// `t` with each invalid sequence replaced by U+FFFD, as the text is shown; valid text unchanged.
std::string utf8_riparato(std::string_view t);

} // namespace corvello
