/*
 * Checks the pieces that build an outgoing mail message and the message they produce together.
 * Base64 is covered with and without 76-column lines, and so are UTF-8 validation and RFC 2047
 * encoded words in header values. Further cases cover address splitting, the English Date header
 * in the local zone and the Message-ID made from sender and instant. componi_messaggio is tested
 * two ways. One passes a fixed separator, date and identifier, so the output can be compared byte
 * for byte. The other generates them, so the output is matched by pattern or must differ between
 * calls.
 */
#include "fuso_orario.h"
#include "posta/mime.h"
#include "testo/utf8.h"

#include <gtest/gtest.h>
#include <regex>

using namespace corvello;
using namespace corvello::test;
using namespace std::chrono;

namespace {

// Builds a clock instant from whole seconds since the epoch, so the cases can be written as plain
// integers.
system_clock::time_point istante(std::int64_t secondi) {
    return system_clock::time_point(seconds(secondi));
}

// 2026-12-16 18:45:03 UTC.
constexpr std::int64_t INVERNO_2026 = 1797446703;

struct CasoBase64 {
    std::string dati;
    std::string codificato;
};

// Each case runs both ways, so encoding and decoding must be exact inverses, including the empty
// string and bytes that are not text.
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
    // Decoding skips spaces and line breaks anywhere in the text, so folded base64 reads back
    // whole.
    EXPECT_EQ(base64_decodifica(" Zm9v\r\nYmFy\n"), "foobar");
}

// Rejected inputs: lengths that are not a multiple of four, padding in the wrong place or of the
// wrong amount, data after padding, and characters outside the alphabet.
TEST(Base64, RifiutaIlTestoCheNonLoE) {
    for (const char* testo : {"Zm9", "Zg=", "Zm=v", "Z===", "====", "Zg==Zg==", "Zm9*", "Zm9vYg=x"})
        EXPECT_EQ(base64_decodifica(testo), std::nullopt) << testo;
}

TEST(Base64, RigheDi76CaratteriConCrlf) {
    EXPECT_EQ(base64_in_righe(""), "");
    // Expected size: 76 characters plus CRLF for the first 57 bytes, then the one leftover byte
    // padded to 4 characters with a CRLF of its own.
    const std::string righe = base64_in_righe(std::string(58, 'x'));
    // 57 bytes fill one line of 76 characters exactly; the 58th starts another.
    ASSERT_EQ(righe.size(), 76u + 2 + 4 + 2);
    EXPECT_EQ(righe.substr(76, 2), "\r\n");
    EXPECT_EQ(righe.substr(78), "eA==\r\n");
}

// Rejected inputs include truncated sequences, stray continuation bytes, encodings the UTF-8
// standard forbids, and a byte that can never occur.
TEST(Utf8, RiconosceLeSequenzeValide) {
    for (const char* valido : {"", "abc", "è", "€ 12", "\xF0\x9F\x98\x80"})
        EXPECT_TRUE(utf8_valido(valido)) << valido;
    for (const char* errato :
         {"\xC3", "\x80", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "a\xFF"})
        EXPECT_FALSE(utf8_valido(errato));
}

// Plain ASCII passes through untouched. Any other value becomes one encoded word, "=?utf-8?b?",
// base64 of the bytes, then "?=".
TEST(Intestazioni, SoloIValoriNonAsciiDiventanoParoleCodificate) {
    EXPECT_EQ(valore_intestazione("Preventivo N.7 - Rossi Srl"), "Preventivo N.7 - Rossi Srl");
    EXPECT_EQ(valore_intestazione("Società"), "=?utf-8?b?U29jaWV0w6A=?=");
    // A line end would start a header of its own.
    EXPECT_EQ(valore_intestazione("x\r\nBcc: a@b.it"), "=?utf-8?b?eA0KQmNjOiBhQGIuaXQ=?=");
}

