#include "views/ProvaEmail.h"

#include "account.h"
#include "cartella_di_lavoro.h"
#include "database.h"
#include "file_temporanei.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvello {

namespace fs = std::filesystem;

namespace {

Esito imprevisto(const std::string& descrizione) {
    return {false, "Errore imprevisto:\n" + descrizione};
}

Esito invia(CredentialStore& portachiavi, const OpzioniInvio& opzioni) {
    const auto azienda = get_azienda();
    if (!azienda) return imprevisto("impossibile leggere i dati dell'azienda");
    auto lettura = leggi_password_account(*azienda, portachiavi);
    if (!lettura.password) return imprevisto(lettura.errore);
    const SmtpConfig config = smtp_config(*azienda, std::move(*lettura.password));
    if (!account_completo(config)) return {false, "Compila tutti i campi SMTP."};

    const CartellaDiLavoro cartella(fs::current_path(), PREFISSO_PROVA_EMAIL);
    if (!cartella.valida())
        throw std::runtime_error("impossibile creare la cartella per il file di prova");
    const fs::path file = cartella.percorso() / "test_email.txt";
    {
        std::ofstream uscita(file, std::ios::binary | std::ios::trunc);
        uscita << "Test";
        if (!uscita.flush()) throw std::runtime_error("impossibile scrivere " + file.string());
    }
    return send_email_with_attachment(config, config.username, "Test dal Gestionale",
                                      "Mail di prova.", file, opzioni);
}

} // namespace

Esito invia_email_di_prova(CredentialStore& portachiavi, const OpzioniInvio& opzioni) {
    try {
        return invia(portachiavi, opzioni);
    } catch (const std::exception& e) {
        return imprevisto(e.what());
    }
}

ProveEmail& ProveEmail::di(QObject* contesto) {
    auto* prove = contesto->findChild<ProveEmail*>(QString(), Qt::FindDirectChildrenOnly);
    return prove ? *prove : *new ProveEmail(contesto);
}

void ProveEmail::attendi(QObject* contesto) {
    delete contesto->findChild<ProveEmail*>(QString(), Qt::FindDirectChildrenOnly);
}

void avvia_prova_email(QObject* contesto, std::shared_ptr<CredentialStore> portachiavi,
                       OpzioniInvio opzioni, std::function<void(const Esito&)> esito,
                       std::function<void()> fine) {
    ProveEmail* prove = &ProveEmail::di(contesto);
    prove->avvia([prove, portachiavi = std::move(portachiavi), opzioni = std::move(opzioni),
                  esito = std::move(esito), fine = std::move(fine)] {
        const Esito risultato = invia_email_di_prova(*portachiavi, opzioni);
        // Posted, never run here: only the user interface thread touches widgets.
        prove->posta([esito, risultato] { esito(risultato); });
        prove->posta(fine);
    });
}

} // namespace corvello
