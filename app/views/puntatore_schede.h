// The mouse over a list of painted cards.
#pragma once

#include <QAbstractItemView>
#include <QMouseEvent>

namespace corvello {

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