// 60 two-byte characters make a value too long for one encoded word, so the output must be folded
// into several, each decoding alone to complete UTF-8.
TEST(Intestazioni, UnValoreLungoSiDivideSenzaSpezzareICaratteri) {
    std::string valore;
    for (int i = 0; i < 60; ++i)
        valore += "è";
    const std::string uscita = valore_intestazione(valore);
    std::string ricomposto;
    std::size_t inizio = 0, parole = 0;
    // Walks the folds: each word ends at CRLF plus a space or at the end of the output. Setting
    // inizio past the end stops the loop after the last word.
    while (inizio <= uscita.size()) {
        const auto fine = std::min(uscita.find("\r\n ", inizio), uscita.size());
        const std::string parola = uscita.substr(inizio, fine - inizio);
        EXPECT_LE(parola.size(), 75u);
        ASSERT_EQ(parola.substr(0, 10), "=?utf-8?b?");
        // Strips the 10-character "=?utf-8?b?" prefix and the 2-character "?=" suffix before
        // decoding.
        const auto byte = base64_decodifica(parola.substr(10, parola.size() - 12));
        ASSERT_TRUE(byte && utf8_valido(*byte)) << parola;
        ricomposto += *byte;
        ++parole;
        inizio = fine + 3;
    }
    EXPECT_EQ(parole, 3u);
    EXPECT_EQ(ricomposto, valore);
}

