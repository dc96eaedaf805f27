// The line a view shows in place of its content when the data store could not be read, so that
// a failed read never looks like an empty register.
#pragma once

#include <QLabel>

namespace corvello {

// Hidden until a read fails.
QLabel* crea_avviso_lettura(QWidget* genitore);

// Shows "Impossibile leggere i dati: " and the reason of this thread's last failed statement,
// or hides the line when the read went through.
void aggiorna_avviso_lettura(QLabel* avviso, bool letto);

} // namespace corvello
