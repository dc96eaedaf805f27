/*
 * Paints each archived quote in a list as a card, and turns pointer events on the card into button
 * numbers. rettangolo is the one source of geometry: paint draws in its rectangles, pulsante_in
 * hit-tests against them, and updateEditorGeometry places the status editor on the chip, so a
 * layout change reaches all three. Texts are read from ModelloArchivio by row. A click on a button
 * emits pulsante_premuto(row, button). The status is edited in a SceltaProtetta box that writes
 * through the cambia_stato callback as soon as a value is picked from its list.
 */
#include "views/DelegatoPreventivo.h"

#include "SceltaProtetta.h"
#include "parole.h"
#include "tema.h"
#include "views/DelegatoScheda.h"
#include "views/ModelloArchivio.h"
#include "views/puntatore_schede.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace corvello {

namespace {

// Card layout in pixels: the gap around each card inside its list item, the padding inside the
// card, and the gap between buttons.
constexpr int MARGINE_ESTERNO = 5;
constexpr int MARGINE_INTERNO = 16;
constexpr int SPAZIO = 8;
// Same button height as DelegatoScheda's cards, whose button drawing is reused below.
constexpr int ALTEZZA_PULSANTE = DelegatoScheda::ALTEZZA_PULSANTE;
// Size of the status chip at the top right, and the height of the last-send line above the
// buttons.
constexpr int ALTEZZA_STATO = 28;
constexpr int LARGHEZZA_STATO = 120;
constexpr int ALTEZZA_INVIO = 20;

// One button's label, colour and minimum width. paint indexes the table by Pulsante value from
// modifica to elimina, so its order must follow that enum.
struct Aspetto {
    const char* testo;
    const char* colore;
    int larghezza;
};

// Modifica, Duplica, Stampa Cliente, Stampa Interna, Email, Fattura from the left; Elimina on the
// right. The invoice's button is as wide as "Fattura 9999/2026" and shows the model's text.
constexpr Aspetto PULSANTI[] = {{"Modifica", COLOR_ACCENT, 80},
                                {"Duplica", COLOR_ACCENT, 80},
                                {"Stampa Cliente", COLOR_ACCENT, 100},
                                {"Stampa Interna", tavolozza::PULSANTE_GRIGIO, 100},
                                {"Email", COLOR_WARNING, 80},
                                {"Fattura 9999/2026", COLOR_SUCCESS, 80},
                                {"Elimina", tavolozza::PULSANTE_PERICOLO, 80}};

// The status chip's colours, background and text, in the order of STATI_PREVENTIVO; another
// stored status shows on white.
struct ColoriStato {
    const char* sfondo;
    const char* testo;
};
constexpr ColoriStato COLORI_STATO[] = {
    {"#ECEFF1", "#37474F"}, {"#E3F2FD", "#0D47A1"}, {"#E8F5E9", "#1B5E20"}, {"#FFEBEE", "#B71C1C"}};
// Adding a status to STATI_PREVENTIVO without a matching colour pair here fails to compile.
static_assert(std::size(COLORI_STATO) == STATI_PREVENTIVO.size());

// Linear search by displayed text: the status is compared with parola(STATI_PREVENTIVO[i]) and the
// colours at the same index are returned. Unknown text gives null, which the two colour functions
// turn into white and the dark text colour.
const ColoriStato* colori_di(const QString& stato) {
    for (std::size_t i = 0; i < STATI_PREVENTIVO.size(); ++i)
        if (stato == parola(STATI_PREVENTIVO[i])) return &COLORI_STATO[i];
    return nullptr;
}

// The card is the item rectangle inset by MARGINE_ESTERNO on every side, leaving a 10-pixel gap
// between neighbouring cards.
QRect scheda(const QRect& voce) {
    return voce.adjusted(MARGINE_ESTERNO, MARGINE_ESTERNO, -MARGINE_ESTERNO, -MARGINE_ESTERNO);
}

QFont carattere(const QFont& base, int pixel, QFont::Weight peso) {
    QFont f = base;
    f.setPixelSize(pixel);
    f.setWeight(peso);
    return f;
}

} // namespace

