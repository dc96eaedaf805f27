// Submission against real SMTP servers on 127.0.0.1: implicit TLS, STARTTLS, certificate
// checks, login, and the exact bytes the server receives.
#include "cartella_temporanea.h"
#include "posta/email_sender.h"
#include "posta/mime.h"
#include "server_posta.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace corvello;
using namespace corvello::test;
namespace fs = std::filesystem;

namespace {

// Recipient used by `invia` and by most tests; the RCPT event the server records must carry
// exactly this mailbox.
constexpr const char* DESTINATARIO = "cliente@esempio.it";
constexpr const char* SUCCESSO = "Email inviata con successo!";
// Only a prefix: failure texts are checked with `rfind(..., 0) == 0`, which holds only when the
// text starts with it.
constexpr const char* ERRORE_TECNICO = "Errore tecnico invio: ";

// Each test uses the one server returned by `ServerPosta::avviato()`. Each named endpoint ("tls",
// "starttls", "muto", ...) keeps its own list of recorded events, which are read back through
// `eventi` and `nomi_eventi`.
class Invio : public testing::Test {
protected:
    // Clearing the events before each test makes positional reads such as `eventi.at(1)` count
    // only this test's dialogue. Tests that send more than once call `azzera` again inside their
    // loops.
    void SetUp() override { server.azzera(); }

    // The default `allegato` is an empty path, the same value other tests pass as `{}`, so a plain
    // call sends a text-only message.
    Esito invia(const std::string& nome, const std::string& oggetto = "Prova",
                const std::string& corpo = "Corpo", const fs::path& allegato = {}) {
        return send_email_with_attachment(server.account(nome), DESTINATARIO, oggetto, corpo,
                                          allegato, server.opzioni(nome));
    }

    // The message the server `nome` received, as bytes.
    std::string ricevuto(const std::string& nome) const {
        // Takes the first DATA event in order. Its recorded content is base64 and is decoded here.
        // With no DATA event, as after any failure before DATA, the result is an empty string.
        for (const auto& e : server.eventi(nome))
            if (e.at("evento") == "DATA")
                return base64_decodifica(e.at("contenuto").get<std::string>()).value();
        return {};
    }

    static std::string separatore(const std::string& messaggio) {
        // The 10 skips the characters of `boundary="`. For a header ending `boundary="xyz"` the
        // start lands on `x` and the substring stops before the closing quote, giving `xyz`.
        const auto inizio = messaggio.find("boundary=\"") + 10;
        return messaggio.substr(inizio, messaggio.find('"', inizio) - inizio);
    }

    // The Date and Message-ID lines after Subject, when they have their form.
    static std::string data_e_identificativo(const std::string& messaggio) {
        // `static` builds the regex once for all calls. The match must begin with the CRLF that
        // ends the previous header and end at the blank line, so Date and Message-ID must be
        // adjacent and last.
        static const std::regex righe(
            "\r\nDate: [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} "
            "[+-][0-9]{4}\r\nMessage-ID: <[0-9a-f]+\\.[0-9a-f]{32}@corvello\\.test>\r\n\r\n");
        std::smatch trovate;
        // The marker text makes an exact comparison against the expected header fail visibly,
        // instead of silently matching a shorter message.
        if (!std::regex_search(messaggio, trovate, righe)) return "(Date e Message-ID mancanti)";
        // Drops the leading CRLF (2 chars) and the final CRLF (2 more), so the result ends with
        // "Message-ID: <...>\r\n". Callers append the blank line's "\r\n" themselves.
        return trovate.str().substr(2, trovate.length() - 4);
    }

    // The recipient of the envelope, as the server recorded it.
    std::string busta_destinatario(const std::string& nome) const {
        // Returns the first RCPT address in event order, or an empty string when no RCPT was
        // recorded.
        for (const auto& e : server.eventi(nome))
            if (e.at("evento") == "RCPT") return e.at("indirizzo");
        return {};
    }

