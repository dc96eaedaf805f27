// The quote editor: client, job, vehicle, driver, kilometres, hours, tolls and price; a preview
// with the suggested price and the expected profit; the save of a new or an edited quote. The
// rules live in core (preventivo.h); this view moves texts in and out of its widgets.
#pragma once

#include "calcolo/preventivo.h"
#include "dati/valore.h"
#include "modifiche.h"
#include "views/record_aperto.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvello {

class Interazione;

class VistaPreventivatore : public QWidget, public ConModifiche {
    Q_OBJECT
public:
    struct Azioni {
        // After a save: the quote written, by its id.
        std::function<void(std::int64_t)> salvato;
        // After "Ricarica": the quote as stored now shown in place of this editor.
        std::function<void(std::int64_t)> ricarica;
    };
    // `preventivo` is an archive row to edit, a row without an id whose fields fill a new quote
    // (a copy), or nothing for an empty new quote.
    VistaPreventivatore(Interazione& interazione, Azioni azioni, const Row* preventivo,
                        QWidget* genitore);

    // A label at (r, 2c) and its widget at (r, 2c + 1): an editable selection box offering
    // `valori`, or an entry with the placeholder "0".
    QWidget* add_input(QWidget* parent, QGridLayout* griglia, const QString& text, int r, int c,
                       const QStringList& valori = {}, bool combo = false);

    void _calcola_anteprima();
    // The record to store, or nothing after the error box.
    std::optional<Row> _raccogli_dati_preventivo();
    void salva_preventivo();
    void aggiorna_preventivo(std::int64_t id);

    QComboBox* cliente() const { return cliente_; }
    QComboBox* tipo_veicolo() const { return tipo_veicolo_; }
    QPlainTextEdit* descrizione() const { return descrizione_; }
    QComboBox* veicolo() const { return veicolo_; }
    QComboBox* autista() const { return autista_; }
    QLineEdit* km() const { return km_; }
    QLineEdit* ore() const { return ore_; }
    QLineEdit* pedaggi() const { return pedaggi_; }
    QLineEdit* prezzo() const { return prezzo_; }
    QLabel* anteprima() const { return anteprima_; }
    // Shown while the preview no longer matches the fields it was calculated from.
    QLabel* anteprima_scaduta() const { return anteprima_scaduta_; }
    QPlainTextEdit* note() const { return note_; }
    QPushButton* salva() const { return salva_; }
    QPushButton* calcola() const { return calcola_; }

    // Anything changed since the editor was filled; the vehicle type of the suggestion is not
    // stored, so it does not count.
    bool ha_modifiche() const override;

private:
    CampiPreventivo campi() const;
    void riempi(const CampiPreventivo& campi);
    QWidget* sezione(QWidget* genitore);
    QWidget* crea_dati(QWidget* genitore);
    QWidget* crea_tecnici(QWidget* genitore);
    QWidget* crea_riepilogo(QWidget* genitore);
    QWidget* crea_note(QWidget* genitore);
    // Marks the preview outdated when a field it depends on differs from its calculation.
    void controlla_anteprima();
    void colora_anteprima();

    Interazione& interazione_;
    Azioni azioni_;
    // The texts of an edited quote as it was opened.
    std::optional<CampiPreventivo> mostrati_;
    // An edited quote's row as it was read, to tell another workstation's change at save.
    RecordAperto aperto_;
    CampiPreventivo iniziali_;
    QComboBox* cliente_ = nullptr;
    QComboBox* tipo_veicolo_ = nullptr;
    QPlainTextEdit* descrizione_ = nullptr;
    QComboBox* veicolo_ = nullptr;
    QComboBox* autista_ = nullptr;
    QLineEdit* km_ = nullptr;
    QLineEdit* ore_ = nullptr;
    QLineEdit* pedaggi_ = nullptr;
    QLineEdit* prezzo_ = nullptr;
    QPushButton* calcola_ = nullptr;
    QLabel* anteprima_ = nullptr;
    QLabel* anteprima_scaduta_ = nullptr;
    // The fields the preview on screen was calculated from; nothing before the first one.
    std::optional<CampiPreventivo> calcolati_;
    bool errore_anteprima_ = false;
    QPlainTextEdit* note_ = nullptr;
    QPushButton* salva_ = nullptr;
};

} // namespace corvello