DelegatoPreventivo::DelegatoPreventivo(const ModelloArchivio& modello,
                                       std::function<void(int, const QString&)> cambia_stato,
                                       QObject* genitore)
    : QStyledItemDelegate(genitore), modello_(modello), cambia_stato_(std::move(cambia_stato)) {
    // Widths are computed once, in PULSANTI order, from each label and its minimum width. The
    // fattura entry is measured from its table label, not from the text the model shows in it.
    for (const Aspetto& p : PULSANTI)
        larghezze_.push_back(
            DelegatoScheda::larghezza_pulsante(QString::fromUtf8(p.testo), p.larghezza));
}

QColor DelegatoPreventivo::colore_stato(const QString& stato) {
    const ColoriStato* c = colori_di(stato);
    return c ? QColor(c->sfondo) : QColor(Qt::white);
}

QColor DelegatoPreventivo::colore_testo_stato(const QString& stato) {
    const ColoriStato* c = colori_di(stato);
    return QColor(c ? c->testo : COLOR_TEXT_DARK);
}

// Everything is measured from the card s. The chip sits 12 px below the card's top, and the
// buttons stand 12 px above its bottom. The sends line lies 6 px above the buttons. Each +1 makes
// up for QRect's right() and bottom() being one less than left + width and top + height.
QRect DelegatoPreventivo::rettangolo(const QRect& voce, Pulsante p) const {
    const QRect s = scheda(voce);
    if (p == stato)
        return {s.right() - MARGINE_INTERNO - LARGHEZZA_STATO + 1, s.top() + 12, LARGHEZZA_STATO,
                ALTEZZA_STATO};
    const int y = s.bottom() - 12 - ALTEZZA_PULSANTE + 1;
    if (p == invii)
        return {s.left() + MARGINE_INTERNO, y - ALTEZZA_INVIO - 6, s.width() - 2 * MARGINE_INTERNO,
                ALTEZZA_INVIO};
    // larghezze_ is indexed by Pulsante; the stato and invii cases have already returned above.
    const auto larghezza = [this](int i) { return larghezze_[static_cast<std::size_t>(i)]; };
    const int x_elimina = s.right() - MARGINE_INTERNO - larghezza(elimina) + 1;
    if (p == elimina) return {x_elimina, y, larghezza(elimina), ALTEZZA_PULSANTE};
    // On a narrow card the buttons on the left narrow alike, so that none runs under Elimina.
    const int inizio = s.left() + MARGINE_INTERNO;
    int occupata = 0;
    // The six left buttons share the space between the padding and Elimina, after six gaps. For
    // example, if they need 600 px and 480 px are left, each is scaled by 480/600, so a 100 px
    // button gets 80 px. Integer division rounds down, so the row never reaches Elimina. When no
    // space is left, their width is 0.
    for (int i = modifica; i <= fattura; ++i)
        occupata += larghezza(i);
    const int spazi = (fattura - modifica + 1) * SPAZIO;
    const int disponibile = std::max(0, x_elimina - inizio - spazi);
    const auto stretta = [&](int i) {
        return occupata <= disponibile ? larghezza(i) : larghezza(i) * disponibile / occupata;
    };
    int x = inizio;
    // x is the sum of the scaled widths and the gaps of every button before p.
    for (int i = modifica; i < p; ++i)
        x += stretta(i) + SPAZIO;
    return {x, y, stretta(p), ALTEZZA_PULSANTE};
}

// Returns the Pulsante value under `punto`, or -1 when the point is on no button area.
int DelegatoPreventivo::pulsante_in(const QRect& voce, QPoint punto) const {
    // Elimina is drawn last, over a row of buttons too long for a narrow card: it comes first.
    if (rettangolo(voce, elimina).contains(punto)) return elimina;
    for (int p = modifica; p <= stato; ++p)
        if (rettangolo(voce, static_cast<Pulsante>(p)).contains(punto)) return p;
    return -1;
}

