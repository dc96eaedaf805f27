#include "views/ProvaEmail.h"

#include "account.h"
#include "database.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <cstdlib>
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

// A new folder in the working directory, removed with everything in it when left.
class CartellaProva {
public:
    CartellaProva() {
        std::string modello = (fs::current_path() / ".prova_email_XXXXXX").string();
        if (!::mkdtemp(modello.data()))
            throw std::runtime_error("impossibile creare la cartella per il file di prova");
        percorso_ = modello;
    }
    ~CartellaProva() {
        std::error_code ec;
        fs::remove_all(percorso_, ec);
    }
    CartellaProva(const CartellaProva&) = delete;
    CartellaProva& operator=(const CartellaProva&) = delete;
    const fs::path& percorso() const { return percorso_; }

private:
    fs::path percorso_;
};

Esito invia(CredentialStore& portachiavi, const OpzioniInvio& opzioni) {
    const auto azienda = get_azienda();
    if (!azienda) return imprevisto("impossibile leggere i dati dell'azienda");
    auto lettura = leggi_password_account(*azienda, portachiavi);
    if (!lettura.password) return imprevisto(lettura.errore);
    const SmtpConfig config = smtp_config(*azienda, std::move(*lettura.password));
    if (!account_completo(config)) return {false, "Compila tutti i campi SMTP."};

    const CartellaProva cartella;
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

void avvia_prova_email(QObject* contesto, std::shared_ptr<CredentialStore> portachiavi,
                       OpzioniInvio opzioni, std::function<void(const Esito&)> esito,
                       std::function<void()> fine) {
    QThread* _test_email_thread = QThread::create(
        [contesto = QPointer<QObject>(contesto), portachiavi = std::move(portachiavi),
         opzioni = std::move(opzioni), esito = std::move(esito), fine = std::move(fine)] {
            const Esito risultato = invia_email_di_prova(*portachiavi, opzioni);
            if (!contesto) return;
            // Posted, never run here: only the user interface thread touches widgets.
            QMetaObject::invokeMethod(
                contesto, [esito, risultato] { esito(risultato); }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(contesto, fine, Qt::QueuedConnection);
        });
    QObject::connect(_test_email_thread, &QThread::finished, _test_email_thread,
                     &QObject::deleteLater);
    _test_email_thread->start();
}

} // namespace corvello
