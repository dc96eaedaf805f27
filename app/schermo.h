// Windows sized to the screen they open on: never larger than its free area, centred on it.
#pragma once

#include <QSize>

class QWidget;

namespace corvello {

// The free area of the screen `finestra` is on (or the primary one), without the panels.
QSize spazio_disponibile(const QWidget& finestra);

// Resizes `finestra` to `desiderata`, reduced to fit the free area, and centres it there. A
// dialog whose fields do not fit scrolls them; its buttons stay on screen.
void adatta_allo_schermo(QWidget& finestra, QSize desiderata);

} // namespace corvello
