// Paints a register's cards and their buttons, and turns a click on a painted button into a
// signal. Only the visible cards are ever painted, so a long register stays fast.
#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

class QPainterPath;
#include <optional>
#include <vector>

namespace corvello {

struct PulsanteScheda {
    QString testo;
    QColor colore;
    int larghezza = 80; // at least; a longer text widens the button
};

class DelegatoScheda : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ALTEZZA = 64;
    // Shared by every painted card: button height, text size and padding around the text.
    static constexpr int ALTEZZA_PULSANTE = 32;
    static constexpr int PIXEL_TESTO_PULSANTE = 13;
    static constexpr int MARGINE_TESTO_PULSANTE = 14;

    // The width of a card button showing `testo`, at least `minima`.
    static int larghezza_pulsante(const QString& testo, int minima);
    // Paints a card button: rounded, lighter under the mouse, its text readable on its colour.
    static void disegna_pulsante(QPainter* pittore, const QRect& r, const QString& testo,
                                 const QColor& colore, bool sotto_il_mouse);

    // The buttons from left to right; they stand at the card's right edge.
    DelegatoScheda(std::vector<PulsanteScheda> pulsanti, QObject* genitore);

    void paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
               const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modello,
                     const QStyleOptionViewItem& opzione, const QModelIndex& indice) override;

    // Where button `i` stands in the card occupying `voce`, and which button is under `punto`
    // (-1 for none).
    QRect rettangolo_pulsante(const QRect& voce, int i) const;
    int pulsante_in(const QRect& voce, QPoint punto) const;

signals:
    void pulsante_premuto(int riga, int pulsante);

private:
    std::vector<PulsanteScheda> pulsanti_;
    std::vector<int> larghezze_;
};

// Paints a card's rounded shape in `s`, anti-aliased: lighter under the mouse, with the accent
// border when it is the current one. Gives the mouse position when the pointer is on the view,
// for the buttons painted next.
std::optional<QPoint> disegna_sagoma(QPainter* pittore, const QRect& s,
                                     const QStyleOptionViewItem& opzione);

} // namespace corvello
