/*
 * Checks in_windows_1252, which turns UTF-8 text into single-byte code page text. Each case pairs
 * an input with the exact bytes expected: plain text, accented and typographic characters,
 * decomposed accents composed before mapping, one "?" for each character or invalid byte outside
 * the page, line ends folded to "\n", a tab turned into a blank, and other controls turned into
 * "?".
 */
#include "documenti/cp1252.h"

#include <gtest/gtest.h>

using namespace corvello;

TEST(Cp1252, TestiDelProgramma) {
    struct Caso {
        const char* utf8;
        const char* atteso;
    };
    const Caso casi[] = {
        {"Preventivo N. 12", "Preventivo N. 12"},
        {"€ -12.00", "\x80 -12.00"},
        {"àèéìòù ÀÈÉÌÒÙ", "\xE0\xE8\xE9\xEC\xF2\xF9 \xC0\xC8\xC9\xCC\xD2\xD9"},
        {"Città…", "Citt\xE0\x85"},
        {"l’autista “Rossi” — ok", "l\x92"
                                   "autista \x93Rossi\x94 \x97 ok"},
        {"Šž Œ ™ ‰", "\x8A\x9E \x8C \x99 \x89"},
        // decomposed accents are composed first
        {"Citta\u0300 perche\u0301 S\u030Cpela N\u0303 c\u0327",
         "Citt\xE0 perch\xE9 \x8Apela \xD1 \xE7"},
        {"A\u0340 e\u0341", "\xC0 \xE9"},
        {"\u212B \u212A \u037E", "\xC5 K ;"},
        // outside the code page: one "?" for each character, the rest kept
        {"Ditta 漢字 Srl", "Ditta ?? Srl"},
        {"🚚 ok", "? ok"},
        {"q\u0301", "q?"},
        {"e\u0301\u0308", "\xE9?"},
        {"\u0301a", "?a"},
        {"\u0081\u00A0\u00FF", "?\xA0\xFF"},
        {"a\xFF"
         "b\xC3",
         "a?b?"},
        // line ends and controls
        {"a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"a\tb\x01"
         "c\x7F",
         "a b?c?"},
        {"", ""},
    };
    // The input is streamed on failure, so a failing case can be told apart from the others in the
    // list.
    for (const auto& c : casi)
        EXPECT_EQ(in_windows_1252(c.utf8), c.atteso) << c.utf8;
}