    ServerPosta& server = ServerPosta::avviato();
    CartellaTemporanea cartella;
};

// A linear search over event names, used to assert that a command never reached the server.
bool contiene(const std::vector<std::string>& nomi, const std::string& nome) {
    return std::find(nomi.begin(), nomi.end(), nome) != nomi.end();
}

TEST_F(Invio, ConsegnaIlMessaggioEsattoSuEntrambiITrasporti) {
    // The 9-byte header plus 300 bytes cycling 0..255 then 0..43 puts every byte value, including
    // NUL, CR and LF, into the attachment. The bytes must survive base64 exactly.
    std::string pdf = "%PDF-1.4\n";
    for (int i = 0; i < 300; ++i)
        pdf += static_cast<char>(i % 256);
    fs::create_directory("stampe");
    // The file is written in binary mode, so no newline translation touches the bytes compared
    // later.
    std::ofstream("stampe/preventivo_7.pdf", std::ios::binary) << pdf;
    // The line that starts with a dot checks that dot handling in the SMTP data phase is invisible
    // in the received bytes. The LF newlines must arrive as CRLF.
    const std::string corpo = "Spett.le Cliente,\n\n.una riga col punto\nCordiali saluti";

    for (const std::string nome : {"tls", "starttls"}) {
        SCOPED_TRACE(nome);
        // Cleared per iteration because SetUp ran only once for both transports.
        server.azzera();
        const Esito esito =
            invia(nome, "Preventivo N.7 - Trasporti Rossi", corpo, "stampe/preventivo_7.pdf");
        EXPECT_TRUE(esito.ok);
        EXPECT_EQ(esito.testo, SUCCESSO);

        auto eventi = server.eventi(nome);
        std::vector<std::string> attesi = {"CONNESSIONE", "EHLO", "AUTH", "ESITO_AUTH",
                                           "MAIL",        "RCPT", "DATA", "QUIT"};
        // STARTTLS: the greeting again over TLS.
        if (nome == "starttls") {
            // STARTTLS records EHLO twice, before and after the TLS upgrade. The expected list
            // gains the extra EHLO, and the local copy drops the first one. After that, indexes 1
            // to 6 line up with the implicit-TLS case.
            attesi.insert(attesi.begin() + 1, "EHLO");
            eventi.erase(eventi.begin() + 1);
        }
        EXPECT_EQ(server.nomi_eventi(nome), attesi);
        // The index-1 event is the EHLO sent over TLS, with the client name it announced.
        EXPECT_EQ(eventi.at(1).at("nome"), "corvello.test");
        EXPECT_EQ(eventi.at(2).at("meccanismo"), "CRAM-MD5");
        EXPECT_TRUE(eventi.at(3).at("riuscito").get<bool>());
        EXPECT_EQ(eventi.at(4).at("indirizzo"), UTENTE_PROVA);
        EXPECT_EQ(eventi.at(5).at("indirizzo"), DESTINATARIO);
        // The DATA event records whether the session was already authenticated when the message
        // was sent.
        EXPECT_TRUE(eventi.at(6).at("autenticato").get<bool>());

        const std::string messaggio = ricevuto(nome);
        const std::string b = separatore(messaggio);
        // The whole header and both part headers are compared byte for byte. Only the boundary,
        // Date and Message-ID come from the message itself.
        const std::string testa =
            "MIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"" +
            b +
            "\"\r\n"
            "From: mittente@corvello.test\r\n"
            "To: cliente@esempio.it\r\n"
            "Subject: Preventivo N.7 - Trasporti Rossi\r\n" +
            data_e_identificativo(messaggio) +
            "\r\n"
            "--" +
            b +
            "\r\n"
            "Content-Type: text/plain; charset=\"us-ascii\"\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "\r\n"
            "Spett.le Cliente,\r\n\r\n.una riga col punto\r\nCordiali saluti\r\n"
            "--" +
            b +
            "\r\n"
            "Content-Type: application/octet-stream\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename= preventivo_7.pdf\r\n"
            "\r\n";
        // The closing boundary must be the very last bytes. Everything between `testa` and `coda`
        // is the attachment's base64 lines, including the CRLF that ends the last one.
        const std::string coda = "--" + b + "--\r\n";
        ASSERT_EQ(messaggio.substr(0, testa.size()), testa);
        // This guards the substring arithmetic below against a message shorter than the fixed
        // prefix and suffix.
        ASSERT_GE(messaggio.size(), testa.size() + coda.size());
        ASSERT_EQ(messaggio.substr(messaggio.size() - coda.size()), coda);
        const std::string righe =
            messaggio.substr(testa.size(), messaggio.size() - testa.size() - coda.size());
        EXPECT_EQ(base64_decodifica(righe), pdf);
        // Full lines are 76 characters plus CRLF, a 78-byte stride. For the 309-byte file the
        // base64 is 412 characters, giving five 76-character lines and one of 32. `righe` is then
        // 424 bytes, so the loop checks offsets 0, 78, 156, 234 and 312, which are the five full
        // lines.
        for (std::size_t i = 0; i + 78 < righe.size(); i += 78)
            EXPECT_EQ(righe.substr(i + 76, 2), "\r\n");
    }
}

// A non-ASCII subject must become a UTF-8 encoded word. A non-ASCII body must switch to UTF-8
// base64, with the LF converted to CRLF before encoding.
TEST_F(Invio, IlTestoNonAsciiVaInUtf8EIlSoggettoInParoleCodificate) {
    const std::string corpo = "Il viaggio è confermato.\nGrazie";
    const Esito esito = invia("starttls", "Preventivo N.3 - Società Trasporti Srl", corpo);
    ASSERT_TRUE(esito.ok) << esito.testo;

    const std::string messaggio = ricevuto("starttls");
    const std::string b = separatore(messaggio);
    const std::string atteso =
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"" +
        b +
        "\"\r\n"
        "From: mittente@corvello.test\r\n"
        "To: cliente@esempio.it\r\n"
        "Subject: =?utf-8?b?UHJldmVudGl2byBOLjMgLSBTb2NpZXTDoCBUcmFzcG9ydGkgU3Js?=\r\n" +
        data_e_identificativo(messaggio) +
        "\r\n"
        "--" +
        b +
        "\r\n"
        "Content-Type: text/plain; charset=\"utf-8\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "\r\n"
        "SWwgdmlhZ2dpbyDDqCBjb25mZXJtYXRvLg0KR3Jhemll\r\n"
        "--" +
        b + "--\r\n";
    // The whole message is compared, so any extra header or part fails the test.
    EXPECT_EQ(messaggio, atteso);
}

TEST_F(Invio, OgniMessaggioHaLaDataDellInvioEUnIdentificativoSuo) {
    std::vector<std::string> identificativi;
    for (int i = 0; i < 2; ++i) {
        server.azzera();
        // The header date is accepted if it equals the formatted time taken before or after the
        // send, since the clock may tick over during the call.
        const auto prima = std::chrono::system_clock::now();
        ASSERT_EQ(invia("starttls").testo, SUCCESSO);
        const auto dopo = std::chrono::system_clock::now();
        const std::string righe = data_e_identificativo(ricevuto("starttls"));
        // This fails when `data_e_identificativo` returned its marker, because the marker does not
        // start with "Date: ".
        ASSERT_EQ(righe.rfind("Date: ", 0), 0u) << righe;
        // Six is the length of "Date: ". The date ends at the CRLF that closes the Date line.
        const std::string data = righe.substr(6, righe.find("\r\n") - 6);
        EXPECT_TRUE(data == data_intestazione(prima) || data == data_intestazione(dopo)) << data;
        // Keeps the Message-ID line to the end. Two consecutive sends must produce different
        // identifiers.
        identificativi.push_back(righe.substr(righe.find("Message-ID: ")));
    }
    EXPECT_NE(identificativi[0], identificativi[1]);
}

TEST_F(Invio, UnaRigaDiCinquemilaCaratteriArrivaInBase64ERigheBrevi) {
    std::string descrizione;
    // Appends numbered segments until the text reaches at least 5000 characters, then trims it to
    // exactly 5000. The result is a single line far over the 998-character limit.
    for (int i = 0; descrizione.size() < 5000; ++i)
        descrizione += "tratta " + std::to_string(i) + " Milano-Roma; ";
    descrizione.resize(5000);
    const std::string corpo = "Spett.le Cliente,\n" + descrizione + "\nCordiali saluti";
    ASSERT_EQ(invia("starttls", "Prova", corpo).testo, SUCCESSO);

    const std::string messaggio = ricevuto("starttls");
    // Walks the message one CRLF-terminated line at a time. Trailing bytes without a CRLF make
    // `find` return npos, so the message must end with CRLF.
    for (std::size_t inizio = 0; inizio < messaggio.size();) {
        const auto fine = messaggio.find("\r\n", inizio);
        ASSERT_NE(fine, std::string::npos);
        // The 998-character bound excludes the line's CRLF.
        EXPECT_LE(fine - inizio, 998u);
        inizio = fine + 2;
    }
    const std::string b = separatore(messaggio);
    const std::string testa = "--" + b +
                              "\r\n"
                              "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                              "Content-Transfer-Encoding: base64\r\n"
                              "\r\n";
    const auto inizio = messaggio.find(testa);
    ASSERT_NE(inizio, std::string::npos);
    // The body is whatever lies between the text part's header and the closing boundary. Decoding
    // it must give the original text with CRLF line ends.
    const auto fine = messaggio.find("--" + b + "--\r\n");
    EXPECT_EQ(
        base64_decodifica(messaggio.substr(inizio + testa.size(), fine - inizio - testa.size())),
        "Spett.le Cliente,\r\n" + descrizione + "\r\nCordiali saluti");
}

// The envelope must carry only the mailbox, while the To header keeps the display name. A
// non-ASCII name must become an encoded word, and a bare mailbox must stay unchanged.
TEST_F(Invio, UnIndirizzoColNomeVaNellaBustaSenzaNome) {
    struct Caso {
        std::string destinatario;
        std::string intestazione;
    };
    const std::vector<Caso> casi = {
        {"Nome Cliente <cliente@ditta.it>", "To: Nome Cliente <cliente@ditta.it>\r\n"},
        {"Società Bianchi <cliente@ditta.it>",
         "To: =?utf-8?b?U29jaWV0w6AgQmlhbmNoaQ==?= <cliente@ditta.it>\r\n"},
        {"cliente@ditta.it", "To: cliente@ditta.it\r\n"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.destinatario);
        server.azzera();
        const Esito esito =
            send_email_with_attachment(server.account("starttls"), caso.destinatario, "Prova",
                                       "Corpo", {}, server.opzioni("starttls"));
        EXPECT_EQ(esito.testo, SUCCESSO);
        EXPECT_EQ(busta_destinatario("starttls"), "cliente@ditta.it");
        // Searching with a leading CRLF matches only a whole header line, not text inside another
        // header.
        EXPECT_NE(ricevuto("starttls").find("\r\n" + caso.intestazione), std::string::npos)
            << ricevuto("starttls");
    }
}

// A display name in `username` must not reach login or MAIL FROM, both of which must use the
// mailbox alone. The name does appear in the From and To headers.
TEST_F(Invio, UnMittenteColNomeAccedeEFirmaConLaSolaCasella) {
    SmtpConfig config = server.account("tls");
    // `UTENTE_PROVA` is the mailbox the server expects at login and in MAIL FROM.
    config.username = std::string("Trasporti Rossi <") + UTENTE_PROVA + ">";
    // The settings' test message goes to the account itself.
    const Esito esito = send_email_with_attachment(config, config.username, "Prova", "Corpo", {},
                                                   server.opzioni("tls"));
    ASSERT_EQ(esito.testo, SUCCESSO);
    const auto eventi = server.eventi("tls");
    EXPECT_EQ(eventi.at(1).at("nome"), "corvello.test");
    EXPECT_TRUE(eventi.at(3).at("riuscito").get<bool>());
    EXPECT_EQ(eventi.at(4).at("indirizzo"), UTENTE_PROVA);
    EXPECT_EQ(busta_destinatario("tls"), UTENTE_PROVA);
    const std::string messaggio = ricevuto("tls");
    EXPECT_NE(messaggio.find("\r\nFrom: Trasporti Rossi <mittente@corvello.test>\r\n"
                             "To: Trasporti Rossi <mittente@corvello.test>\r\n"),
              std::string::npos)
        << messaggio;
    // The Date and Message-ID lines must still follow Subject when sender and recipient carry
    // names.
    EXPECT_EQ(data_e_identificativo(messaggio).rfind("Date: ", 0), 0u) << messaggio;
}

TEST_F(Invio, UnAllegatoCheNonEsisteLasciaIlSoloTesto) {
    // A path that does not exist still gives a successful send, with no attachment part.
    const Esito esito = invia("tls", "Prova", "Solo testo", "manca/preventivo_1.pdf");
    EXPECT_EQ(esito.testo, SUCCESSO);
    const std::string messaggio = ricevuto("tls");
    EXPECT_EQ(messaggio.find("application/octet-stream"), std::string::npos);
    // The text must follow its part header's blank line directly and be followed by a boundary.
    EXPECT_NE(messaggio.find("\r\n\r\nSolo testo\r\n--"), std::string::npos);
}

TEST_F(Invio, LaPorta465ComeTestoSceglieIlTlsImplicito) {
    // The port arrives as text, with or without surrounding spaces. Either form must be read as
    // 465 and lead to a successful implicit-TLS send to the "tls" endpoint.
    for (const Value& porta : {Value("465"), Value(" 465 ")}) {
        SmtpConfig config = server.account("tls");
        config.port = porta;
        const Esito esito = send_email_with_attachment(config, DESTINATARIO, "Prova", "Corpo", {},
                                                       server.opzioni("tls"));
        EXPECT_EQ(esito.testo, SUCCESSO) << porta;
    }
}

// Failures before login or on it: nothing is sent, and nothing is sent in the clear.
TEST_F(Invio, NienteViaggiaSenzaTlsVerificatoEAutenticazione) {
    // The Italian sentence comes first, the library's text after it.
    struct Caso {
        std::string server;
        std::string frase;
        std::string nel_testo;
    };
    // Shared by all four certificate failures. The library's text that follows distinguishes
    // host-name mismatch from unknown issuer.
    const std::string certificato = "Il certificato del server non è attendibile";
    // Covers a plaintext server without STARTTLS, certificates for another name or from an unknown
    // issuer on both transports, and a server offering none of the three mechanisms.
    const std::vector<Caso> casi = {
        {"chiaro", "Il server non accetta una connessione cifrata su questa porta", "STARTTLS"},
        {"tls_altro_nome", certificato, "target host name 'localhost'"},
        {"starttls_altro_nome", certificato, "target host name 'localhost'"},
        {"tls_ca_ignota", certificato, "certificate"},
        {"starttls_ca_ignota", certificato, "certificate"},
        {"senza_auth", "Il server di posta non offre l'autenticazione CRAM-MD5, PLAIN o LOGIN",
         "Dettaglio tecnico: Login denied"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.server);
        const Esito esito = invia(caso.server);
        EXPECT_FALSE(esito.ok);
        // The Italian sentence must follow the prefix immediately. The library's detail may appear
        // anywhere after it.
        EXPECT_EQ(esito.testo.rfind(ERRORE_TECNICO + caso.frase, 0), 0u) << esito.testo;
        EXPECT_NE(esito.testo.find(caso.nel_testo), std::string::npos) << esito.testo;
        const auto nomi = server.nomi_eventi(caso.server);
        EXPECT_FALSE(contiene(nomi, "AUTH"));
        EXPECT_FALSE(contiene(nomi, "MAIL"));
        EXPECT_FALSE(contiene(nomi, "DATA"));
        // Missing QUIT shows the connection was dropped rather than closed by dialogue after the
        // failure.
        EXPECT_FALSE(contiene(nomi, "QUIT")); // a failed dialogue is dropped
    }
}

// With a wrong password, every mechanism is tried in the fixed order CRAM-MD5, PLAIN, LOGIN. Only
// then does the failure text appear, quoting the server's 535 reply.
TEST_F(Invio, UnaPasswordRifiutataLoDiceDopoAverProvatoOgniMeccanismo) {
    SmtpConfig config = server.account("starttls");
    config.password = "sbagliata";
    const Esito esito = send_email_with_attachment(config, DESTINATARIO, "Prova", "Corpo", {},
                                                   server.opzioni("starttls"));
    EXPECT_FALSE(esito.ok);
    EXPECT_EQ(esito.testo, std::string(ERRORE_TECNICO) +
                               "Accesso rifiutato dal server di posta: controlla utente e "
                               "password. Dettaglio tecnico: Login denied (risposta del server: "
                               "535 5.7.8 Authentication credentials invalid)");
    std::vector<std::string> meccanismi;
    for (const auto& e : server.eventi("starttls"))
        if (e.at("evento") == "AUTH") meccanismi.push_back(e.at("meccanismo"));
    // The order matters: it is the order in which the client tried them.
    EXPECT_EQ(meccanismi, (std::vector<std::string>{"CRAM-MD5", "PLAIN", "LOGIN"}));
    EXPECT_FALSE(contiene(server.nomi_eventi("starttls"), "MAIL"));
    EXPECT_FALSE(contiene(server.nomi_eventi("starttls"), "QUIT"));
}

TEST_F(Invio, UnDestinatarioRifiutatoRiportaLaRispostaDelServer) {
    // The server rejects this recipient with 550. The text must quote that reply, and DATA must
    // never be sent.
    const Esito esito = send_email_with_attachment(server.account("tls"), "sconosciuto@esempio.it",
                                                   "Prova", "Corpo", {}, server.opzioni("tls"));
    EXPECT_FALSE(esito.ok);
    EXPECT_EQ(esito.testo.rfind(ERRORE_TECNICO, 0), 0u) << esito.testo;
    EXPECT_NE(esito.testo.find("Il server ha rifiutato l'indirizzo del destinatario. Dettaglio "
                               "tecnico: "),
              std::string::npos)
        << esito.testo;
    EXPECT_NE(esito.testo.find("(risposta del server: 550 5.1.1 Destinatario sconosciuto)"),
              std::string::npos)
        << esito.testo;
    EXPECT_FALSE(contiene(server.nomi_eventi("tls"), "DATA"));
}

TEST_F(Invio, UnServerCheNonAscoltaLoDiceInItaliano) {
    OpzioniInvio opzioni = server.opzioni("tls");
    opzioni.porta_di_collegamento = 1; // nothing listens there
    const Esito esito = send_email_with_attachment(server.account("tls"), DESTINATARIO, "Prova",
                                                   "Corpo", {}, opzioni);
    EXPECT_EQ(esito.testo.rfind(std::string(ERRORE_TECNICO) +
                                    "Il server di posta non è raggiungibile: controlla server, "
                                    "porta e connessione a Internet. Dettaglio tecnico: ",
                                0),
              0u)
        << esito.testo;
}

// CRAM-MD5 is rejected and PLAIN is not offered, so LOGIN is the next mechanism tried. Its success
// lets the message through.
TEST_F(Invio, UnMeccanismoRifiutatoPassaAlSuccessivoOfferto) {
    // CRAM-MD5 refused, PLAIN not offered, LOGIN accepted.
    const Esito esito = invia("cram_rifiutato");
    EXPECT_EQ(esito.testo, SUCCESSO);
    std::vector<std::string> meccanismi;
    for (const auto& e : server.eventi("cram_rifiutato"))
        if (e.at("evento") == "AUTH") meccanismi.push_back(e.at("meccanismo"));
    EXPECT_EQ(meccanismi, (std::vector<std::string>{"CRAM-MD5", "LOGIN"}));
    EXPECT_FALSE(ricevuto("cram_rifiutato").empty());
}

// Port checks run first. The empty port with a bad sender reports the port, while a valid 587 with
// the same sender reports the address. A missing value, non-numeric text, an inner space, and
// 70000 (outside the 16-bit range) each give their own text.
TEST_F(Invio, LaPortaSiConverteCPrimaDelControlloDegliIndirizzi) {
    struct Caso {
        Value porta;
        std::string mittente;
        std::string testo;
    };
    const std::vector<Caso> casi = {
        {Value("abc"), UTENTE_PROVA, "Errore tecnico invio: porta non valida: \"abc\""},
        {Value(""), "senza-chiocciola", "Errore tecnico invio: porta non valida: \"\""},
        {Value("46 5"), UTENTE_PROVA, "Errore tecnico invio: porta non valida: \"46 5\""},
        {Value(), UTENTE_PROVA, "Errore tecnico invio: porta mancante"},
        {Value(70000), UTENTE_PROVA, "Errore tecnico invio: porta non valida: \"70000\""},
        {Value(587), "senza-chiocciola",
         "Indirizzo email non valido. Mittente: senza-chiocciola, Destinatario: "
         "cliente@esempio.it"},
    };
    for (const auto& caso : casi) {
        SmtpConfig config = server.account("starttls");
        config.port = caso.porta;
        config.username = caso.mittente;
        const Esito esito = send_email_with_attachment(config, DESTINATARIO, "Prova", "Corpo", {},
                                                       server.opzioni("starttls"));
        EXPECT_FALSE(esito.ok);
        EXPECT_EQ(esito.testo, caso.testo);
    }
    const Esito destinatario =
        send_email_with_attachment(server.account("starttls"), "cliente.esempio.it", "Prova",
                                   "Corpo", {}, server.opzioni("starttls"));
    // An address without "@" is rejected whether it is the sender or the recipient. The text names
    // both.
    EXPECT_EQ(destinatario.testo, "Indirizzo email non valido. Mittente: "
                                  "mittente@corvello.test, Destinatario: cliente.esempio.it");
    const Esito senza_casella =
        send_email_with_attachment(server.account("starttls"), "Cliente <esempio.it>", "Prova",
                                   "Corpo", {}, server.opzioni("starttls"));
    // A display name does not rescue an angle-bracket part that lacks "@".
    EXPECT_EQ(senza_casella.testo, "Indirizzo email non valido. Mittente: "
                                   "mittente@corvello.test, Destinatario: Cliente <esempio.it>");
    // None of the validation failures above may open a connection, so the endpoint recorded no
    // events at all.
    EXPECT_TRUE(server.eventi("starttls").empty());
}

TEST_F(Invio, IndirizziConFineRigaEAllegatiIlleggibiliNonApronoConnessioni) {
    // A directory named like a PDF exists but cannot be read as a file. This must give a read
    // error naming the path, not a text-only send.
    fs::create_directory("cartella.pdf");
    const Esito allegato = invia("starttls", "Prova", "Corpo", "cartella.pdf");
    EXPECT_EQ(allegato.testo.rfind("Errore tecnico invio: impossibile leggere l'allegato "
                                   "cartella.pdf: ",
                                   0),
              0u)
        << allegato.testo;

    // An address containing CR LF is refused with a fixed text before any connection. This keeps
    // extra commands out of the SMTP dialogue.
    const Esito iniezione = send_email_with_attachment(
        server.account("starttls"), "a@b.it>\r\nRCPT TO:<altro@esempio.it", "Prova", "Corpo", {},
        server.opzioni("starttls"));
    EXPECT_EQ(iniezione.testo, "Errore tecnico invio: indirizzo con caratteri di controllo");
    // Covers both sends above: neither reached the server.
    EXPECT_TRUE(server.eventi("starttls").empty());
}

// The "muto" endpoint accepts connections but never answers. Both paths must end in the timeout
// sentence within the 2-second limits.
TEST_F(Invio, UnServerCheNonRispondeFinisceConUnErroreTecnico) {
    // Port 465 waits in the TLS handshake, any other port for the greeting.
    for (const std::string porta : {"465", "diretta"}) {
        SCOPED_TRACE(porta);
        SmtpConfig config = server.account("starttls");
        OpzioniInvio opzioni = server.opzioni("starttls");
        // The chained assignment sets both the connection and response waits to 2 seconds.
        opzioni.attesa_connessione = opzioni.attesa_risposta = std::chrono::seconds(2);
        if (porta == "465") {
            // 465 selects implicit TLS, so the client waits in the handshake. The socket itself
            // goes to muto's port through `porta_di_collegamento`.
            config.port = 465;
            opzioni.porta_di_collegamento = server.porta("muto");
        } else {
            // Here the configured port is muto's own, so the client waits for the SMTP greeting
            // instead.
            config.port = server.porta("muto");
        }
        const Esito esito =
            send_email_with_attachment(config, DESTINATARIO, "Prova", "Corpo", {}, opzioni);
        EXPECT_EQ(esito.testo.rfind("Errore tecnico invio: Il server di posta non ha risposto in "
                                    "tempo",
                                    0),
                  0u)
            << esito.testo;
        EXPECT_NE(esito.testo.find("Dettaglio tecnico: Timeout was reached"), std::string::npos);
    }
    // "muto" is not cleared inside the loop, so both attempts accumulate. Each left one
    // CONNESSIONE and nothing else.
    EXPECT_EQ(server.nomi_eventi("muto"), (std::vector<std::string>{"CONNESSIONE", "CONNESSIONE"}));
}

TEST_F(Invio, LaPasswordNonCompareMaiNeiTestiNeSulleUscite) {
    SmtpConfig config = server.account("starttls");
    config.password = "una-password-sbagliata";
    // Standard output and error are captured across both a rejected and a successful send. This
    // lets the check cover anything the library or the sender prints.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Esito rifiutata = send_email_with_attachment(config, DESTINATARIO, "Prova", "Corpo", {},
                                                       server.opzioni("starttls"));
    const Esito riuscita = invia("tls");
    const std::string uscite =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_FALSE(rifiutata.ok);
    EXPECT_TRUE(riuscita.ok);
    // Neither the wrong password nor the real test password may appear in either result text or in
    // the captured output.
    for (const std::string& testo : {rifiutata.testo, riuscita.testo, uscite}) {
        EXPECT_EQ(testo.find(config.password), std::string::npos);
        EXPECT_EQ(testo.find(PASSWORD_PROVA), std::string::npos);
    }
}

} // namespace
