/*
 * Tests for the mail account's password and for the quote e-mail text. leggi_password_account
 * takes a row and a credential store and returns a LetturaPassword: a password, or nullopt with an
 * error, and whether the password came from the old "email_password" column.
 * applica_password_account updates the row about to be saved and the store, and returns an Esito
 * whose text is empty when the save went through. PortachiaviFinto stands in for the store: `voci`
 * holds its entries, and `guasto` makes each call fail with the given Stato.
 */
#include "posta/account.h"
#include "portachiavi_finto.h"

#include <gtest/gtest.h>

using namespace corvello;
using corvello::test::PortachiaviFinto;
using Stato = CredentialStore::Stato;

namespace {

// A non-empty column wins over the store's entry. Text that does not decode, or decodes to bytes
// that are not UTF-8, gives no password and an error. An empty or null column falls back to the
// store.
TEST(PasswordAccount, LaVecchiaColonnaHaLaPrecedenza) {
    struct Caso {
        Value colonna;
        std::optional<std::string> attesa;
    };
    const std::vector<Caso> casi = {
        {Value("cGFzc3dvcmQ="), "password"},
        {Value("w6hzdGF0ZQ=="), "èstate"},
        {Value("non base64!"), std::nullopt},
        {Value("/w=="), std::nullopt}, // a byte that is not UTF-8
        {Value(""), "dal-portachiavi"},
        {Value(), "dal-portachiavi"},
    };
    for (const auto& caso : casi) {
        // A new store for each case, so an entry or fault left by one case cannot reach the next.
        PortachiaviFinto portachiavi;
        portachiavi.voci[VOCE_PASSWORD_SMTP] = "dal-portachiavi";
        const auto letta = leggi_password_account({{"email_password", caso.colonna}}, portachiavi);
        EXPECT_EQ(letta.password, caso.attesa) << caso.colonna;
        // The error is empty exactly when a password is expected, so a failed read always explains
        // itself.
        EXPECT_EQ(letta.errore.empty(), caso.attesa.has_value()) << letta.errore;
    }
}

// With no column, a store without the entry and a store that is not available both give "", not
// nullopt. Only Stato::errore gives no password, with a message that ends in the fault's text.
TEST(PasswordAccount, SenzaVoceOSenzaPortachiaviLaPasswordEVuota) {
    PortachiaviFinto portachiavi;
    EXPECT_EQ(leggi_password_account({}, portachiavi).password, "");
    portachiavi.guasto = Stato::non_disponibile;
    EXPECT_EQ(leggi_password_account({}, portachiavi).password, "");

    portachiavi.guasto = Stato::errore;
    const auto letta = leggi_password_account({}, portachiavi);
    EXPECT_EQ(letta.password, std::nullopt);
    EXPECT_EQ(letta.errore, "impossibile leggere la password dal portachiavi del desktop "
                            "(guasto simulato)");
}

// What a save does with the password entry, given what it showed: the store changes only when
// the user changed the entry (or an old column's password moves there), and the old column is
// emptied only on the store's word.
TEST(PasswordAccount, IlSalvataggioTieneLaPasswordFinchéIlPortachiaviNonConferma) {
    const std::string RESTA =
        " La password salvata finora resta nel database e continua a essere usata.";
    struct Caso {
        const char* nome;
        // `mostrata` is the earlier read, `digitata` is what the user left in the field, and
        // `guasto` is the store's fault during the save.
        LetturaPassword mostrata;
        std::string digitata;
        std::optional<Stato> guasto;
        std::optional<std::string> nel_portachiavi; // after the save
        std::optional<std::string> colonna;         // email_password handed to the update
        std::string testo;                          // empty when the save went through
    };
    // The three starting points: read from the store, read from the old column (third field true),
    // and unreadable.
    const LetturaPassword dal_portachiavi{"vecchia", {}, false};
    const LetturaPassword dal_database{"vecchia", {}, true};
    const LetturaPassword illeggibile{std::nullopt, "guasto", false};
    const std::vector<Caso> casi = {
        {"invariata", dal_portachiavi, "vecchia", {}, "vecchia", {}, ""},
        {"invariata, portachiavi guasto",
         dal_portachiavi,
         "vecchia",
         Stato::errore,
         "vecchia",
         {},
         ""},
        {"nuova", dal_portachiavi, "nuova è", {}, "nuova è", "", ""},
        {"svuotata", dal_portachiavi, "", {}, std::nullopt, "", ""},
        {"svuotata, portachiavi guasto",
         dal_portachiavi,
         "",
         Stato::errore,
         "vecchia",
         {},
         "La password precedente non è stata rimossa dal portachiavi del desktop (guasto "
         "simulato)."},
        {"dal database", dal_database, "vecchia", {}, "vecchia", "", ""},
        {"dal database, nessun portachiavi",
         dal_database,
         "vecchia",
         Stato::non_disponibile,
         std::nullopt,
         {},
         "La password non è stata salvata: il desktop non offre un portachiavi in cui "
         "conservarla (guasto simulato). Per sicurezza non viene scritta nel database né "
         "altrove." +
             RESTA},
        {"dal database, richiesta annullata",
         dal_database,
         "vecchia",
         Stato::annullato,
         std::nullopt,
         {},
         "La password non è stata salvata nel portachiavi del desktop: operazione annullata." +
             RESTA},
        {"dal database, portachiavi bloccato",
         dal_database,
         "nuova",
         Stato::errore,
         std::nullopt,
         {},
         "La password non è stata salvata nel portachiavi del desktop (guasto simulato)." + RESTA},
        {"dal database, svuotata senza portachiavi", dal_database, "", Stato::non_disponibile,
         std::nullopt, "", ""},
        {"illeggibile, lasciata vuota", illeggibile, "", {}, "vecchia", {}, ""},
        {"illeggibile, nuova", illeggibile, "nuova", {}, "nuova", "", ""},
    };
    for (const Caso& caso : casi) {
        PortachiaviFinto portachiavi;
        // Before the save the store holds the password, unless it is still in the old column.
        if (!caso.mostrata.dal_database) portachiavi.voci[VOCE_PASSWORD_SMTP] = "vecchia";
        portachiavi.guasto = caso.guasto;
        // Before the call the row always holds the typed password. Afterwards an expected
        // `colonna` of nullopt means the key was removed from the row, and "" means the column is
        // written empty.
        Row dati{{"ragione_sociale", "Rossi"}, {"email_password", caso.digitata}};
        const Esito esito = applica_password_account(dati, portachiavi, caso.mostrata);
        EXPECT_EQ(esito.ok, caso.testo.empty()) << caso.nome;
        EXPECT_EQ(esito.testo, caso.testo) << caso.nome;
        // Presence is turned into an optional, so "key removed" and "column emptied" stay
        // distinct.
        EXPECT_EQ(dati.find("email_password") ? std::optional(dati.testo("email_password"))
                                              : std::nullopt,
                  caso.colonna)
            << caso.nome;
        // Only the password column may change; the other fields reach the update as they were.
        EXPECT_EQ(dati["ragione_sociale"], Value("Rossi")) << caso.nome;
        // The fault is cleared once the save is done, and the store's contents are then compared
        // with `nel_portachiavi`.
        portachiavi.guasto.reset();
        const auto voce = portachiavi.voci.find(VOCE_PASSWORD_SMTP);
        EXPECT_EQ(voce == portachiavi.voci.end() ? std::nullopt : std::optional(voce->second),
                  caso.nel_portachiavi)
            << caso.nome;
    }
}

// A cancelled read gives nullopt and its own message, where an unavailable store gives "". A
// non-empty column is still taken from the database.
TEST(PasswordAccount, UnaRichiestaAnnullataNonEUnPortachiaviAssente) {
    PortachiaviFinto portachiavi;
    portachiavi.guasto = Stato::annullato;
    const auto letta = leggi_password_account({}, portachiavi);
    EXPECT_EQ(letta.password, std::nullopt);
    EXPECT_EQ(letta.errore, "lettura della password dal portachiavi del desktop annullata");
    EXPECT_TRUE(
        leggi_password_account({{"email_password", "cGFzc3dvcmQ="}}, portachiavi).dal_database);
}

// A complete account needs a server, a username, a non-empty password and a port.
TEST(Account, CompletoConServerPortaUtenteEPassword) {
    const Row azienda{{"email_smtp_server", "smtp.esempio.it"},
                      {"email_smtp_port", 587},
                      {"email_username", "a@b.it"}};
    const SmtpConfig base = smtp_config(azienda, "pw");
    EXPECT_EQ(base.server, "smtp.esempio.it");
    EXPECT_EQ(base.port, Value(587));
    EXPECT_EQ(base.username, "a@b.it");
    EXPECT_EQ(base.password, "pw");
    EXPECT_TRUE(account_completo(base));

    // A null value, an empty string, integer 0 and 0.0 all count as a missing port.
    for (const Value& porta : {Value(), Value(""), Value(0), Value(0.0)}) {
        SmtpConfig c = base;
        c.port = porta;
        EXPECT_FALSE(account_completo(c)) << porta;
    }
    SmtpConfig testo = base;
    testo.port = "abc"; // present; the submission reports it
    EXPECT_TRUE(account_completo(testo));
    EXPECT_FALSE(account_completo(smtp_config(azienda, "")));
    // A row without a server is incomplete even with a port and a password.
    EXPECT_FALSE(account_completo(smtp_config(Row{{"email_smtp_port", 587}}, "pw")));
}

TEST(EmailPreventivo, OggettoECorpoEsatti) {
    const Row preventivo{{"id", 12}, {"descrizione_lavoro", "Milano - Roma, 2 bancali"}};
    const Row cliente{{"ragione_sociale", "Bianchi Spa"}};
    const Row azienda{{"ragione_sociale", "Società Rossi"}};
    EXPECT_EQ(oggetto_preventivo(preventivo, azienda), "Preventivo N.12 - Società Rossi");
    EXPECT_EQ(corpo_preventivo(preventivo, cliente, azienda),
              "Spett.le Bianchi Spa,\n\nin allegato il nostro preventivo per:\nMilano - Roma, 2 "
              "bancali\n\nCordiali saluti,\nSocietà Rossi");

    // Null fields and an empty client row give empty text in their places rather than a failure,
    // as in "Preventivo N.3 - ".
    const Row nulli{{"id", 3}, {"descrizione_lavoro", Value()}, {"ragione_sociale", Value()}};
    EXPECT_EQ(oggetto_preventivo(nulli, nulli), "Preventivo N.3 - ");
    EXPECT_EQ(corpo_preventivo(nulli, {}, nulli),
              "Spett.le ,\n\nin allegato il nostro preventivo per:\n\n\nCordiali saluti,\n");
}

} // namespace
