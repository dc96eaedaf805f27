// The quote e-mail from the company row to the client's mailbox, against a real SMTP server.
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "dati/invii_preventivi.h"
#include "dati/numeri_preventivi.h"
#include "portachiavi_finto.h"
#include "posta/account.h"
#include "posta/email_preventivo.h"
#include "posta/mime.h"
#include "server_posta.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace corvello;
using namespace corvello::test;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh database in a temporary folder, a company whose SMTP account points at
// the "starttls" server with the password only in the fake keychain, a client with an email and
// one quote, held as its complete row. Looping tests remove the database file and call SetUp
// again, so each case starts from the same state.
class EmailPreventivoInviato : public testing::Test {
protected:
    void SetUp() override {
        server.azzera();
        setup_database();
        update_azienda({{"ragione_sociale", "Società Rossi"},
                        {"email_smtp_server", "localhost"},
                        {"email_smtp_port", server.porta("starttls")},
                        {"email_username", UTENTE_PROVA},
                        {"email_password", ""}});
        // Replacing the keychain with a fresh one undoes a previous case that cleared it or made
        // it fail, since SetUp runs again inside the loops.
        portachiavi = {};
        portachiavi.voci[VOCE_PASSWORD_SMTP] = PASSWORD_PROVA;
        id_cliente =
            add_cliente({{"ragione_sociale", "Bianchi Spa"}, {"email", "ufficio@bianchi.it"}})
                .value();
        add_preventivo({{"id_cliente", id_cliente}, {"descrizione_lavoro", "Milano - Roma"}});
        preventivo = get_preventivi_completi()->front();
    }

    // The clock always returns INVIO, so recorded send dates are fixed; a PDF writer that returns
    // no path makes this return nullopt.
    std::optional<EsitoInvioPreventivo> invia() {
        return invia_preventivo(
            preventivo, portachiavi, crea_pdf, server.opzioni("starttls"), [this] { ++partenze; },
            [] { return INVIO; });
    }

    // The sends recorded for the quote.
    Rows invii() const { return invii_del_preventivo(preventivo["id"].intero()).value_or(Rows{}); }

    // The attachment of the message the server received, decoded.
    std::string allegato_ricevuto() const {
        // Keeps the last DATA event's decoded content; the attachment is then found by the PDF's
        // own file name.
        std::string messaggio;
        for (const auto& e : server.eventi("starttls"))
            if (e.at("evento") == "DATA")
                messaggio = base64_decodifica(e.at("contenuto").get<std::string>()).value();
        const std::string inizio = "filename= " + pdf.filename().string() + "\r\n\r\n";
        const auto da = messaggio.find(inizio);
        if (da == std::string::npos) return {};
        const auto corpo = da + inizio.size();
        // An empty string when the header is missing or the base64 does not decode.
        return base64_decodifica(
                   std::string_view(messaggio).substr(corpo, messaggio.find("--", corpo) - corpo))
            .value_or("");
    }

    // The quote written in SetUp is the year's first.
    const std::string NUMERO = formatta_numero_preventivo(anno_corrente(), 1);
    // The fixed send moment, which the records must show as "2026-12-16 13:05:00".
    static constexpr std::chrono::sys_seconds INVIO =
        std::chrono::sys_days(std::chrono::year(2026) / 12 / 16) + std::chrono::hours(13) +
        std::chrono::minutes(5);

    ServerPosta& server = ServerPosta::avviato();
    CartellaTemporanea cartella;
    PortachiaviFinto portachiavi;
    std::int64_t id_cliente = 0;
    Row preventivo;
    int pdf_scritti = 0;
    int partenze = 0; // checks passed, message about to go out
    // Members are initialized in declaration order, so fs::absolute runs after cartella is built
    // and resolves against the current folder as it is then.
    const fs::path pdf = fs::absolute("preventivo_1_1700000000.pdf");
    // Counts each call and writes a tiny fake PDF; tests replace it to vary the bytes or to fail.
    CreaPdfPreventivo crea_pdf = [this]() -> std::optional<fs::path> {
        ++pdf_scritti;
        std::ofstream(pdf, std::ios::binary) << "%PDF-prova";
        return pdf;
    };
};

