// The one generic record form: clients, drivers, vehicles, routes, fixed costs and revenues are
// created, edited and deleted here. The form never touches the data store: it hands the values
// to the caller's callbacks, which write them and answer whether the write went through.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"
#include "modifiche.h"
#include "modulo.h"
#include "views/record_aperto.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace corvello {

class Interazione;

class EditWindow : public QDialog, public ConModifiche {
    Q_OBJECT
public:
    // Called with the record's id (none for a new record) and the collected values.
    using UpdateCallback = std::function<Esito(std::optional<std::int64_t>, const Row&)>;
    using DeleteCallback = std::function<Esito(std::int64_t)>;
    // Asked over the form before a stored record is written, with the values collected: the
    // values to write (another workstation's changes merged in), or the values to show instead,
    // or nothing to do, which leaves the form as the user filled it.
    using ConfermaScrittura = std::function<Unione(QWidget* modulo, const Row& valori)>;

    // Builds and shows the form, modal and above `owner`, and returns at once. The form deletes
    // itself when closed.
    EditWindow(QWidget* owner, Interazione& interazione, const QString& title, Row data,
               std::vector<FieldSpec> fields, UpdateCallback update_callback,
               DeleteCallback delete_callback = {}, ConfermaScrittura conferma = {});

    void toggle_vehicle_fields_edit();
    void update_data();
    void delete_data();

    // The input widget of a field: a QLineEdit or a QComboBox.
    QWidget* entry(const std::string& chiave) const;
    QPushButton* pulsante_salva() const { return salva_; }
    QPushButton* pulsante_elimina() const { return elimina_; }

    bool ha_modifiche() const override { return iniziali_.cambiati(); }
    // Escape and the close control: with unsaved changes, only when the user confirms.
    void reject() override;

private:
    void create_fields(QWidget* area);
    QString testo_di(const FieldSpec& campo) const;
    std::optional<QString> testo_acquisizione() const;
    // Fills the fields whose value in `mostrare` differs from `raccolti` with it, as stored
    // values, not as changes of the user's.
    void mostra_valori(const Row& mostrare, const Row& raccolti);

    Interazione& interazione_;
    Row data_;
    std::optional<std::int64_t> id_;
    std::vector<FieldSpec> fields_;
    UpdateCallback update_callback_;
    DeleteCallback delete_callback_;
    ConfermaScrittura conferma_;
    std::map<std::string, QWidget*> entries_;
    std::map<std::string, std::pair<QLabel*, QWidget*>> field_widgets_;
    TestiIniziali iniziali_;
    QPushButton* salva_ = nullptr;
    QPushButton* elimina_ = nullptr;
};

} // namespace corvello
