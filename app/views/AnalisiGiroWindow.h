// The cost analysis of one run of a fixed route with a vehicle and a driver chosen by the user.
// It writes nothing.
#pragma once

#include "dati/valore.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace corvello {

class Interazione;

class AnalisiGiroWindow : public QDialog {
    Q_OBJECT
public:
    // Opens the window, modal and above `owner`, and returns at once; it deletes itself when
    // closed. The route's values stay those of `giro`.
    AnalisiGiroWindow(QWidget* owner, Interazione& interazione, Row giro);

    void calcola_costi();
    void _add_risultato(const QString& label, const QString& amount, bool grassetto = false,
                        const char* colore = nullptr, const QString& descrizione = {});
    void _show_info_calcoli();

    QComboBox* scelta_veicolo() const { return veicolo_; }
    QComboBox* scelta_autista() const { return autista_; }
    QPushButton* pulsante_calcola() const { return calcola_; }
    // The result area, emptied by each computation.
    QWidget* risultati() const { return risultati_; }

private:
    Interazione& interazione_;
    Row giro_;
    QComboBox* veicolo_ = nullptr;
    QComboBox* autista_ = nullptr;
    QPushButton* calcola_ = nullptr;
    QWidget* risultati_ = nullptr;
    QVBoxLayout* righe_ = nullptr;
};

// The explanation behind "? Info Calcoli".
QString spiegazione_calcoli();

} // namespace corvello
