// Names ordered as an Italian reads them: accents and case ignored, "Trasporti 9" before
// "Trasporti 10".
#pragma once

#include <QCollator>
#include <QLocale>

namespace corvello {

inline QCollator collazione_italiana() {
    QCollator collazione{QLocale(QLocale::Italian, QLocale::Italy)};
    collazione.setCaseSensitivity(Qt::CaseInsensitive);
    collazione.setNumericMode(true);
    return collazione;
}

} // namespace corvello
