// "Esporta CSV": asks where, writes the table, tells the user how it went.
#pragma once

#include "documenti/csv.h"

#include <QString>

class QWidget;

namespace corvello {

class Interazione;

// Proposes `nome_proposto` ("clienti.csv") in the user's documents folder; a cancelled dialog
// does nothing, a failed write shows why, a written file is confirmed with its rows and path.
void esporta_csv(Interazione& interazione, QWidget* padre, const QString& nome_proposto,
                 const TabellaCsv& tabella);

} // namespace corvello
