/*
 * Forces an Italian default locale and installs Qt's own Italian translations. The translator is
 * owned by the application object, or deleted here when its file does not load.
 */
#include "traduzioni.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvello {

bool carica_traduzioni(QCoreApplication& applicazione) {
    // The whole interface is Italian whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* traduttore = new QTranslator(&applicazione);
    if (!traduttore->load(QStringLiteral("qtbase_it"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduttore;
        return false;
    }
    return QCoreApplication::installTranslator(traduttore);
}

} // namespace corvello
