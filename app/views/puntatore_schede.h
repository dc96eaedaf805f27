// A list of painted cards: building it, the mouse over it, how many cards it shows, and the
// card just written.
#pragma once

#include "testo/formato.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <cstdint>
#include <functional>
#include <optional>

namespace corvello {

// A list that shows `modello` as cards drawn by `delegato`: no selection, no editing, smooth
// scrolling, and the viewport's mouse moves handed to `filtro` (see segui_puntatore).
inline QListView* crea_lista_schede(QWidget* genitore, QAbstractItemModel* modello,
                                    QAbstractItemDelegate* delegato, QObject* filtro) {
    auto* lista = new QListView(genitore);
    lista->setObjectName(QStringLiteral("listaSchede"));
    lista->setModel(modello);
    lista->setItemDelegate(delegato);
    lista->setUniformItemSizes(true);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The cards take the visible width: the list never scrolls sideways.
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setFrameShape(QFrame::NoFrame);
    lista->setMouseTracking(true);
    lista->viewport()->setAttribute(Qt::WA_Hover);
    lista->viewport()->installEventFilter(filtro);
    return lista;
}

// The label beside a list's search entry that tells how many cards match ("37 di 10.000").
inline QLabel* crea_conteggio(QWidget* genitore) {
    auto* conteggio = new QLabel(genitore);
    conteggio->setObjectName(QStringLiteral("conteggio"));
    conteggio->setTextFormat(Qt::PlainText);
    return conteggio;
}

inline void mostra_conteggio(QLabel* conteggio, std::int64_t mostrate, std::int64_t lette) {
    conteggio->setText(QStringLiteral("%1 di %2")
                           .arg(QString::fromStdString(formatta_conteggio(mostrate)),
                                QString::fromStdString(formatta_conteggio(lette))));
}

// The mouse position in the coordinates of the view's viewport, when the pointer is on the card
// painted with `opzione`.
inline std::optional<QPoint> mouse_su(const QStyleOptionViewItem& opzione) {
    const auto* vista = qobject_cast<const QAbstractItemView*>(opzione.widget);
    if (!vista || !(opzione.state & QStyle::State_MouseOver)) return std::nullopt;
    return vista->viewport()->mapFromGlobal(QCursor::pos());
}

// The card button that a left click released on, as `delegato.pulsante_in` tells it, or -1.
template <typename Delegato>
int pulsante_cliccato(const Delegato& delegato, const QEvent& evento,
                      const QStyleOptionViewItem& opzione) {
    if (evento.type() != QEvent::MouseButtonRelease) return -1;
    const auto& mouse = static_cast<const QMouseEvent&>(evento);
    if (mouse.button() != Qt::LeftButton) return -1;
    return delegato.pulsante_in(opzione.rect, mouse.position().toPoint());
}

// Scrolls the current card into view and gives the list the keyboard, once a view just built
// is on screen and laid out.
inline void mostra_corrente(QListView* lista) {
    QMetaObject::invokeMethod(
        lista,
        [lista] {
            lista->scrollTo(lista->currentIndex(), QAbstractItemView::PositionAtCenter);
            lista->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

// A list just built, after a write: the search `filtro` typed again (`filtra` applies it; the list
// already shows everything), and the record `scritto`, found by `posizione` (-1 when not
// shown), current, highlighted and in view; a search that hides it gives way.
inline void mostra_scritto(QLineEdit* ricerca, QListView* lista, const QString& filtro,
                           std::optional<std::int64_t> scritto,
                           const std::function<void(const QString&)>& filtra,
                           const std::function<int(std::int64_t)>& posizione) {
    ricerca->setText(filtro);
    if (!filtro.isEmpty()) filtra(filtro);
    if (!scritto) return;
    int riga = posizione(*scritto);
    if (riga < 0 && !filtro.isEmpty()) {
        ricerca->clear();
        filtra(QString());
        riga = posizione(*scritto);
    }
    if (riga < 0) return;
    lista->setCurrentIndex(lista->model()->index(riga, 0));
    mostra_corrente(lista);
}

// The cards are painted, so the hover colour of their buttons needs a repaint, and the pointer
// shows where a click does something. `delegato` tells a card's button at a point.
template <typename Delegato>
void segui_puntatore(QAbstractItemView* lista, const Delegato& delegato,
                     const QMouseEvent& evento) {
    const QPoint punto = evento.position().toPoint();
    const QModelIndex indice = lista->indexAt(punto);
    const bool su_pulsante =
        indice.isValid() && delegato.pulsante_in(lista->visualRect(indice), punto) >= 0;
    lista->viewport()->setCursor(su_pulsante ? Qt::PointingHandCursor : Qt::ArrowCursor);
    lista->viewport()->update();
}

} // namespace corvello