// ALTEZZA is fixed, so every card has the same height whatever its texts; long texts are elided
// instead of wrapping.
QSize DelegatoPreventivo::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // No width of its own: the list gives each card its visible width.
    return {0, ALTEZZA};
}

void DelegatoPreventivo::paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
                               const QModelIndex& indice) const {
    const int i = indice.row();
    // save/restore around all the drawing, so changes of font and pen do not carry over to the
    // next item the view paints.
    pittore->save();
    const QRect s = scheda(opzione.rect);
    // Draws the card's outline, which sets the pointer position used below for the hover effects,
    // when there is one.
    const auto mouse = disegna_sagoma(pittore, s, opzione);

    // Header: number, date and client on the left; "Stato:" and the status box on the right.
    const QRect box = rettangolo(opzione.rect, stato);
    const QFont piccolo = carattere(opzione.font, 12, QFont::Normal);
    const int larghezza_etichetta =
        QFontMetrics(piccolo).horizontalAdvance(QStringLiteral("Stato:"));
    // The label sits SPAZIO to the left of the chip. The header text gets the width left between
    // the card's inner padding and the label, and is cut with an ellipsis.
    const QRect etichetta(box.left() - SPAZIO - larghezza_etichetta, box.top(), larghezza_etichetta,
                          box.height());
    const QRect testata(s.left() + MARGINE_INTERNO, box.top(),
                        etichetta.left() - SPAZIO - s.left() - MARGINE_INTERNO, box.height());
    const QFont grassetto = carattere(opzione.font, 14, QFont::Bold);
    pittore->setFont(grassetto);
    pittore->setPen(QColor(COLOR_TEXT_DARK));
    pittore->drawText(testata, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(grassetto).elidedText(modello_.intestazione(i), Qt::ElideRight,
                                                         testata.width()));
    pittore->setFont(piccolo);
    pittore->drawText(etichetta, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Stato:"));

    // The status as a coloured chip, with the chevron that says it opens a list.
    const QString testo_stato = modello_.stato(i);
    QPainterPath forma_box;
    // A radius of half the height makes the ends fully round; the half-pixel inset keeps the 1 px
    // outline on pixel centres.
    forma_box.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2.0,
                             box.height() / 2.0);
    pittore->fillPath(forma_box, colore_stato(testo_stato));
    const bool sopra_box = mouse && box.contains(*mouse);
    // Hover shows as an accent outline; otherwise the border is a slightly darker shade of the
    // chip's fill.
    pittore->setPen(
        QPen(sopra_box ? QColor(COLOR_ACCENT) : colore_stato(testo_stato).darker(115), 1));
    pittore->drawPath(forma_box);
    const QColor colore_testo = colore_testo_stato(testo_stato);
    pittore->setFont(carattere(opzione.font, 13, QFont::DemiBold));
    pittore->setPen(colore_testo);
    // The text stops 24 px before the right edge, leaving room for the chevron centred 13 px from
    // it.
    pittore->drawText(box.adjusted(12, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft, testo_stato);
    const QPointF c(box.right() - 13, box.center().y() + 1);
    pittore->setPen(QPen(colore_testo, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pittore->drawPolyline(
        QPolygonF{{c.x() - 4, c.y() - 2}, {c.x(), c.y() + 2}, {c.x() + 4, c.y() - 2}});

    // Description on the left, price on the right, on one line.
    const QFont prezzo = carattere(opzione.font, 16, QFont::Bold);
    const QString testo_prezzo = modello_.prezzo(i);
    // The price is drawn whole. The description gets the remaining width, minus a 20 px gap, and
    // is elided.
    const int larghezza_prezzo = QFontMetrics(prezzo).horizontalAdvance(testo_prezzo);
    const QRect riga(s.left() + MARGINE_INTERNO, box.bottom() + 8, s.width() - 2 * MARGINE_INTERNO,
                     30);
    pittore->setFont(prezzo);
    pittore->setPen(QColor(COLOR_ACCENT));
    pittore->drawText(riga, Qt::AlignVCenter | Qt::AlignRight, testo_prezzo);
    const QFont normale = carattere(opzione.font, 13, QFont::Normal);
    pittore->setFont(normale);
    pittore->setPen(QColor(COLOR_TEXT_DARK));
    const QRect area_descrizione = riga.adjusted(0, 0, -larghezza_prezzo - 20, 0);
    pittore->drawText(area_descrizione, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(normale).elidedText(modello_.descrizione(i), Qt::ElideRight,
                                                       area_descrizione.width()));

    // The last send, underlined when the pointer is on it: it opens the list of sends.
    if (const QString invio = modello_.ultimo_invio(i); !invio.isEmpty()) {
        QFont f = carattere(opzione.font, 12, QFont::Normal);
        const QRect r = rettangolo(opzione.rect, invii);
        const int larghezza = std::min(QFontMetrics(f).horizontalAdvance(invio), r.width());
        f.setUnderline(mouse && QRect(r.left(), r.top(), larghezza, r.height()).contains(*mouse));
        pittore->setFont(f);
        pittore->setPen(QColor(invio.startsWith(QStringLiteral("Inviato"))
                                   ? COLOR_ACCENT
                                   : tavolozza::PULSANTE_PERICOLO));
        pittore->drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(f).elidedText(invio, Qt::ElideRight, r.width()));
    }

    // An empty label skips the button, but its rectangle stays reserved by rettangolo, so the
    // buttons after it do not shift.
    for (int p = modifica; p <= elimina; ++p) {
        const QString testo =
            p == fattura ? modello_.fattura(i) : QString::fromUtf8(PULSANTI[p].testo);
        if (testo.isEmpty()) continue;
        const QRect r = rettangolo(opzione.rect, static_cast<Pulsante>(p));
        DelegatoScheda::disegna_pulsante(pittore, r, testo, QColor(PULSANTI[p].colore),
                                         mouse && r.contains(*mouse));
    }
    pittore->restore();
}

// A click on a button is consumed and reported by row; anything else returns false and gets the
// view's default handling.
bool DelegatoPreventivo::editorEvent(QEvent* evento, QAbstractItemModel*,
                                     const QStyleOptionViewItem& opzione,
                                     const QModelIndex& indice) {
    const int p = pulsante_cliccato(*this, *evento, opzione);
    if (p < 0) return false;
    emit pulsante_premuto(indice.row(), p);
    return true;
}

QWidget* DelegatoPreventivo::createEditor(QWidget* genitore, const QStyleOptionViewItem&,
                                          const QModelIndex& indice) const {
    // The editor lists stati_preventivo() and opens its list at once.
    auto* scelta = new SceltaProtetta(false, genitore);
    scelta->setAccessibleName(QStringLiteral("Stato del preventivo"));
    scelta->addItems(stati_preventivo());
    const int riga = indice.row();
    // Only a pick from the open list is written, at once; then the box gives way to the painted
    // one. The wheel, keys on the closed box and leaving it write nothing.
    connect(scelta, &SceltaProtetta::scelto, this, [this, scelta, riga](const QString& stato) {
        cambia_stato_(riga, stato);
        // createEditor is const, so `this` is const inside the lambda and the closeEditor signal
        // can only be emitted through const_cast; it lets the view close the box.
        emit const_cast<DelegatoPreventivo*>(this)->closeEditor(scelta);
    });
    // Deferred to the event loop, so the list opens once the view has positioned and shown the
    // editor.
    QTimer::singleShot(0, scelta, &QComboBox::showPopup);
    return scelta;
}

void DelegatoPreventivo::setEditorData(QWidget* editor, const QModelIndex& indice) const {
    // Puts the row's current status into the box through mostra_valore.
    static_cast<SceltaProtetta*>(editor)->mostra_valore(modello_.stato(indice.row()));
}

// The choice was written when made (createEditor).
void DelegatoPreventivo::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void DelegatoPreventivo::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opzione,
                                              const QModelIndex&) const {
    // The same rectangle as the painted chip, so the box covers it exactly.
    editor->setGeometry(rettangolo(opzione.rect, stato));
}

} // namespace corvello
