#include "views/DelegatoScheda.h"

#include "tema.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvello {

namespace {

constexpr int MARGINE_ESTERNO = 5;
constexpr int MARGINE_INTERNO = 14;
constexpr int SPAZIO_PULSANTI = 8;
constexpr int ALTEZZA_PULSANTE = 34;
constexpr int DIAMETRO_INIZIALE = 36;

QRect scheda(const QRect& voce) {
    return voce.adjusted(MARGINE_ESTERNO, MARGINE_ESTERNO / 2 + 1, -MARGINE_ESTERNO,
                         -(MARGINE_ESTERNO / 2 + 1));
}

// The mouse position in the coordinates of the view's viewport, when the pointer is on it.
std::optional<QPoint> mouse_su(const QStyleOptionViewItem& opzione) {
    const auto* vista = qobject_cast<const QAbstractItemView*>(opzione.widget);
    if (!vista || !(opzione.state & QStyle::State_MouseOver)) return std::nullopt;
    return vista->viewport()->mapFromGlobal(QCursor::pos());
}

} // namespace

DelegatoScheda::DelegatoScheda(std::vector<PulsanteScheda> pulsanti, QObject* genitore)
    : QStyledItemDelegate(genitore), pulsanti_(std::move(pulsanti)) {}

QRect DelegatoScheda::rettangolo_pulsante(const QRect& voce, int i) const {
    const QRect s = scheda(voce);
    int destra = s.right() - MARGINE_INTERNO + 1;
    for (int j = static_cast<int>(pulsanti_.size()) - 1; j > i; --j)
        destra -= pulsanti_[static_cast<std::size_t>(j)].larghezza + SPAZIO_PULSANTI;
    const int larghezza = pulsanti_[static_cast<std::size_t>(i)].larghezza;
    return {destra - larghezza, s.center().y() - ALTEZZA_PULSANTE / 2 + 1, larghezza,
            ALTEZZA_PULSANTE};
}

int DelegatoScheda::pulsante_in(const QRect& voce, QPoint punto) const {
    for (int i = 0; i < static_cast<int>(pulsanti_.size()); ++i)
        if (rettangolo_pulsante(voce, i).contains(punto)) return i;
    return -1;
}

QSize DelegatoScheda::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // No width of its own: the list gives each card its visible width.
    return {0, ALTEZZA};
}

void DelegatoScheda::paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
                           const QModelIndex& indice) const {
    pittore->save();
    pittore->setRenderHint(QPainter::Antialiasing);
    const QRect s = scheda(opzione.rect);
    const auto mouse = mouse_su(opzione);

    QPainterPath sagoma;
    sagoma.addRoundedRect(QRectF(s).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    pittore->fillPath(sagoma, QColor(mouse ? COLORE_SCHEDA_HOVER : COLORE_SCHEDA));
    pittore->setPen(QPen(QColor(mouse ? COLORE_BORDO_SCHEDA_HOVER : COLORE_BORDO_SCHEDA), 1));
    pittore->drawPath(sagoma);

    const QString testo = indice.data(Qt::DisplayRole).toString();

    // A round badge with the initial, as a visual anchor for the eye scanning the list.
    const QRect distintivo(s.left() + MARGINE_INTERNO, s.center().y() - DIAMETRO_INIZIALE / 2 + 1,
                           DIAMETRO_INIZIALE, DIAMETRO_INIZIALE);
    pittore->setPen(Qt::NoPen);
    pittore->setBrush(QColor(COLOR_SIDEBAR));
    pittore->drawEllipse(distintivo);
    QFont carattere = opzione.font;
    carattere.setBold(true);
    pittore->setFont(carattere);
    pittore->setPen(QColor(COLOR_SIDEBAR_TEXT));
    pittore->drawText(distintivo, Qt::AlignCenter, testo.trimmed().left(1).toUpper());

    int fine_testo = s.right() - MARGINE_INTERNO;
    if (!pulsanti_.empty()) fine_testo = rettangolo_pulsante(opzione.rect, 0).left() - 12;
    const QRect area_testo(distintivo.right() + 14, s.top(), fine_testo - distintivo.right() - 14,
                           s.height());
    carattere.setWeight(QFont::DemiBold);
    pittore->setFont(carattere);
    pittore->setPen(QColor(COLOR_TEXT_DARK));
    pittore->drawText(
        area_testo, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(carattere).elidedText(testo, Qt::ElideRight, area_testo.width()));

    carattere.setPixelSize(13);
    pittore->setFont(carattere);
    for (int i = 0; i < static_cast<int>(pulsanti_.size()); ++i) {
        const PulsanteScheda& p = pulsanti_[static_cast<std::size_t>(i)];
        const QRect r = rettangolo_pulsante(opzione.rect, i);
        const bool sopra = mouse && r.contains(*mouse);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(r), 8, 8);
        pittore->fillPath(forma, sopra ? p.colore.lighter(125) : p.colore);
        pittore->setPen(Qt::white);
        pittore->drawText(r, Qt::AlignCenter, p.testo);
    }
    pittore->restore();
}

bool DelegatoScheda::editorEvent(QEvent* evento, QAbstractItemModel*,
                                 const QStyleOptionViewItem& opzione, const QModelIndex& indice) {
    if (evento->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(evento);
    if (mouse->button() != Qt::LeftButton) return false;
    const int i = pulsante_in(opzione.rect, mouse->position().toPoint());
    if (i < 0) return false;
    emit pulsante_premuto(indice.row(), i);
    return true;
}

} // namespace corvello
