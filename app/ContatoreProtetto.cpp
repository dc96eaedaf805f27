/*
 * Bounded spin box that takes focus only by click or Tab, uses C-locale digits and hands wheel
 * turns to its parent.
 */
#include "ContatoreProtetto.h"

#include <QLocale>
#include <QWheelEvent>

namespace corvello {

ContatoreProtetto::ContatoreProtetto(int minimo, int massimo, QWidget* genitore)
    : QSpinBox(genitore) {
    setRange(minimo, massimo);
    setFocusPolicy(Qt::StrongFocus);
    setLocale(QLocale::c());
}

void ContatoreProtetto::wheelEvent(QWheelEvent* evento) {
    evento->ignore();
}

} // namespace corvello
