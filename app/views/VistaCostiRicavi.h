// The company's yearly fixed amounts: structural costs and fixed revenues, side by side.
#pragma once

#include "dati/valore.h"

#include <QWidget>
#include <functional>

class QPushButton;

namespace corvello {

class Interazione;

// "{voce}: € {amount grouped}/anno".
QString testo_importo_annuo(const Row& riga, const char* voce, const char* importo);

// The forms of one cost or revenue (a new one when null); after a write, `mostra_di_nuovo`.
void apri_modulo_costo(QWidget* owner, Interazione& interazione, const Row* riga,
                       std::function<void()> mostra_di_nuovo);
void apri_modulo_ricavo(QWidget* owner, Interazione& interazione, const Row* riga,
                        std::function<void()> mostra_di_nuovo);

class VistaCostiRicavi : public QWidget {
    Q_OBJECT
public:
    // Each called with nothing for a new entry, or with the card's row.
    using Apri = std::function<void(const Row*)>;
    VistaCostiRicavi(Apri popup_costo, Apri popup_ricavo, QWidget* genitore);

    QPushButton* pulsante_nuovo_costo() const { return nuovo_costo_; }
    QPushButton* pulsante_nuovo_ricavo() const { return nuovo_ricavo_; }
    // The cards of each list, top to bottom.
    QList<QWidget*> schede_costi() const;
    QList<QWidget*> schede_ricavi() const;

private:
    QWidget* crea_colonna(const QString& titolo, const QString& testo_nuovo, const char* stile,
                          const Rows& righe, const char* voce, const char* importo,
                          const Apri& apri, QPushButton*& nuovo, QWidget*& elenco);

    Apri popup_costo_;
    Apri popup_ricavo_;
    QPushButton* nuovo_costo_ = nullptr;
    QPushButton* nuovo_ricavo_ = nullptr;
    QWidget* elenco_costi_ = nullptr;
    QWidget* elenco_ricavi_ = nullptr;
};

} // namespace corvello
