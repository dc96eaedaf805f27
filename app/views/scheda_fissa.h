// A card of a short list (routes, costs, revenues) built from widgets, with the same look as the
// painted cards of the registers and the archive: height, paddings, text and button sizes.
#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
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

// The scrolling column of a short list: its cards 6 px apart, at the column's width (it never
// scrolls sideways). Cards go into `righe` with `elenco` as parent; `chiudi_elenco` ends it.
struct ElencoSchede {
    QScrollArea* scorrimento;
    QWidget* elenco;
    QVBoxLayout* righe;
};
ElencoSchede crea_elenco_schede(QWidget* genitore);
// Keeps the cards at the top and puts the column in its scroll area.
void chiudi_elenco(const ElencoSchede& elenco);

} // namespace corvello