TEST_F(EmailPreventivoInviato, ArrivaAlClienteConIlPdfChePoiSparisce) {
    const auto esito = invia();
    ASSERT_TRUE(esito);
    EXPECT_TRUE(esito->ok);
    EXPECT_EQ(esito->testo, "Email inviata con successo!");
    EXPECT_EQ(partenze, 1);
    // The attachment file is deleted once the send is over.
    EXPECT_FALSE(fs::exists(pdf));

    std::string messaggio;
    for (const auto& e : server.eventi("starttls")) {
        if (e.at("evento") == "RCPT") {
            EXPECT_EQ(e.at("indirizzo"), "ufficio@bianchi.it");
        }
        if (e.at("evento") == "DATA")
            messaggio = base64_decodifica(e.at("contenuto").get<std::string>()).value();
    }
    const std::string corpo = "Spett.le Bianchi Spa,\r\n\r\nin allegato il nostro preventivo "
                              "per:\r\nMilano - Roma\r\n\r\nCordiali saluti,\r\nSocietà Rossi";
    // Each fragment must appear: the encoded Subject header, the text part's headers followed by
    // the encoded body, and the attachment header followed by the encoded PDF bytes.
    for (const std::string& atteso :
         {"\r\nSubject: " + valore_intestazione("Preventivo N." + NUMERO + " - Società Rossi") +
              "\r\n",
          "charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64_in_righe(corpo),
          "filename= preventivo_1_1700000000.pdf\r\n\r\n" + base64_in_righe("%PDF-prova")})
        EXPECT_NE(messaggio.find(atteso), std::string::npos) << atteso;
}

TEST_F(EmailPreventivoInviato, UnClienteColNomeNellIndirizzoRiceveAllaSuaCasella) {
    // RCPT must get only the bare address, while the To header keeps the whole form with the name.
    update_cliente(id_cliente, {{"email", "Ufficio Bianchi <ufficio@bianchi.it>"}});
    const auto esito = invia();
    ASSERT_TRUE(esito);
    EXPECT_EQ(esito->testo, "Email inviata con successo!");

    std::string messaggio;
    std::vector<std::string> destinatari;
    for (const auto& e : server.eventi("starttls")) {
        if (e.at("evento") == "RCPT") destinatari.push_back(e.at("indirizzo"));
        if (e.at("evento") == "DATA")
            messaggio = base64_decodifica(e.at("contenuto").get<std::string>()).value();
    }
    EXPECT_EQ(destinatari, std::vector<std::string>{"ufficio@bianchi.it"});
    EXPECT_NE(messaggio.find("\r\nTo: Ufficio Bianchi <ufficio@bianchi.it>\r\nSubject: " +
                             valore_intestazione("Preventivo N." + NUMERO + " - Società Rossi") +
                             "\r\nDate: "),
              std::string::npos)
        << messaggio;
    // "@corvello.test>" is 15 characters, so the Message-ID ending at the first blank line, i.e.
    // being the last header, puts its '@' exactly 15 before that blank line.
    const auto identificativo = messaggio.find("\r\nMessage-ID: <");
    EXPECT_EQ(messaggio.find("@corvello.test>\r\n\r\n", identificativo),
              messaggio.find("\r\n\r\n") - 15)
        << messaggio;
}

TEST_F(EmailPreventivoInviato, UnaVecchiaPasswordNelDatabaseBastaPerInviare) {
    portachiavi.voci.clear();
    // With the keychain empty, the base64 password still in the company row is enough for the send
    // to succeed.
    update_azienda({{"email_password", base64_codifica(PASSWORD_PROVA)}});
    EXPECT_EQ(invia()->testo, "Email inviata con successo!");
}

