// Small widget pieces the windows share.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace corvello {

// Takes `vecchio` off the screen and out of its layout at once, and destroys it once control
// returns to the event loop: the call may come from one of its own handlers.
void togli(QWidget* vecchio);

// Takes off every direct child widget of `contenitore` (see togli).
void svuota(QWidget* contenitore);

// A push button styled by `nome` (the style sheet's object name) with the pointing hand.
QPushButton* pulsante(const QString& testo, const char* nome, QWidget* genitore);

} // namespace corvello
