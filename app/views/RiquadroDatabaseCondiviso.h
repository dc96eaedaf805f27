// The settings view's frame "Database condiviso": the PostgreSQL server this PC uses instead of
// the file of the working folder, from the next start. Its fields are this PC's own (QSettings),
// its password the credential store's; the connection is tried and the file's data moved onto
// the server from the fields as typed.
#pragma once

#include "dati/database_condiviso.h"
#include "modifiche.h"
#include "posta/portachiavi.h"

#include <QFrame>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvello {

class Interazione;

class RiquadroDatabaseCondiviso : public QFrame {
    Q_OBJECT
public:
    // `contesto_lavori` outlives the frame and waits for the work started here
    // (`LavoriDatabase`), whose results reach the user even after the view was left.
    RiquadroDatabaseCondiviso(Interazione& interazione,
                              std::shared_ptr<CredentialStore> portachiavi,
                              QObject& contesto_lavori, QWidget* genitore);

    // Whether everything was saved; the user has been told either way.
    bool salva();
    void prova();
    void trasferisci();
    // `lavoro` on a worker thread, `pulsante` off and saying `mentre` until `fine` gets its
    // result.
    void in_corso(QPushButton* pulsante, const QString& mentre, std::function<Esito()> lavoro,
                  std::function<void(const Esito&)> fine);
    // A field or the check box changed since the frame was filled or last saved.
    bool ha_modifiche() const;

private:
    void sfoglia_certificato();
    // The server of the fields as typed, or nothing after the box that says what is wrong,
    // ending with `conseguenza`. Server and database name are required when `completo`.
    std::optional<ServerCondiviso> server_digitato(bool completo, const QString& conseguenza) const;
    void ricorda();

    Interazione& interazione_;
    std::shared_ptr<CredentialStore> portachiavi_;
    QObject& contesto_lavori_;
    QLineEdit* host_ = nullptr;
    QLineEdit* porta_ = nullptr;
    QLineEdit* database_ = nullptr;
    QLineEdit* utente_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* certificato_ = nullptr;
    QCheckBox* attivo_ = nullptr;
    QCheckBox* rete_fidata_ = nullptr;
    QPushButton* prova_ = nullptr;
    QPushButton* trasferisci_ = nullptr;
    TestiIniziali iniziali_;
    bool attivo_salvato_ = false;
    bool rete_fidata_salvata_ = false;
    // What the password entry showed when filled or last saved; nothing when the store could
    // not be read, and then an entry left empty keeps the stored password.
    std::optional<std::string> password_mostrata_;
};

} // namespace corvello
