// A register exported for a spreadsheet: a column per field of its form, headed by the label
// the form shows, and every record stored, whatever the search shows.
#pragma once

#include "documenti/csv.h"
#include "modulo.h"
#include "views/ModuloRecord.h"

#include <QString>
#include <vector>

class QWidget;

namespace corvello {

class Interazione;

// Amounts (a number field in euros: its label names "€") with two decimals, other numbers in
// their shortest form, deadlines (keys "scadenza_…") as DD/MM/YYYY, everything else as text.
// A value that does not fit its field's kind (a file edited by hand) goes as text.
TabellaCsv tabella_registro(const std::vector<FieldSpec>& campi, const Rows& righe);

// Reads the register through `modulo.leggi` and exports it (esporta_csv) as `nome_file`; a
// failed read writes nothing and says why.
void esporta_registro(Interazione& interazione, QWidget* padre, const ModuloRecord& modulo,
                      const QString& nome_file);

} // namespace corvello
