// Text for the electronic invoice, whose free-text fields allow only the characters of Basic
// Latin and the Latin-1 Supplement. The file stays UTF-8: what changes is which characters it
// may hold.
#pragma once

#include <string>
#include <string_view>

namespace corvello {

struct TestoLatin1 {
    bool ok = true;
    std::string testo;     // UTF-8 whose characters are all below U+0100, when ok
    std::string rifiutato; // otherwise the first refused character as a message shows it
};

// `utf8` with the characters the format allows. Latin-1 letters pass as they are (a letter
// followed by a combining accent is composed first); what has a plain equivalent is
// transliterated ("€" → "EUR", curly quotes → ' and ", dashes and bullets → "-", "…" → "...",
// "™" → "TM", Latin letters with accents outside Latin-1 → their base letter); tabs, line
// breaks and other spaces become one blank, zero-width characters go; blanks at the ends are
// trimmed. Anything else refuses the text: an emoji or another script (shown as itself), a
// control character ("U+0007") or a byte that is not UTF-8 ("byte 0xFF").
TestoLatin1 in_latin1(std::string_view utf8);

// The number of characters (code points) of UTF-8 text.
std::size_t lunghezza_caratteri(std::string_view utf8);

} // namespace corvello
