/*
 * Tests in_latin1, which prepares text for a format limited to Latin-1. Characters that exist in
 * Latin-1 pass as they are, many others become ASCII look-alikes or are dropped, whitespace is
 * collapsed and trimmed, and any remaining character makes the result fail with that character
 * named. lunghezza_caratteri counts characters, not bytes.
 */
#include "fiscale/testo_latin1.h"

#include <gtest/gtest.h>

using namespace corvello;

namespace {

struct Caso {
    const char* testo;
    const char* atteso; // the text the format gets
};

// A combining accent is merged when the precomposed letter exists in Latin-1 (e + U+0301 gives é).
// After s the result š is not in Latin-1, so the mark is dropped. Letters outside Latin-1 lose
// their diacritic (Ł becomes L), while ó is kept.
constexpr Caso AMMESSI[] = {
    {"Città", "Città"},
    {"Müller Straße", "Müller Straße"},
    {"Prezzo 100 €", "Prezzo 100 EUR"},
    {"“citato” e ‘singolo’ l’altro", "\"citato\" e 'singolo' l'altro"},
    {"Bolzano – Milano — andata", "Bolzano - Milano - andata"},
    {"Attendere…", "Attendere..."},
    {"Marca™", "MarcaTM"},
    {"• prima voce", "- prima voce"},
    {"a\u00A0b\u2009c\u202Fd", "a b c d"},
    {"  spazi   in\tmezzo \r\n", "spazi in mezzo"},
    {"zero\u200Bwidth\uFEFF", "zerowidth"},
    {"Łódź", "Lódz"},
    {"Erdoğan Şişli", "Erdogan Sisli"},
    {"Dvořák Čapek Ćosić", "Dvorák Capek Cosic"},
    {"Kőszeg Łukasz Šibenik Žilina", "Koszeg Lukasz Sibenik Zilina"},
    {"Œuvre cœur Istanbul ı", "OEuvre coeur Istanbul i"},
    {"Ștefan Țepeș", "Stefan Tepes"},
    {"Cafe\u0301 and s\u030C", "Café and s"},
    {"", ""},
};

struct Rifiuto {
    const char* testo;
    const char* rifiutato;
};

// Control characters are named by code point and a byte that is not valid UTF-8 by its hex value;
// any other character is named as itself. A combining mark with nothing before it is refused; for
// 中文 the first character is the one named.
constexpr Rifiuto RIFIUTATI[] = {
    {"Trasporto 😀", "😀"},
    {"中文", "中"},
    {"a\x07"
     "b",
     "U+0007"},
    {"a\xFF"
     "b",
     "byte 0xFF"},
    {"riga\u0085", "U+0085"},
    {"\u0301 da solo", "\u0301"},
    {"Ωmega", "Ω"},
};

} // namespace

TEST(TestoLatin1, AmmessiETraslitterati) {
    for (const Caso& c : AMMESSI) {
        const TestoLatin1 t = in_latin1(c.testo);
        EXPECT_TRUE(t.ok) << c.testo << ": " << t.rifiutato;
        EXPECT_EQ(t.testo, c.atteso) << c.testo;
        // In UTF-8 every character from U+0100 up begins with a byte of 0xC4 or more, so a cap of
        // 0xC3 on every byte proves the output stays within U+0000–U+00FF.
        for (std::size_t i = 0; i < t.testo.size(); ++i)
            EXPECT_LE(static_cast<unsigned char>(t.testo[i]), 0xC3) << c.testo; // below U+0100
    }
}

TEST(TestoLatin1, RifiutatiNominandoIlCarattere) {
    for (const Rifiuto& r : RIFIUTATI) {
        const TestoLatin1 t = in_latin1(r.testo);
        EXPECT_FALSE(t.ok) << r.testo;
        EXPECT_EQ(t.rifiutato, r.rifiutato) << r.testo;
    }
}

TEST(TestoLatin1, LunghezzaInCaratteri) {
    // "Città" is six bytes in UTF-8 but counts as five characters.
    EXPECT_EQ(lunghezza_caratteri("Città"), 5u);
    EXPECT_EQ(lunghezza_caratteri(""), 0u);
}
