/*
 * Keeps the full text in intero_ and elides only what is shown: each resize recomputes the shown
 * text from the new width, so widening the label brings back more of it.
 */
#include "etichetta_troncata.h"

namespace corvello {

EtichettaTroncata::EtichettaTroncata(QString testo, QWidget* genitore)
    : QLabel(genitore), intero_(std::move(testo)) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Whole until a layout gives it its width.
    setText(intero_);
}

QSize EtichettaTroncata::sizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(intero_) + m.left() + m.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

QSize EtichettaTroncata::minimumSizeHint() const {
    // The minimum is the width of a few letters and the ellipsis, so a layout never squeezes the
    // label to nothing.
    return {fontMetrics().horizontalAdvance(QStringLiteral("Mmmm…")),
            QLabel::minimumSizeHint().height()};
}

void EtichettaTroncata::resizeEvent(QResizeEvent* evento) {
    QLabel::resizeEvent(evento);
    adatta();
}

void EtichettaTroncata::adatta() {
    const QString mostrato =
        fontMetrics().elidedText(intero_, Qt::ElideRight, contentsRect().width() - 2 * margin());
    if (mostrato != text()) setText(mostrato);
    setToolTip(mostrato == intero_ ? QString() : intero_);
}

} // namespace corvello
