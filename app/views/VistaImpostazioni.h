// Settings and backup: backup and restore of the database, where and how many automatic backups
// this PC keeps, the shared database this PC uses, the calculation parameters, the company's data
// with its SMTP account, the provider presets and the test message.
#pragma once

#include "calcolo/utils.h"
#include "dati/database.h"
#include "dati/esito.h"
#include "modifiche.h"
#include "posta/account.h"
#include "posta/email_sender.h"
#include "posta/portachiavi.h"
#include "views/record_aperto.h"

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace corvello {

class Interazione;
class RiquadroDatabaseCondiviso;

struct PresetSmtp {
    const char* etichetta;
    const char* server;
    const char* porta;
};

// In the order of the provider box.
inline constexpr PresetSmtp smtp_presets[] = {
    {"Gmail", "smtp.gmail.com", "587"},
    {"Aruba", "smtps.aruba.it", "465"},
    {"Outlook / Office365", "smtp.office365.com", "587"},
    {"Altro (Manuale)", "", ""},
};

class VistaImpostazioni : public QWidget, public ConModifiche {
    Q_OBJECT
public:
    // What the view uses that the main window owns and that outlives it.
    struct Azioni {
        // The desktop's credential store, or the one a test put in its place.
        const std::shared_ptr<CredentialStore>& portachiavi;
        const OpzioniInvio& opzioni_invio;
        // Owns the test messages' and the shared database's workers and waits for them before
        // it goes.
        QObject& contesto_prove;
        std::function<void(const Esito&)> esito_prova;
        // After a restore: the program closes.
        std::function<void()> chiudi_programma;
        // To tell when the last automatic backup was written.
        std::function<IstanteLocale()> adesso;
    };
    VistaImpostazioni(Interazione& interazione, Azioni azioni, QWidget* genitore);

    void _fai_backup();
    void _fai_restore();
    // Whether everything was saved; the user has been told either way.
    bool salva_azienda();
    void _aggiorna_preset_smtp(const QString& provider);
    void testa_email();

    // Column name → entry, in grid order.
    const std::map<std::string, QLineEdit*>& entries_azienda() const { return entries_azienda_; }
    QLineEdit* entry(const std::string& colonna) const { return entries_azienda_.at(colonna); }
    // The electronic invoice's entries (via, civico, cap, comune, provincia, codice_fiscale,
    // banca, prossimo_invio) and the tax regime.
    QLineEdit* entry_fiscale(const std::string& colonna) const {
        return entries_fiscali_.at(colonna);
    }
    const std::map<std::string, QLineEdit*>& entries_fiscali() const { return entries_fiscali_; }
    QComboBox* regime_fiscale() const { return regime_; }
    QLineEdit* giorni_lavorativi() const { return giorni_; }
    QLineEdit* costo_carburante() const { return carburante_; }
    QComboBox* provider_combo() const { return provider_combo_; }
    QPushButton* test_email_btn() const { return test_email_btn_; }
    QPushButton* pulsante_backup() const { return backup_; }
    QPushButton* pulsante_ripristino() const { return ripristino_; }
    QPushButton* pulsante_salva() const { return salva_; }
    QLineEdit* cartella_backup() const { return cartella_backup_; }
    QPushButton* pulsante_scegli_cartella() const { return scegli_cartella_; }
    QSpinBox* backup_da_tenere() const { return da_tenere_; }
    QLabel* ultimo_backup() const { return ultimo_backup_; }
    RiquadroDatabaseCondiviso* database_condiviso() const { return database_condiviso_; }

    // An entry changed since the view was filled or last saved; the provider box is not stored.
    // The automatic backups' folder and count are saved with the rest; the shared database's
    // frame has its own save.
    bool ha_modifiche() const override;

private:
    QWidget* crea_backup(QWidget* genitore);
    QWidget* crea_backup_automatici(QWidget* genitore);
    void scegli_cartella_backup();
    // When the last automatic backup in the folder shown was written.
    void mostra_ultimo_backup();
    QWidget* crea_parametri(QWidget* genitore);
    QWidget* crea_dati(QWidget* genitore);
    QWidget* crea_fattura_elettronica(QWidget* genitore);
    struct FiscaliDigitati {
        Row riga;
        // The next transmission number, when the user changed it.
        std::optional<std::int64_t> prossimo_invio;
    };
    std::optional<FiscaliDigitati> dati_fiscali_digitati() const;
    // Adds the columns of a row read to fill the view to what a save compares with.
    void aggiungi_letti(const Row& riga);
    // A calculation parameter as typed, or nothing after the box that says what is wrong.
    std::optional<double> leggi_parametro(const QLineEdit* campo, const QString& etichetta,
                                          bool intero) const;
    void ricorda_testi();
    QWidget* avviso_lettura(QWidget* genitore);
    Row riga_letta(const LetturaRiga& lettura);

    Interazione& interazione_;
    Azioni azioni_;
    std::map<std::string, QLineEdit*> entries_azienda_;
    std::map<std::string, QLineEdit*> entries_fiscali_;
    QComboBox* regime_ = nullptr;
    QLineEdit* giorni_ = nullptr;
    QLineEdit* carburante_ = nullptr;
    QComboBox* provider_combo_ = nullptr;
    QPushButton* test_email_btn_ = nullptr;
    QPushButton* backup_ = nullptr;
    QPushButton* ripristino_ = nullptr;
    QPushButton* salva_ = nullptr;
    QWidget* automatici_ = nullptr;
    QLineEdit* cartella_backup_ = nullptr;
    QPushButton* scegli_cartella_ = nullptr;
    QSpinBox* da_tenere_ = nullptr;
    QLabel* ultimo_backup_ = nullptr;
    RiquadroDatabaseCondiviso* database_condiviso_ = nullptr;
    TestiIniziali iniziali_;
    // The company row, its fiscal row and the parameters as the view was filled from them.
    Row letti_;
    bool azienda_letta_ = false;
    RecordAperto aperto_;
    // Why the stored data could not be read, when they could not.
    QString errore_lettura_;
    // What the password entry showed when it was filled or last saved.
    LetturaPassword password_mostrata_{std::string(), {}, false};
};

} // namespace corvello
