// A card of a short list (routes, costs, revenues) built from widgets, with the same look as the
// painted cards of the registers and the archive: height, paddings, text and button sizes.
#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace corvello {

struct SchedaFissa {
    QFrame* scheda;
    QHBoxLayout* riga;
};

// The card, its text as typed (never markup, cut with "…" when long, objectName
// "testoScheda") on the left.
SchedaFissa crea_scheda_fissa(QWidget* genitore, const QString& testo);

// A button at the card's right edge, after those already there, in `colore` with readable text.
QPushButton* aggiungi_pulsante(const SchedaFissa& scheda, const QString& testo, const char* colore);

} // namespace corvello
