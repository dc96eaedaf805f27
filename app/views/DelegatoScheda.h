// Paints a register's cards and their buttons, and turns a click on a painted button into a
// signal. Only the visible cards are ever painted, so a long register stays fast.
#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>
#include <vector>

namespace corvello {

struct PulsanteScheda {
    QString testo;
    QColor colore;
    int larghezza = 80;
};

class DelegatoScheda : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ALTEZZA = 64;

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
};

} // namespace corvello
