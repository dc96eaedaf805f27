#include "tema.h"

namespace corvello {

QString foglio_di_stile() {
    return QStringLiteral(R"(
QWidget { color: %1; font-size: 13px; }
QMainWindow, #contenuto { background: %2; }
)")
        .arg(COLOR_TEXT_DARK, COLOR_BG);
}

} // namespace corvello
