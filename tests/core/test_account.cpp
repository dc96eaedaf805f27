#include "account.h"
#include "portachiavi_finto.h"

#include <gtest/gtest.h>

using namespace corvello;
using corvello::test::PortachiaviFinto;
using Stato = CredentialStore::Stato;

namespace {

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
        PortachiaviFinto portachiavi;
        portachiavi.voci[VOCE_PASSWORD_SMTP] = "dal-portachiavi";
        const auto letta = leggi_password_account({{"email_password", caso.colonna}}, portachiavi);
        EXPECT_EQ(letta.password, caso.attesa) << caso.colonna;
        EXPECT_EQ(letta.errore.empty(), caso.attesa.has_value()) << letta.errore;
    }
}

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

TEST(PasswordAccount, IlSalvataggioLaSpostaNelPortachiavi) {
    PortachiaviFinto portachiavi;
    portachiavi.voci[VOCE_PASSWORD_SMTP] = "vecchia";
    Row dati{{"email_username", "a@b.it"}, {"email_password", "nuova è"}, {"telefono", "1"}};
    EXPECT_TRUE(applica_password_account(dati, portachiavi).ok);
    EXPECT_EQ(portachiavi.voci.at(VOCE_PASSWORD_SMTP), "nuova è");
    EXPECT_EQ(dati, (Row{{"email_username", "a@b.it"}, {"email_password", ""}, {"telefono", "1"}}));

    dati.set("email_password", "");
    EXPECT_TRUE(applica_password_account(dati, portachiavi).ok);
    EXPECT_TRUE(portachiavi.voci.empty());
    EXPECT_EQ(dati["email_password"], Value(""));
}

TEST(PasswordAccount, SenzaPortachiaviLaPasswordNonVaDaNessunaParte) {
    struct Caso {
        std::string password;
        Stato guasto;
        bool ok;
        std::string testo;
    };
    const std::vector<Caso> casi = {
        {"segreta", Stato::non_disponibile, false,
         "La password non è stata salvata: il desktop non offre un portachiavi in cui "
         "conservarla (guasto simulato). Per sicurezza non viene scritta nel database né "
         "altrove."},
        {"segreta", Stato::errore, false,
         "La password non è stata salvata nel portachiavi del desktop (guasto simulato)."},
        // Without a store there is nothing to remove.
        {"", Stato::non_disponibile, true, ""},
        {"", Stato::errore, false,
         "La password precedente non è stata rimossa dal portachiavi del desktop (guasto "
         "simulato)."},
    };
    for (const auto& caso : casi) {
        PortachiaviFinto portachiavi;
        portachiavi.guasto = caso.guasto;
        Row dati{{"ragione_sociale", "Rossi"}, {"email_password", caso.password}};
        const Esito esito = applica_password_account(dati, portachiavi);
        EXPECT_EQ(esito.ok, caso.ok);
        EXPECT_EQ(esito.testo, caso.testo);
        EXPECT_EQ(dati, (Row{{"ragione_sociale", "Rossi"}, {"email_password", ""}}));
    }
}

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

    for (const Value& porta : {Value(), Value(""), Value(0), Value(0.0)}) {
        SmtpConfig c = base;
        c.port = porta;
        EXPECT_FALSE(account_completo(c)) << porta;
    }
    SmtpConfig testo = base;
    testo.port = "abc"; // present; the submission reports it
    EXPECT_TRUE(account_completo(testo));
    EXPECT_FALSE(account_completo(smtp_config(azienda, "")));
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

    const Row nulli{{"id", 3}, {"descrizione_lavoro", Value()}, {"ragione_sociale", Value()}};
    EXPECT_EQ(oggetto_preventivo(nulli, nulli), "Preventivo N.3 - ");
    EXPECT_EQ(corpo_preventivo(nulli, {}, nulli),
              "Spett.le ,\n\nin allegato il nostro preventivo per:\n\n\nCordiali saluti,\n");
}

} // namespace
