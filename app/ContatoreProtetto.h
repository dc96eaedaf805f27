// A number box whose value changes only when the user means it: the wheel scrolls the page
// around it instead, as over a selection box (SceltaProtetta), and it takes focus from a click
// or Tab only. Its digits are plain, whatever the locale.
#pragma once

#include <QSpinBox>

namespace corvello {

class ContatoreProtetto : public QSpinBox {
    Q_OBJECT
public:
    ContatoreProtetto(int minimo, int massimo, QWidget* genitore);

protected:
    void wheelEvent(QWheelEvent* evento) override;
};

} // namespace corvello
