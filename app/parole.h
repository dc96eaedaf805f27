// The domain's words (vocabolario.h) as the widgets take them.
#pragma once

#include "calcolo/vocabolario.h"

#include <QString>
#include <QStringList>

namespace corvello {

inline QString parola(std::string_view p) {
    return QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size()));
}

inline QStringList stati_preventivo() {
    QStringList stati;
    for (std::string_view s : STATI_PREVENTIVO)
        stati << parola(s);
    return stati;
}

} // namespace corvello
