/*
 * Paints each register card as a rounded shape with a round initial badge, the display text cut to
 * fit, and a row of buttons aligned to the card's right edge. The constructor measures each
 * button's width once into larghezze_, which runs parallel to pulsanti_ by index. Painting and hit
 * testing therefore lay out the buttons the same way, working from the item rectangle alone. In
 * editorEvent, a click that pulsante_cliccato maps to a button index is emitted as
 * pulsante_premuto with the row and consumed; any other event is returned to the view.
 */
#include "views/DelegatoScheda.h"

#include "tema.h"
#include "views/puntatore_schede.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace corvello {

namespace {

constexpr int MARGINE_ESTERNO = 5;
constexpr int MARGINE_INTERNO = 14;
constexpr int SPAZIO_PULSANTI = 8;
constexpr int DIAMETRO_INIZIALE = 36;

// Insets the item by 5 px at the sides and 3 px (5 / 2 + 1) above and below: an item at (0,0)
// sized 400x64 gives the card (5,3)-(394,60).
QRect scheda(const QRect& voce) {
    return voce.adjusted(MARGINE_ESTERNO, MARGINE_ESTERNO / 2 + 1, -MARGINE_ESTERNO,
                         -(MARGINE_ESTERNO / 2 + 1));
}

// The mouse position in the coordinates of the view's viewport, when the pointer is on it.
} // namespace

std::optional<QPoint> disegna_sagoma(QPainter* pittore, const QRect& s,
                                     const QStyleOptionViewItem& opzione) {
    pittore->setRenderHint(QPainter::Antialiasing);
    const auto mouse = mouse_su(opzione);
    const bool sotto_il_mouse = mouse.has_value();
    QPainterPath sagoma;
    // The half-pixel inset puts the 1 px anti-aliased border on pixel centres, so it is not
    // blurred across two pixels.
    sagoma.addRoundedRect(QRectF(s).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // The current card (picked with the keyboard, or just saved) stands out with the accent.
    const bool corrente = opzione.state & QStyle::State_Selected;
    pittore->fillPath(
        sagoma, QColor(corrente || sotto_il_mouse ? tavolozza::SCHEDA_HOVER : tavolozza::SCHEDA));
    // The selected state's 2 px accent pen takes precedence over the hover border; both states
    // share the hover fill.
    if (corrente)
        pittore->setPen(QPen(QColor(COLOR_ACCENT), 2));
    else
        pittore->setPen(QPen(
            QColor(sotto_il_mouse ? tavolozza::BORDO_SCHEDA_HOVER : tavolozza::BORDO_SCHEDA), 1));
    pittore->drawPath(sagoma);
    return mouse;
}

DelegatoScheda::DelegatoScheda(std::vector<PulsanteScheda> pulsanti, QObject* genitore)
    : QStyledItemDelegate(genitore), pulsanti_(std::move(pulsanti)) {
    // Widths depend only on the text and the minimum, so measuring them once here spares the work
    // on every paint.
    for (const PulsanteScheda& p : pulsanti_)
        larghezze_.push_back(larghezza_pulsante(p.testo, p.larghezza));
}

namespace {

QFont carattere_pulsante() {
    QFont f = QApplication::font();
    f.setPixelSize(DelegatoScheda::PIXEL_TESTO_PULSANTE);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

int DelegatoScheda::larghezza_pulsante(const QString& testo, int minima) {
    // Text advance plus 14 px on each side, never below `minima`: a 40 px text gives 68, so a
    // minimum of 80 wins.
    return std::max(minima, QFontMetrics(carattere_pulsante()).horizontalAdvance(testo) +
                                2 * MARGINE_TESTO_PULSANTE);
}

void DelegatoScheda::disegna_pulsante(QPainter* pittore, const QRect& r, const QString& testo,
                                      const QColor& colore, bool sotto_il_mouse) {
    QPainterPath forma;
    forma.addRoundedRect(QRectF(r), 8, 8);
    const QColor sfondo = sotto_il_mouse ? colore.darker(115) : colore;
    pittore->fillPath(forma, sfondo);
    pittore->setFont(carattere_pulsante());
    // The text colour is chosen from the undarkened colour, so it does not change on hover.
    pittore->setPen(testo_leggibile_su(colore));
    // A button narrowed by a narrow card cuts its text rather than spill over its edges.
    pittore->drawText(r, Qt::AlignCenter,
                      QFontMetrics(carattere_pulsante())
                          .elidedText(testo, Qt::ElideRight, r.width() - MARGINE_TESTO_PULSANTE));
}

QRect DelegatoScheda::rettangolo_pulsante(const QRect& voce, int i) const {
    const QRect s = scheda(voce);
    // QRect::right() is inclusive, so the +1 makes `destra` the exclusive right edge of the last
    // button.
    int destra = s.right() - MARGINE_INTERNO + 1;
    // Steps left past every button to the right of `i`, each with its 8 px gap. With widths 80 and
    // 90 and s.right() = 394, button 1 spans 291 to 380 and button 0 spans 203 to 282; `i` must
    // index pulsanti_.
    for (int j = static_cast<int>(pulsanti_.size()) - 1; j > i; --j)
        destra -= larghezze_[static_cast<std::size_t>(j)] + SPAZIO_PULSANTI;
    const int larghezza = larghezze_[static_cast<std::size_t>(i)];
    // Centred vertically in the card: for a card from 3 to 60 the centre is 31, so the button top
    // is 31 - 16 + 1 = 16.
    return {destra - larghezza, s.center().y() - ALTEZZA_PULSANTE / 2 + 1, larghezza,
            ALTEZZA_PULSANTE};
}

int DelegatoScheda::pulsante_in(const QRect& voce, QPoint punto) const {
    // Returns the first button from the left that contains the point.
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
    // save/restore keeps the pen, brush, font and render hints set here from reaching the next
    // item's painting.
    pittore->save();
    const QRect s = scheda(opzione.rect);
    const auto mouse = disegna_sagoma(pittore, s, opzione);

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
    // Shows the first character after trimming, upper-cased; blank text leaves the badge empty.
    pittore->drawText(distintivo, Qt::AlignCenter, testo.trimmed().left(1).toUpper());

    int fine_testo = s.right() - MARGINE_INTERNO;
    // Button 0 is the leftmost, so the text stops 12 px before the whole row.
    if (!pulsanti_.empty()) fine_testo = rettangolo_pulsante(opzione.rect, 0).left() - 12;
    const QRect area_testo(distintivo.right() + 14, s.top(), fine_testo - distintivo.right() - 14,
                           s.height());
    carattere.setWeight(QFont::DemiBold);
    pittore->setFont(carattere);
    pittore->setPen(QColor(COLOR_TEXT_DARK));
    pittore->drawText(
        area_testo, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(carattere).elidedText(testo, Qt::ElideRight, area_testo.width()));

    for (int i = 0; i < static_cast<int>(pulsanti_.size()); ++i) {
        const PulsanteScheda& p = pulsanti_[static_cast<std::size_t>(i)];
        const QRect r = rettangolo_pulsante(opzione.rect, i);
        // A button shows hover only when the mouse position is known and falls inside it.
        disegna_pulsante(pittore, r, p.testo, p.colore, mouse && r.contains(*mouse));
    }
    pittore->restore();
}

bool DelegatoScheda::editorEvent(QEvent* evento, QAbstractItemModel*,
                                 const QStyleOptionViewItem& opzione, const QModelIndex& indice) {
    const int i = pulsante_cliccato(*this, *evento, opzione);
    if (i < 0) return false;
    emit pulsante_premuto(indice.row(), i);
    return true;
}

} // namespace corvello
