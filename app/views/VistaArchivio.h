// The quote archive: every quote as a card, newest first, a search by client name or number
// with how many quotes match, each card's status chip and its actions (edit, the two prints,
// e-mail, delete), from the mouse or from the keyboard.
#pragma once

#include "dati/valore.h"
#include "views/guida_schede.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;

namespace corvello {

class Interazione;
class DelegatoPreventivo;
class ModelloArchivio;

class VistaArchivio : public QWidget {
    Q_OBJECT
public:
    struct Azioni {
        std::function<void(const Row&)> modifica;
        // `tipo` "cliente" or "interno".
        std::function<void(const Row&, const QString& tipo)> stampa;
        std::function<void(const Row&)> invia_email;
        // The archive read again, after a deletion.
        std::function<void()> mostra_di_nuovo;
    };
    VistaArchivio(Interazione& interazione, Azioni azioni, QWidget* genitore);

    // Shows the quotes read when the view was built that pass the filter.
    void refresh_list(const QString& filtro = QString());
    // The search `filtro` typed again and the quote `scritto` (when given) current, highlighted
    // and scrolled into view; a search that does not show it is cleared.
    void mostra_di_nuovo(const QString& filtro, std::optional<std::int64_t> scritto);
    // Writes the state chosen for the quote shown at `riga`; its card shows it at once.
    void _cambia_stato_preventivo(int riga, const QString& stato);
    void elimina_prev(std::int64_t id);
    // What a click on button `pulsante` (DelegatoPreventivo::Pulsante) of card `riga` does.
    void premi(int riga, int pulsante);

    QLineEdit* ricerca() const { return ricerca_; }
    QLabel* conteggio() const { return conteggio_; }
    QListView* lista() const { return lista_; }
    ModelloArchivio* modello() const { return modello_; }
    DelegatoPreventivo* delegato() const { return delegato_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void aggiorna_conteggio();
    // The rest of the list, after the newest quotes that the first frame shows: a page at each
    // turn of the event loop once the first frame is painted (a search typed meanwhile keeps
    // filtering the pages that arrive), or all at once when a written record must be found in
    // the whole list. `leggi_pagina` is true once the list is whole.
    void avvia_lettura();
    void continua_lettura();
    void completa_lettura();
    bool leggi_pagina();
    std::vector<VoceMenu> voci_menu(int riga);

    Interazione& interazione_;
    Azioni azioni_;
    QLabel* avviso_ = nullptr;
    // Until the whole list is read: how many quotes there are, counted on another thread.
    bool in_lettura_ = false;
    std::future<std::optional<std::int64_t>> conteggio_in_corso_;
    std::optional<std::int64_t> quanti_;
    bool lettura_avviata_ = false;
    QLineEdit* ricerca_ = nullptr;
    QLabel* conteggio_ = nullptr;
    QListView* lista_ = nullptr;
    ModelloArchivio* modello_ = nullptr;
    DelegatoPreventivo* delegato_ = nullptr;
};

} // namespace corvello