// Pins the full layout. The bare LF, CRLF and lone CR in the body all become CRLF. An ASCII body
// is sent as 7bit us-ascii and gets one extra CRLF before the next separator. The attachment
// follows as base64.
TEST(Messaggio, DisposizioneEsatta) {
    Messaggio m{"a@b.it", "c@d.it", "Oggetto", "riga 1\nriga 2\r\nriga 3\rfine\n",
                Allegato{"p.pdf", "abc"}};
    const std::string data = "Wed, 16 Dec 2026 19:45:03 +0100";
    EXPECT_EQ(componi_messaggio(m, "SEP", data, "<1.2@b.it>"),
              "MIME-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=\"SEP\"\r\n"
              "From: a@b.it\r\n"
              "To: c@d.it\r\n"
              "Subject: Oggetto\r\n"
              "Date: Wed, 16 Dec 2026 19:45:03 +0100\r\n"
              "Message-ID: <1.2@b.it>\r\n"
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

    // A body with a non-ASCII character switches to utf-8 and base64. With no attachment, only one
    // part precedes the closing separator.
    m = {"a@b.it", "c@d.it", "Oggetto", "è", std::nullopt};
    EXPECT_EQ(componi_messaggio(m, "SEP", data, "<1.2@b.it>"),
              "MIME-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=\"SEP\"\r\n"
              "From: a@b.it\r\n"
              "To: c@d.it\r\n"
              "Subject: Oggetto\r\n"
              "Date: Wed, 16 Dec 2026 19:45:03 +0100\r\n"
              "Message-ID: <1.2@b.it>\r\n"
              "\r\n"
              "--SEP\r\n"
              "Content-Type: text/plain; charset=\"utf-8\"\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "\r\n"
              "w6g=\r\n"
              "--SEP--\r\n");
}

TEST(Messaggio, IlCorpoConUnaRigaOltreIlLimiteSmtpVaInBase64) {
    struct Caso {
        std::string righe_crlf; // the body, with CRLF line ends as it travels
        bool base64;
    };
    // 998 bytes still fit a line; one more does not, wherever that line is.
    const std::vector<Caso> casi = {
        {std::string(998, 'a') + "\r\n" + std::string(998, 'b'), false},
        {"riga\r\n" + std::string(999, 'x'), true},
        {std::string(999, 'x') + "\r\nriga", true},
        {std::string(5000, 'p'), true},
    };
    for (const auto& caso : casi) {
        const std::string messaggio =
            componi_messaggio({"a@b.it", "c@d.it", "Oggetto", caso.righe_crlf, std::nullopt}, "SEP",
                              "Wed, 16 Dec 2026 19:45:03 +0100", "<1.2@b.it>");
        // Picks the part header the body should carry, base64 when any line is longer than 998
        // bytes and 7bit otherwise.
        const std::string testa = caso.base64 ? "--SEP\r\n"
                                                "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                                                "Content-Transfer-Encoding: base64\r\n\r\n"
                                              : "--SEP\r\n"
                                                "Content-Type: text/plain; charset=\"us-ascii\"\r\n"
                                                "Content-Transfer-Encoding: 7bit\r\n\r\n";
        const auto inizio = messaggio.find(testa);
        ASSERT_NE(inizio, std::string::npos) << caso.righe_crlf.size();
        const auto fine = messaggio.rfind("--SEP--");
        // The body is whatever lies between the part header and the closing separator. A 7bit body
        // keeps the extra CRLF seen in the exact-layout test.
        const std::string corpo =
            messaggio.substr(inizio + testa.size(), fine - inizio - testa.size());
        if (caso.base64)
            EXPECT_EQ(base64_decodifica(corpo), caso.righe_crlf);
        else
            EXPECT_EQ(corpo, caso.righe_crlf + "\r\n");
    }
}

TEST(Messaggio, LaDataEInIngleseConLoScartoDelFusoOrario) {
    struct Caso {
        const char* fuso;
        std::int64_t secondi;
        const char* data;
    };
    const std::vector<Caso> casi = {
        {"Europe/Rome", INVERNO_2026, "Wed, 16 Dec 2026 19:45:03 +0100"},
        {"Europe/Rome", 1783152309, "Sat, 04 Jul 2026 10:05:09 +0200"},
        {"America/New_York", 1767236400, "Wed, 31 Dec 2025 22:00:00 -0500"},
        {"Asia/Kolkata", 1773014400, "Mon, 09 Mar 2026 05:30:00 +0530"},
        {"America/St_Johns", 1769947200, "Sun, 01 Feb 2026 08:30:00 -0330"},
        {"UTC", 951868799, "Tue, 29 Feb 2000 23:59:59 +0000"},
    };
    for (const auto& caso : casi) {
        // The zone object must live through the call: across the cases, the expected offset
        // follows the zone it names.
        const FusoOrario fuso(caso.fuso);
        EXPECT_EQ(data_intestazione(istante(caso.secondi)), caso.data) << caso.fuso;
    }
}

TEST(Messaggio, DataEIdentificativoSeguonoLeAltreIntestazioni) {
    const FusoOrario fuso("Europe/Rome");
    const Messaggio m{"Trasporti Rossi <ufficio@rossi.it>", "c@d.it", "Oggetto", "testo",
                      std::nullopt};
    // This overload makes up the separator and Message-ID itself. The 17 extra microseconds show
    // up only in the identifier, not in the Date header, which has whole seconds.
    const std::string messaggio = componi_messaggio(m, istante(INVERNO_2026) + microseconds(17));
    // The separator and the 32-hex random part are matched loosely. In ECMAScript regex, [^]*
    // matches the rest of the message, line breaks included.
    const std::regex testa("MIME-Version: 1\\.0\r\n"
                           "Content-Type: multipart/mixed; boundary=\"[^\"]+\"\r\n"
                           "From: Trasporti Rossi <ufficio@rossi\\.it>\r\n"
                           "To: c@d\\.it\r\n"
                           "Subject: Oggetto\r\n"
                           "Date: Wed, 16 Dec 2026 19:45:03 \\+0100\r\n"
                           "Message-ID: <([0-9a-f]+)\\.[0-9a-f]{32}@rossi\\.it>\r\n"
                           "\r\n"
                           "--[^]*");
    std::smatch parti;
    ASSERT_TRUE(std::regex_match(messaggio, parti, testa)) << messaggio;
    // The left side starts with the instant in microseconds.
    EXPECT_EQ(std::stoll(parti[1].str(), nullptr, 16), INVERNO_2026 * 1000000 + 17);
}

TEST(Messaggio, LIdentificativoEUnicoEPortaIlDominioDelMittente) {
    const auto adesso = system_clock::now();
    const std::string primo = identificativo_messaggio("a@ditta.it", adesso);
    // The same sender and instant must still give different identifiers, so the 32-hex part cannot
    // come from those inputs alone.
    EXPECT_NE(primo, identificativo_messaggio("a@ditta.it", adesso));
    EXPECT_TRUE(std::regex_match(primo, std::regex("<[0-9a-f]+\\.[0-9a-f]{32}@ditta\\.it>")))
        << primo;
    // A sender with no usable plain-ASCII domain takes localhost as the domain instead. This
    // covers a missing or empty domain, a literal address, an empty label and a non-ASCII name.
    for (const char* mittente :
         {"senza-chiocciola", "a@", "a@[10.0.0.1]", "a@ditta..it", "a@società.it", "Nome <>"}) {
        const std::string id = identificativo_messaggio(mittente, adesso);
        EXPECT_EQ(id.substr(id.find('@')), "@localhost>") << mittente;
    }
}

// The display name is kept. It is quoted when it holds characters like dots or commas, with inner
// quotes escaped, and it becomes an encoded word when it is not ASCII. A line end in the address
// itself makes the whole header value an encoded word.
TEST(Indirizzi, IlNomeRestaNellIntestazioneELaCasellaSiSepara) {
    struct Caso {
        std::string testo;
        std::string nome;
        std::string casella;
        std::string intestazione;
    };
    const std::vector<Caso> casi = {
        {"cliente@ditta.it", "", "cliente@ditta.it", "cliente@ditta.it"},
        {"  cliente@ditta.it ", "", "cliente@ditta.it", "cliente@ditta.it"},
        {"<cliente@ditta.it>", "", "cliente@ditta.it", "cliente@ditta.it"},
        {"Nome Cliente <cliente@ditta.it>", "Nome Cliente", "cliente@ditta.it",
         "Nome Cliente <cliente@ditta.it>"},
        {"Nome Cliente<cliente@ditta.it>", "Nome Cliente", "cliente@ditta.it",
         "Nome Cliente <cliente@ditta.it>"},
        {"Rossi S.r.l. < cliente@ditta.it >", "Rossi S.r.l.", "cliente@ditta.it",
         "\"Rossi S.r.l.\" <cliente@ditta.it>"},
        {"\"Rossi, Mario\" <m@r.it>", "Rossi, Mario", "m@r.it", "\"Rossi, Mario\" <m@r.it>"},
        {"\"Il \\\"Corriere\\\"\" <m@r.it>", "Il \"Corriere\"", "m@r.it",
         "\"Il \\\"Corriere\\\"\" <m@r.it>"},
        {"Società Rossi <a@b.it>", "Società Rossi", "a@b.it",
         "=?utf-8?b?U29jaWV0w6AgUm9zc2k=?= <a@b.it>"},
        {"\"Società Rossi\" <a@b.it>", "Società Rossi", "a@b.it",
         "=?utf-8?b?U29jaWV0w6AgUm9zc2k=?= <a@b.it>"},
        // A line end can start no header, in the name or in the address.
        {"x\r\nBcc: e@f.it <a@b.it>", "x\r\nBcc: e@f.it", "a@b.it",
         "=?utf-8?b?eA0KQmNjOiBlQGYuaXQ=?= <a@b.it>"},
        {"x <a@b.it\r\nBcc: e@f.it>", "x", "a@b.it\r\nBcc: e@f.it",
         valore_intestazione("x <a@b.it\r\nBcc: e@f.it>")},
    };
    for (const auto& caso : casi) {
        const Indirizzo indirizzo = scomponi_indirizzo(caso.testo);
        EXPECT_EQ(indirizzo.nome, caso.nome) << caso.testo;
        EXPECT_EQ(indirizzo.casella, caso.casella) << caso.testo;
        EXPECT_EQ(intestazione_indirizzo(caso.testo), caso.intestazione) << caso.testo;
    }
}

// Two compositions of the same message must differ, because the separator is generated anew each
// time.
TEST(Messaggio, IlSeparatoreCambiaOgniVolta) {
    const Messaggio m{"a@b.it", "c@d.it", "Oggetto", "testo", std::nullopt};
    EXPECT_NE(componi_messaggio(m), componi_messaggio(m));
}

} // namespace
