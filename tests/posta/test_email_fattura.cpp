// The invoice's courtesy copy from the company's account to the client's mailbox, against a real
// SMTP server: the PDF attached, the working folder gone, and the refusals before anything goes.
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "dati/invii_fatture.h"
#include "esempi.h"
#include "portachiavi_finto.h"
#include "posta/account.h"
#include "posta/email_fattura.h"
#include "posta/mime.h"
#include "server_posta.h"

#include <gtest/gtest.h>

using namespace corvello;
using namespace corvello::test;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh database in a temporary folder, a company whose SMTP account points at
// the "starttls" test server with the password only in the fake keychain, a client with fiscal
// data, and one issued invoice.
class EmailFattura : public testing::Test {
protected:
    void SetUp() override {
        // The server is shared by all tests, so its logs are emptied first and eventi then shows
        // only this test's traffic.
        server.azzera();
        setup_database();
        update_azienda({{"ragione_sociale", "Società Rossi"},
                        {"piva", "01234567897"},
                        {"email_smtp_server", "localhost"},
                        {"email_smtp_port", server.porta("starttls")},
                        {"email_username", UTENTE_PROVA},
                        {"email_password", ""}});
        // email_password is left empty above, so the password can only come from this keychain
        // entry.
        portachiavi.voci[VOCE_PASSWORD_SMTP] = PASSWORD_PROVA;
        // The stored email has a display name; the send test expects RCPT to carry only the bare
        // address.
        cliente = *add_cliente_con_dati_fiscali(
            {{"ragione_sociale", "Bianchi Spa"}, {"email", "Ufficio <ufficio@bianchi.it>"}},
            {{"via", "Via Roma"}, {"cap", "20100"}, {"comune", "Milano"}});
        DatiFattura d;
        d.data = 2026y / December / 16;
        d.id_cliente = cliente;
        // The body checked later states € 1.220,00, which matches these numbers read as
        // hundredths: quantity 1.00 × price 1000.00, plus 22.00% tax.
        d.righe = {{"Milano - Roma", 100, 100000, 2200, {}}};
        fattura = test::fattura_emessa(d);
    }

    // The second callback fixes the clock, so the recorded send time is the one the caller passes;
    // partenze counts calls of the first.
    Esito invia(std::chrono::system_clock::time_point quando = std::chrono::system_clock::now()) {
        return invia_fattura(
            fattura, portachiavi, server.opzioni("starttls"), fs::current_path(),
            [this] { ++partenze; }, [quando] { return quando; });
    }

    // The attachment of the last message the server received.
    std::optional<std::string> allegato() const {
        const std::string m = messaggio();
        // The attachment's base64 starts after this header and its blank line, and runs to the
        // next MIME boundary, found as the next "--".
        const std::string inizio = "filename= fattura_1-2026.pdf\r\n\r\n";
        const auto da = m.find(inizio);
        if (da == std::string::npos) return std::nullopt;
        const auto corpo_pdf = da + inizio.size();
        return base64_decodifica(
            std::string_view(m).substr(corpo_pdf, m.find("--", corpo_pdf) - corpo_pdf));
    }

    std::string messaggio() const {
        // Decodes the first DATA event's content; an empty string when the server received no
        // message.
        for (const auto& e : server.eventi("starttls"))
            if (e.at("evento") == "DATA")
                return base64_decodifica(e.at("contenuto").get<std::string>()).value();
        return {};
    }

    ServerPosta& server = ServerPosta::avviato();
    CartellaTemporanea cartella;
    PortachiaviFinto portachiavi;
    std::int64_t cliente = 0;
    std::int64_t fattura = 0;
    int partenze = 0;
};

} // namespace

