// A vehicle's log of maintenance expenses: one row of entries to add an expense, and the list
// of expenses, each deleted by its own "X".
#pragma once

#include "modifiche.h"
#include "dati/valore.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace corvello {

class Interazione;

class FinestraManutenzioni : public QDialog, public ConModifiche {
    Q_OBJECT
public:
    // Opens the window, modal, for the vehicle's row and returns at once; it deletes itself when
    // closed.
    FinestraManutenzioni(QWidget* owner, Interazione& interazione, Row veicolo);

    void salva_manut();
    void refresh_list();

    QLineEdit* campo_data() const { return data_; }
    QLineEdit* campo_descrizione() const { return descrizione_; }
    QLineEdit* campo_km() const { return km_; }
    QLineEdit* campo_costo() const { return costo_; }
    QPushButton* pulsante_aggiungi() const { return aggiungi_; }
    // The rows of the list, top to bottom.
    QList<QWidget*> righe() const;

    // Something typed in the row of a new expense and not added yet.
    bool ha_modifiche() const override;
    void reject() override;

private:
    void elimina(std::int64_t id);
    std::array<QLineEdit*, 4> campi_nuova_spesa() const {
        return {data_, descrizione_, km_, costo_};
    }

    Interazione& interazione_;
    Row veicolo_;
    QLineEdit* data_ = nullptr;
    QLineEdit* descrizione_ = nullptr;
    QLineEdit* km_ = nullptr;
    QLineEdit* costo_ = nullptr;
    QPushButton* aggiungi_ = nullptr;
    QWidget* elenco_ = nullptr;
    QVBoxLayout* colonna_elenco_ = nullptr;
};

} // namespace corvello