TEST_F(EmailPreventivoInviato, UnInvioRifiutatoCancellaComunqueIlPdf) {
    portachiavi.voci[VOCE_PASSWORD_SMTP] = "sbagliata";
    const auto esito = invia();
    EXPECT_FALSE(esito->ok);
    EXPECT_EQ(esito->testo.rfind("Errore tecnico invio: Accesso rifiutato", 0), 0u) << esito->testo;
    // The PDF was written once and, though the server refused the login, is still deleted.
    EXPECT_EQ(pdf_scritti, 1);
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(EmailPreventivoInviato, UnPdfNonScrittoFermaTuttoSenzaAltriMessaggi) {
    crea_pdf = [] { return std::optional<fs::path>(); };
    EXPECT_EQ(invia(), std::nullopt);
    EXPECT_TRUE(server.eventi("starttls").empty());
    EXPECT_TRUE(invii().empty());
}

// Every send that went out is recorded with its result as the user read it and the PDF exactly
// as attached; only a draft sent successfully becomes "Inviato".
TEST_F(EmailPreventivoInviato, OgniInvioTentatoERegistratoColSuoPdf) {
    struct Caso {
        const char* nome;
        const char* stato;
        const char* email;
        bool riuscito;
        const char* dopo;
    };
    // 2048 bytes stepping by 7 modulo 256, including NUL and high bytes, so only an exact binary
    // copy matches; for instance byte 37 is 259 % 256 = 3.
    std::string byte(2048, '\0');
    for (std::size_t i = 0; i < byte.size(); ++i)
        byte[i] = static_cast<char>(i * 7 % 256);
    // This writer does not count pdf_scritti; it writes the binary bytes instead.
    crea_pdf = [&]() -> std::optional<fs::path> {
        std::ofstream(pdf, std::ios::binary) << byte;
        return pdf;
    };
    for (const Caso& c :
         {Caso{"bozza inviata", "Bozza", "ufficio@bianchi.it", true, "Inviato"},
          Caso{"accettato inviato", "Accettato", "ufficio@bianchi.it", true, "Accettato"},
          Caso{"destinatario rifiutato", "Bozza", "sconosciuto@bianchi.it", false, "Bozza"}}) {
        SCOPED_TRACE(c.nome);
        // A fresh database and quote for each case, so each expects exactly one recorded send.
        fs::remove(DATABASE_NAME);
        SetUp();
        update_cliente(id_cliente, {{"email", c.email}});
        update_stato_preventivo(preventivo["id"].intero(), c.stato);
        const auto esito = invia();
        ASSERT_TRUE(esito);
        EXPECT_EQ(esito->ok, c.riuscito) << esito->testo;
        // Expected true only when the state changes, which here is the draft sent successfully.
        EXPECT_EQ(esito->diventato_inviato, std::string_view(c.dopo) != c.stato);
        EXPECT_EQ(get_preventivo_completo(preventivo["id"].intero())->testo("stato"), c.dopo);

        const Rows registrati = invii();
        ASSERT_EQ(registrati.size(), 1u);
        const Row& invio = registrati.front();
        EXPECT_EQ(invio["data_invio"], Value("2026-12-16 13:05:00"));
        EXPECT_EQ(invio["destinatario"], Value(c.email));
        EXPECT_EQ(invio["numero"], Value(numero_preventivo(preventivo)));
        EXPECT_EQ(invio["nome_allegato"], Value(pdf.filename().string()));
        EXPECT_EQ(invio["riuscito"], Value(c.riuscito ? 1 : 0));
        // errore is null on success and equals the returned text on failure.
        EXPECT_EQ(invio["errore"], c.riuscito ? Value() : Value(esito->testo));
        EXPECT_EQ(pdf_dell_invio(invio["id"].intero()).byte, byte);
        // Only a send that went out has an attachment on the server to compare.
        if (c.riuscito) EXPECT_EQ(allegato_ricevuto(), byte);
        EXPECT_FALSE(fs::exists(pdf));
    }
}

// A send that went out stays a success when its record cannot be kept, and the user is told.
TEST_F(EmailPreventivoInviato, UnInvioNonRegistratoLoDiceSenzaFallire) {
    // With the sends table gone, recording fails after the message has already gone out.
    _execute_query("DROP TABLE invii_preventivi");
    std::optional<EsitoInvioPreventivo> esito;
    cattura_stdout([&] { esito = invia(); });
    ASSERT_TRUE(esito);
    EXPECT_TRUE(esito->ok);
    // The success text is followed by a warning and the database's own error, here beginning "no
    // such table".
    EXPECT_EQ(esito->testo.rfind("Email inviata con successo!\n\nAttenzione: l'invio non è stato "
                                 "registrato tra gli invii del preventivo.\n(no such table",
                                 0),
              0u)
        << esito->testo;
    EXPECT_FALSE(esito->diventato_inviato);
    // An unrecorded send leaves the draft as Bozza and diventato_inviato false.
    EXPECT_EQ(get_preventivo_completo(preventivo["id"].intero())->testo("stato"), "Bozza");
}

// Stops before the PDF: nothing is written and no server is reached.
TEST_F(EmailPreventivoInviato, ControlliPrimaDellInvio) {
    struct Caso {
        std::string nome;
        std::function<void()> prepara;
        std::string testo;
    };
    const std::string smtp_mancante =
        "Configurazione SMTP mancante. Inserisci server, porta, utente "
        "e password dell'account email in «Impostazioni & Backup».";
    // Each case breaks one condition after a fresh SetUp and names the exact text the send must
    // return.
    const std::vector<Caso> casi = {
        {"porta 0",
         [] {
             // A port of 0 counts as a missing SMTP setting.
             update_azienda({{"email_smtp_port", 0}});
         },
         smtp_mancante},
        {"server vuoto",
         [] {
             update_azienda({{"email_smtp_server", ""}});
         },
         smtp_mancante},
        {"senza password", [this] { portachiavi.voci.clear(); }, smtp_mancante},
        {"cliente cancellato", [this] { delete_cliente(id_cliente); }, "Cliente senza email."},
        {"cliente senza email",
         [this] {
             // A null email gives the same message as a deleted client.
             update_cliente(id_cliente, {{"email", Value()}});
         },
         "Cliente senza email."},
        {"vecchia password illeggibile",
         [] {
             // A stored password that is not valid base64 is an unexpected error, not a missing
             // setting.
             update_azienda({{"email_password", "%%%"}});
         },
         "Errore imprevisto:\nla password salvata nel database non è Base64 valido"},
        {"portachiavi guasto", [this] { portachiavi.guasto = CredentialStore::Stato::errore; },
         "Errore imprevisto:\nimpossibile leggere la password dal portachiavi del desktop "
         "(guasto simulato)"},
        {"database illeggibile", [] { fs::remove(DATABASE_NAME); },
         "Errore imprevisto:\nimpossibile leggere i dati dell'azienda"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        fs::remove(DATABASE_NAME);
        SetUp();
        caso.prepara();
        std::optional<EsitoInvioPreventivo> esito;
        Rows registrati;
        // invii() also runs inside the capture; after the last case removed the database, its
        // value_or gives an empty list.
        cattura_stdout([&] {
            esito = invia();
            registrati = invii();
        });
        ASSERT_TRUE(esito);
        EXPECT_FALSE(esito->ok);
        EXPECT_EQ(esito->testo, caso.testo);
        // Every check runs before the PDF is written and before sending starts.
        EXPECT_EQ(pdf_scritti, 0);
        EXPECT_EQ(partenze, 0);
        EXPECT_TRUE(server.eventi("starttls").empty());
        EXPECT_TRUE(registrati.empty());
    }
}

} // namespace

// The settings' test message goes to the account's own address with its small attachment, and
// leaves nothing behind; an incomplete account says so before any connection.
TEST_F(EmailPreventivoInviato, IlMessaggioDiProvaArrivaAllAccountStesso) {
    // The recipient expected below is the account's own user, UTENTE_PROVA.
    const Esito esito = invia_email_di_prova(portachiavi, server.opzioni("starttls"));
    EXPECT_TRUE(esito.ok) << esito.testo;
    std::string destinatario;
    for (const auto& e : server.eventi("starttls"))
        if (e.at("evento") == "RCPT") destinatario = e.at("indirizzo").get<std::string>();
    EXPECT_EQ(destinatario, UTENTE_PROVA);
    // Only the database file may remain: the test attachment leaves nothing behind.
    for (const auto& voce : fs::directory_iterator("."))
        EXPECT_EQ(voce.path().filename(), DATABASE_NAME) << voce.path();

    // Cleared so the emptiness check below covers only the second attempt.
    server.azzera();
    update_azienda({{"email_smtp_server", ""}});
    EXPECT_EQ(invia_email_di_prova(portachiavi, server.opzioni("starttls")).testo,
              "Compila tutti i campi SMTP.");
    EXPECT_TRUE(server.eventi("starttls").empty());
}
