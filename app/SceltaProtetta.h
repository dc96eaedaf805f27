// A selection box whose value changes only when the user means it. The wheel scrolls the page
// around it instead; the arrow keys of a closed box open its list; typing into an editable box
// never completes to another entry: suggestions that contain the typed text, in any case, show
// in a list of their own and fill the box only when one is picked. `scelto` tells a pick from
// the open list apart from every other change of value.
#pragma once

#include <QComboBox>
#include <QStringList>

namespace corvello {

class SceltaProtetta : public QComboBox {
    Q_OBJECT
public:
    // An editable box takes any typed text; the other offers only its entries.
    SceltaProtetta(bool modificabile, QWidget* genitore);

    // Shows `testo` as the box's value: the entry of that exact text, added when the box does
    // not offer it; the empty text shows no entry.
    void mostra_valore(const QString& testo);

    void hidePopup() override;

signals:
    // An entry picked from the open list, with the mouse or the keyboard.
    void scelto(const QString& testo);

protected:
    void wheelEvent(QWheelEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    bool chiusura_con_scelta_ = false;
};

} // namespace corvello