TEST_F(EmailFattura, ArrivaAlClienteColPdfELaCartellaSparisce) {
    const Esito esito = invia();
    ASSERT_TRUE(esito.ok) << esito.testo;
    EXPECT_EQ(partenze, 1);
    const std::string m = messaggio();
    EXPECT_NE(m.find("\r\nSubject: " + valore_intestazione("Fattura N. 1/2026 - Società Rossi")),
              std::string::npos);
    const std::string inizio = "filename= fattura_1-2026.pdf\r\n\r\n";
    const auto da = m.find(inizio);
    ASSERT_NE(da, std::string::npos);
    const auto corpo_pdf = da + inizio.size();
    const auto pdf = base64_decodifica(
        std::string_view(m).substr(corpo_pdf, m.find("--", corpo_pdf) - corpo_pdf));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->starts_with("%PDF-"));
    const std::string corpo =
        "Gentile Cliente,\r\n\r\nin allegato la copia di cortesia del documento Fattura N. "
        "1/2026 del 16/12/2026, di € 1.220,00.";
    EXPECT_NE(m.find(base64_in_righe(corpo).substr(0, 60)), std::string::npos);
    bool destinatario = false;
    for (const auto& e : server.eventi("starttls"))
        if (e.at("evento") == "RCPT") destinatario = e.at("indirizzo") == "ufficio@bianchi.it";
    EXPECT_TRUE(destinatario);
    // No working entry named invio_fattura_* may remain in the folder after the send.
    for (const auto& voce : fs::directory_iterator(fs::current_path()))
        EXPECT_FALSE(voce.path().filename().string().starts_with("invio_fattura_")) << voce.path();
}

// Every send that went out or failed is recorded with the PDF exactly as attached, and the
// register's list shows the last one; a failure is recorded with its reason as the user read it.
TEST_F(EmailFattura, OgniInvioERegistratoColSuoPdf) {
    using namespace std::chrono;
    // 13:05 on 16 December 2026; the failing send two hours later must be recorded as 15:05:00.
    const auto prima = sys_days(2026y / December / 16) + hours(13) + minutes(5);
    ASSERT_TRUE(invia(prima).ok);
    const auto pdf_inviato = allegato();
    ASSERT_TRUE(pdf_inviato);
    update_cliente(cliente, {{"email", "sconosciuto@bianchi.it"}});
    const Esito fallito = invia(prima + hours(2));
    ASSERT_FALSE(fallito.ok);

    const auto invii = invii_della_fattura(fattura);
    ASSERT_TRUE(invii);
    ASSERT_EQ(invii->size(), 2u);
    // Newest first: front is the failed 15:05 send, back the earlier successful one.
    const Row& ultimo = invii->front();
    EXPECT_EQ(ultimo["data_invio"], Value("2026-12-16 15:05:00"));
    EXPECT_EQ(ultimo["destinatario"], Value("sconosciuto@bianchi.it"));
    EXPECT_EQ(ultimo["riuscito"], Value(0));
    EXPECT_EQ(ultimo["errore"], Value(fallito.testo));
    const Row& riuscito = invii->back();
    EXPECT_EQ(riuscito["riuscito"], Value(1));
    EXPECT_TRUE(riuscito["errore"].e_nullo());
    EXPECT_EQ(riuscito["nome_allegato"], Value("fattura_1-2026.pdf"));
    // The stored PDF must equal, byte for byte, the attachment the server received.
    EXPECT_EQ(pdf_dell_invio_fattura(riuscito["id"].intero()), *pdf_inviato);

    const Row elencata = get_elenco_fatture()->front();
    EXPECT_EQ(elencata["ultimo_invio_data"], Value("2026-12-16 15:05:00"));
    EXPECT_EQ(elencata["ultimo_invio_riuscito"], Value(0));
}

// What stops the send before a connection: each says why, and nothing reaches the server.
TEST_F(EmailFattura, ControlliPrimaDellInvio) {
    // The client's email is restored before the server field is emptied, so the second refusal is
    // due to the SMTP setting alone.
    update_cliente(cliente, {{"email", ""}});
    Esito esito = invia();
    EXPECT_EQ(esito.testo, "Cliente senza email.");
    update_cliente(cliente, {{"email", "ufficio@bianchi.it"}});
    update_azienda({{"email_smtp_server", ""}});
    esito = invia();
    EXPECT_FALSE(esito.ok);
    EXPECT_NE(esito.testo.find("Configurazione SMTP mancante"), std::string::npos);
    // Both refusals happen before sending starts: partenze is untouched, the server logged nothing
    // and no send was recorded.
    EXPECT_EQ(partenze, 0);
    EXPECT_TRUE(server.eventi("starttls").empty());
    EXPECT_TRUE(invii_della_fattura(fattura)->empty()) << "nothing went out";
}
