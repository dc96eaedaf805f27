/*
 * Sizes windows to the screen they will appear on. That is the parent's screen, else the window's
 * own, else the primary one; with none at all, a 1280×720 area is assumed. The window is clamped
 * to the free area, minus its frame, and centred on it.
 */
#include "schermo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace corvello {

namespace {

QScreen* schermo_di(const QWidget& finestra) {
    if (QWidget* padre = finestra.parentWidget(); padre && padre->screen()) return padre->screen();
    return finestra.screen() ? finestra.screen() : QGuiApplication::primaryScreen();
}

} // namespace

QSize spazio_disponibile(const QWidget& finestra) {
    const QScreen* schermo = schermo_di(finestra);
    return schermo ? schermo->availableGeometry().size() : QSize(1280, 720);
}

void adatta_allo_schermo(QWidget& finestra, QSize desiderata) {
    const QScreen* schermo = schermo_di(finestra);
    const QRect libero = schermo ? schermo->availableGeometry() : QRect(0, 0, 1280, 720);
    // Room for the window manager's title bar and borders.
    const QSize massima = libero.size() - QSize(16, 48);
    const QSize misura = desiderata.boundedTo(massima);
    finestra.resize(misura);
    QRect posto(QPoint(), misura);
    posto.moveCenter(libero.center());
    finestra.move(posto.topLeft());
}

} // namespace corvello
