/*
 * Shows the given title as a heading with no margins, held at the top by the stretch below it.
 */
#include "views/VistaSegnaposto.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvello {

VistaSegnaposto::VistaSegnaposto(const QString& titolo, QWidget* genitore) : QWidget(genitore) {
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* intestazione = new QLabel(titolo, this);
    intestazione->setObjectName(QStringLiteral("titoloVista"));
    colonna->addWidget(intestazione);
    colonna->addStretch(1);
}

} // namespace corvello
