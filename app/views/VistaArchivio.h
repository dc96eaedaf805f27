// The quote archive: every quote as a card, newest first; a search in the client's name, the
// number and the description, a state and a period, combined, and the order; how many quotes
// match and their value; each card's status chip, last send and actions (edit, copy, the two
// prints, e-mail, the sends, delete), from the mouse or from the keyboard.
#pragma once

#include "calcolo/utils.h"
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
class QPushButton;

namespace corvello {

class Interazione;
class DelegatoPreventivo;
class ModelloArchivio;
class SceltaProtetta;
struct FiltroArchivio;

class VistaArchivio : public QWidget {
    Q_OBJECT
public:
    struct Azioni {
        std::function<void(const Row&)> modifica;
        // A new quote filled with this one's fields.
        std::function<void(const Row&)> duplica;
        // `tipo` "cliente" or "interno".
        std::function<void(const Row&, const QString& tipo)> stampa;
        std::function<void(const Row&)> invia_email;
        // The archive read again, after a deletion.
        std::function<void()> mostra_di_nuovo;
        // The quote's invoice: the one it has, or a new one filled from it.
        std::function<void(const Row&)> fattura;
    };
    // `orologio` gives today for the periods.
    VistaArchivio(Interazione& interazione, Azioni azioni, std::function<IstanteLocale()> orologio,
                  QWidget* genitore);

    // Shows the quotes read when the view was built that pass the search `filtro` and the
    // state and period chosen.
    void refresh_list(const QString& filtro = QString());
    // "Aggiorna" and F5: every quote read again, as another workstation may have written them,
    // with the filters, the order, the current card and the scrolling kept.
    void aggiorna();
    // The quote `id` read again and its card redrawn: after a send changed its state or its
    // last send.
    void rileggi_preventivo(std::int64_t id);
    // The search `filtro` typed again and the quote `scritto` (when given) current, highlighted
    // and scrolled into view; a search that does not show it is cleared.
    void mostra_di_nuovo(const QString& filtro, std::optional<std::int64_t> scritto);
    // Writes the state chosen for the quote shown at `riga`; its card shows it at once.
    void _cambia_stato_preventivo(int riga, const QString& stato);
    void elimina_prev(std::int64_t id);
    // What a click on button `pulsante` (DelegatoPreventivo::Pulsante) of card `riga` does.
    void premi(int riga, int pulsante);

    QLineEdit* ricerca() const { return ricerca_; }
    SceltaProtetta* scelta_stato() const { return stato_; }
    SceltaProtetta* scelta_periodo() const { return periodo_; }
    QLineEdit* dal() const { return dal_; }
    QLineEdit* al() const { return al_; }
    SceltaProtetta* scelta_ordine() const { return ordine_; }
    QPushButton* verso() const { return verso_; }
    QLabel* conteggio() const { return conteggio_; }
    QLabel* valore() const { return valore_; }
    QLabel* nessuno() const { return nessuno_; }
    QPushButton* pulsante_esporta() const { return esporta_; }
    QPushButton* pulsante_aggiorna() const { return aggiorna_; }

    // "Esporta CSV": the quotes the filter shows, in the order shown.
    void esporta();
    QListView* lista() const { return lista_; }
    ModelloArchivio* modello() const { return modello_; }
    DelegatoPreventivo* delegato() const { return delegato_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QWidget* crea_filtri(QWidget* genitore);
    QWidget* crea_ordine(QWidget* genitore);
    // The filter the boxes describe; the days of a period are today's, from `orologio_`.
    FiltroArchivio filtro_scelto() const;
    void applica_filtro();
    void applica_ordine();
    void aggiorna_conteggio();
    // The rest of the list, after the newest quotes that the first frame shows: a page at each
    // turn of the event loop once the first frame is painted (a search typed meanwhile keeps
    // filtering the pages that arrive), or all at once when a written record must be found in
    // the whole list. `leggi_pagina` is true once the list is whole.
    void avvia_lettura();
    void continua_lettura();
    void completa_lettura();
    bool leggi_pagina();
    // The count started with the first page, waited for as the server is, once.
    std::optional<std::int64_t> conteggio_atteso();
    std::vector<VoceMenu> voci_menu(int riga);

    Interazione& interazione_;
    Azioni azioni_;
    std::function<IstanteLocale()> orologio_;
    QLabel* avviso_ = nullptr;
    // Until the whole list is read: how many quotes there are, counted on another thread.
    bool in_lettura_ = false;
    std::future<std::optional<std::int64_t>> conteggio_in_corso_;
    std::optional<std::int64_t> quanti_;
    bool lettura_avviata_ = false;
    QLineEdit* ricerca_ = nullptr;
    SceltaProtetta* stato_ = nullptr;
    SceltaProtetta* periodo_ = nullptr;
    QLineEdit* dal_ = nullptr;
    QLineEdit* al_ = nullptr;
    SceltaProtetta* ordine_ = nullptr;
    QPushButton* verso_ = nullptr;
    QLabel* conteggio_ = nullptr;
    QLabel* valore_ = nullptr;
    QLabel* nessuno_ = nullptr;
    QPushButton* esporta_ = nullptr;
    QPushButton* aggiorna_ = nullptr;
    QListView* lista_ = nullptr;
    ModelloArchivio* modello_ = nullptr;
    DelegatoPreventivo* delegato_ = nullptr;
};

} // namespace corvello
