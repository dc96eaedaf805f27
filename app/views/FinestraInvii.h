// The sends of one quote: when, to whom and how each ended, newest first, and the PDF each one
// carried, opened exactly as it was sent.
#pragma once

#include "dati/valore.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace corvello {

class Interazione;

class FinestraInvii : public QDialog {
    Q_OBJECT
public:
    // Opens the window, modal to its owner's window, for the quote's row as the archive read it
    // (id, data_creazione, numero) and returns at once; it deletes itself when closed.
    FinestraInvii(QWidget* owner, Interazione& interazione, const Row& preventivo);

    QTableWidget* tabella() const { return tabella_; }
    QPushButton* pulsante_apri() const { return apri_; }
    QPushButton* pulsante_chiudi() const { return chiudi_; }

    // Writes the selected send's PDF, unchanged, to the working directory as
    // "preventivo_{2026-0001}_inviato_{id}.pdf" and opens it in the viewer.
    void apri_pdf();

private:
    void leggi_invii(std::int64_t id_preventivo);
    // The first cell of the selected row: the send's id and number are kept in it.
    const QTableWidgetItem* invio_scelto() const;

    Interazione& interazione_;
    QTableWidget* tabella_ = nullptr;
    QLabel* avviso_ = nullptr;
    QLabel* vuoto_ = nullptr;
    QPushButton* apri_ = nullptr;
    QPushButton* chiudi_ = nullptr;
};

} // namespace corvello
