// Qt's own texts (standard buttons, file dialogs, the fields' context menus) in Italian.
#pragma once

class QCoreApplication;

namespace corvello {

// Installs Qt's Italian translations from the system's translation folder. False when they are
// not installed: the program still runs, with Qt's standard texts in English.
bool carica_traduzioni(QCoreApplication& applicazione);

} // namespace corvello
