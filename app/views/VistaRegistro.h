// A searchable register: heading, new-record and export buttons, search entry, how many records
// match, and the list of cards. Every key released in the search entry reads the register afresh
// and keeps the rows whose card text contains the search text, ignoring case.
#pragma once

#include "dati/valore.h"
#include "views/DelegatoScheda.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace corvello {

class ModelloRegistro;

// A button of its own that a register adds to each card, left of "Modifica".
struct AzioneScheda {
    PulsanteScheda pulsante;
    std::function<void(const Row&)> azione;
};

struct ImpostazioniRegistro {
    QString title;
    QString btn_text;
    std::function<std::optional<Rows>()> get_func;
    // Called with nothing for a new record, or with the card's row.
    std::function<void(const Row*)> popup_func;
    std::function<QString(const Row&)> item_formatter;
    std::vector<AzioneScheda> extra;
    // "Esporta CSV": every record of the register, not only those the search shows.
    std::function<void()> esporta;
};

class VistaRegistro : public QWidget {
    Q_OBJECT
public:
    VistaRegistro(ImpostazioniRegistro impostazioni, QWidget* genitore);

    // Shows the cards whose text contains `filtro`, among the rows read when the view was built.
    void filtra(const QString& filtro);
    // The register just read again after a write, with the search the user had typed and the record
    // written (when given) current, highlighted and scrolled into view; a search that does not
    // show it is cleared.
    void mostra_di_nuovo(const QString& filtro, std::optional<std::int64_t> scritto);
    // What a click on button `pulsante` of card `riga` does; "Modifica" is the last button.
    void premi(int riga, int pulsante);

    QLineEdit* ricerca() const { return ricerca_; }
    QListView* lista() const { return lista_; }
    ModelloRegistro* modello() const { return modello_; }
    DelegatoScheda* delegato() const { return delegato_; }
    QPushButton* pulsante_nuovo() const { return nuovo_; }
    QPushButton* pulsante_esporta() const { return esporta_; }
    QLabel* conteggio() const { return conteggio_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    ImpostazioniRegistro impostazioni_;
    QLineEdit* ricerca_ = nullptr;
    QListView* lista_ = nullptr;
    ModelloRegistro* modello_ = nullptr;
    QLabel* avviso_ = nullptr;
    QLabel* conteggio_ = nullptr;
    DelegatoScheda* delegato_ = nullptr;
    QPushButton* nuovo_ = nullptr;
    QPushButton* esporta_ = nullptr;
};

} // namespace corvello
