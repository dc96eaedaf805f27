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
// Every cost, or every revenue, as CSV (esporta_registro).
void esporta_costi(QWidget* owner, Interazione& interazione);
void esporta_ricavi(QWidget* owner, Interazione& interazione);

class VistaCostiRicavi : public QWidget {
    Q_OBJECT
public:
    // Each called with nothing for a new entry, or with the card's row.
    using Apri = std::function<void(const Row*)>;
    struct Azioni {
        Apri costo;
        Apri ricavo;
        std::function<void()> esporta_costi;
        std::function<void()> esporta_ricavi;
    };
    VistaCostiRicavi(Azioni azioni, QWidget* genitore);

    QPushButton* pulsante_nuovo_costo() const { return costi_.nuovo; }
    QPushButton* pulsante_nuovo_ricavo() const { return ricavi_.nuovo; }
    QPushButton* pulsante_esporta_costi() const { return costi_.esporta; }
    QPushButton* pulsante_esporta_ricavi() const { return ricavi_.esporta; }
    // The cards of each list, top to bottom.
    QList<QWidget*> schede_costi() const;
    QList<QWidget*> schede_ricavi() const;

private:
    // What one column shows: its title, its two buttons, the keys of a card's text and amount.
    struct Voci {
        QString titolo;
        QString testo_nuovo;
        QString descrizione_esporta;
        const char* stile;
        const char* voce;
        const char* importo;
    };
    struct Colonna {
        QPushButton* nuovo = nullptr;
        QPushButton* esporta = nullptr;
        QWidget* elenco = nullptr;
    };
    QWidget* crea_colonna(const Voci& voci, const Rows& righe, const Apri& apri,
                          const std::function<void()>& esporta, Colonna& colonna);

    Azioni azioni_;
    Colonna costi_;
    Colonna ricavi_;
};

} // namespace corvello
