#include "mime.h"

#include <gtest/gtest.h>

using namespace corvello;

namespace {

struct CasoBase64 {
    std::string dati;
    std::string codificato;
};

TEST(Base64, CodificaEDecodificaIVettoriNoti) {
    const std::vector<CasoBase64> casi = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& caso : casi) {
        EXPECT_EQ(base64_codifica(caso.dati), caso.codificato);
        EXPECT_EQ(base64_decodifica(caso.codificato), caso.dati);
    }
    EXPECT_EQ(base64_decodifica(" Zm9v\r\nYmFy\n"), "foobar");
}

TEST(Base64, RifiutaIlTestoCheNonLoE) {
    for (const char* testo : {"Zm9", "Zg=", "Zm=v", "Z===", "====", "Zg==Zg==", "Zm9*", "Zm9vYg=x"})
        EXPECT_EQ(base64_decodifica(testo), std::nullopt) << testo;
}

TEST(Base64, RigheDi76CaratteriConCrlf) {
    EXPECT_EQ(base64_in_righe(""), "");
    const std::string righe = base64_in_righe(std::string(58, 'x'));
    // 57 bytes fill one line of 76 characters exactly; the 58th starts another.
    ASSERT_EQ(righe.size(), 76u + 2 + 4 + 2);
    EXPECT_EQ(righe.substr(76, 2), "\r\n");
    EXPECT_EQ(righe.substr(78), "eA==\r\n");
}

TEST(Utf8, RiconosceLeSequenzeValide) {
    for (const char* valido : {"", "abc", "è", "€ 12", "\xF0\x9F\x98\x80"})
        EXPECT_TRUE(utf8_valido(valido)) << valido;
    for (const char* errato :
         {"\xC3", "\x80", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "a\xFF"})
        EXPECT_FALSE(utf8_valido(errato));
}

TEST(Intestazioni, SoloIValoriNonAsciiDiventanoParoleCodificate) {
    EXPECT_EQ(valore_intestazione("Preventivo N.7 - Rossi Srl"), "Preventivo N.7 - Rossi Srl");
    EXPECT_EQ(valore_intestazione("Società"), "=?utf-8?b?U29jaWV0w6A=?=");
    // A line end would start a header of its own.
    EXPECT_EQ(valore_intestazione("x\r\nBcc: a@b.it"), "=?utf-8?b?eA0KQmNjOiBhQGIuaXQ=?=");
}

TEST(Intestazioni, UnValoreLungoSiDivideSenzaSpezzareICaratteri) {
    std::string valore;
    for (int i = 0; i < 60; ++i)
        valore += "è";
    const std::string uscita = valore_intestazione(valore);
    std::string ricomposto;
    std::size_t inizio = 0, parole = 0;
    while (inizio <= uscita.size()) {
        const auto fine = std::min(uscita.find("\r\n ", inizio), uscita.size());
        const std::string parola = uscita.substr(inizio, fine - inizio);
        EXPECT_LE(parola.size(), 75u);
        ASSERT_EQ(parola.substr(0, 10), "=?utf-8?b?");
        const auto byte = base64_decodifica(parola.substr(10, parola.size() - 12));
        ASSERT_TRUE(byte && utf8_valido(*byte)) << parola;
        ricomposto += *byte;
        ++parole;
        inizio = fine + 3;
    }
    EXPECT_EQ(parole, 3u);
    EXPECT_EQ(ricomposto, valore);
}

TEST(Messaggio, DisposizioneEsatta) {
    Messaggio m{"a@b.it", "c@d.it", "Oggetto", "riga 1\nriga 2\r\nriga 3\rfine\n",
                Allegato{"p.pdf", "abc"}};
    EXPECT_EQ(componi_messaggio(m, "SEP"), "MIME-Version: 1.0\r\n"
                                           "Content-Type: multipart/mixed; boundary=\"SEP\"\r\n"
                                           "From: a@b.it\r\n"
                                           "To: c@d.it\r\n"
                                           "Subject: Oggetto\r\n"
                                           "\r\n"
                                           "--SEP\r\n"
                                           "Content-Type: text/plain; charset=\"us-ascii\"\r\n"
                                           "Content-Transfer-Encoding: 7bit\r\n"
                                           "\r\n"
                                           "riga 1\r\nriga 2\r\nriga 3\r\nfine\r\n\r\n"
                                           "--SEP\r\n"
                                           "Content-Type: application/octet-stream\r\n"
                                           "Content-Transfer-Encoding: base64\r\n"
                                           "Content-Disposition: attachment; filename= p.pdf\r\n"
                                           "\r\n"
                                           "YWJj\r\n"
                                           "--SEP--\r\n");

    m = {"a@b.it", "c@d.it", "Oggetto", "è", std::nullopt};
    EXPECT_EQ(componi_messaggio(m, "SEP"), "MIME-Version: 1.0\r\n"
                                           "Content-Type: multipart/mixed; boundary=\"SEP\"\r\n"
                                           "From: a@b.it\r\n"
                                           "To: c@d.it\r\n"
                                           "Subject: Oggetto\r\n"
                                           "\r\n"
                                           "--SEP\r\n"
                                           "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                                           "Content-Transfer-Encoding: base64\r\n"
                                           "\r\n"
                                           "w6g=\r\n"
                                           "--SEP--\r\n");
}

TEST(Messaggio, IlSeparatoreCambiaOgniVolta) {
    const Messaggio m{"a@b.it", "c@d.it", "Oggetto", "testo", std::nullopt};
    EXPECT_NE(componi_messaggio(m), componi_messaggio(m));
}

} // namespace
