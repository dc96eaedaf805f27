#include "views/DelegatoPreventivo.h"

#include "SceltaProtetta.h"
#include "tema.h"
#include "views/ModelloArchivio.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace corvello {

namespace {

constexpr int MARGINE_ESTERNO = 5;
constexpr int MARGINE_INTERNO = 16;
constexpr int SPAZIO = 8;
constexpr int ALTEZZA_PULSANTE = 32;
constexpr int ALTEZZA_STATO = 28;
constexpr int LARGHEZZA_STATO = 120;

struct Aspetto {
    const char* testo;
    const char* colore;
    int larghezza;
};

// Modifica, Stampa Cliente, Stampa Interna, Email from the left; Elimina on the right.
constexpr Aspetto PULSANTI[] = {{"Modifica", COLOR_ACCENT, 80},
                                {"Stampa Cliente", COLOR_ACCENT, 100},
                                {"Stampa Interna", "#7f8c8d", 100},
                                {"Email", COLOR_WARNING, 80},
                                {"Elimina", COLOR_DANGER, 80}};

QRect scheda(const QRect& voce) {
    return voce.adjusted(MARGINE_ESTERNO, MARGINE_ESTERNO, -MARGINE_ESTERNO, -MARGINE_ESTERNO);
}

std::optional<QPoint> mouse_su(const QStyleOptionViewItem& opzione) {
    const auto* vista = qobject_cast<const QAbstractItemView*>(opzione.widget);
    if (!vista || !(opzione.state & QStyle::State_MouseOver)) return std::nullopt;
    return vista->viewport()->mapFromGlobal(QCursor::pos());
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
    : QStyledItemDelegate(genitore), modello_(modello), cambia_stato_(std::move(cambia_stato)) {}

QRect DelegatoPreventivo::rettangolo(const QRect& voce, Pulsante p) const {
    const QRect s = scheda(voce);
    if (p == stato)
        return {s.right() - MARGINE_INTERNO - LARGHEZZA_STATO + 1, s.top() + 12, LARGHEZZA_STATO,
                ALTEZZA_STATO};
    const int y = s.bottom() - 12 - ALTEZZA_PULSANTE + 1;
    if (p == elimina)
        return {s.right() - MARGINE_INTERNO - PULSANTI[elimina].larghezza + 1, y,
                PULSANTI[elimina].larghezza, ALTEZZA_PULSANTE};
    int x = s.left() + MARGINE_INTERNO;
    for (int i = 0; i < p; ++i)
        x += PULSANTI[i].larghezza + SPAZIO;
    return {x, y, PULSANTI[p].larghezza, ALTEZZA_PULSANTE};
}

int DelegatoPreventivo::pulsante_in(const QRect& voce, QPoint punto) const {
    for (int p = modifica; p <= stato; ++p)
        if (rettangolo(voce, static_cast<Pulsante>(p)).contains(punto)) return p;
    return -1;
}

QSize DelegatoPreventivo::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // No width of its own: the list gives each card its visible width.
    return {0, ALTEZZA};
}

void DelegatoPreventivo::paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
                               const QModelIndex& indice) const {
    const int i = indice.row();
    pittore->save();
    pittore->setRenderHint(QPainter::Antialiasing);
    const QRect s = scheda(opzione.rect);
    const auto mouse = mouse_su(opzione);

    QPainterPath sagoma;
    sagoma.addRoundedRect(QRectF(s).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    pittore->fillPath(sagoma, QColor(COLORE_SCHEDA));
    pittore->setPen(QPen(QColor(mouse ? COLORE_BORDO_SCHEDA_HOVER : COLORE_BORDO_SCHEDA), 1));
    pittore->drawPath(sagoma);

    // Header: number, date and client on the left; "Stato:" and the status box on the right.
    const QRect box = rettangolo(opzione.rect, stato);
    const QFont piccolo = carattere(opzione.font, 12, QFont::Normal);
    const int larghezza_etichetta =
        QFontMetrics(piccolo).horizontalAdvance(QStringLiteral("Stato:"));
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

    QPainterPath forma_box;
    forma_box.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    pittore->fillPath(forma_box, Qt::white);
    const bool sopra_box = mouse && box.contains(*mouse);
    pittore->setPen(QPen(QColor(sopra_box ? COLOR_ACCENT : COLOR_BORDER), 1));
    pittore->drawPath(forma_box);
    pittore->setFont(carattere(opzione.font, 13, QFont::Normal));
    pittore->setPen(QColor(COLOR_TEXT_DARK));
    pittore->drawText(box.adjusted(10, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      modello_.stato(i));
    // The drop-down chevron.
    const QPointF c(box.right() - 13, box.center().y() + 1);
    pittore->setPen(QPen(QColor(COLOR_ACCENT), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pittore->drawPolyline(
        QPolygonF{{c.x() - 4, c.y() - 2}, {c.x(), c.y() + 2}, {c.x() + 4, c.y() - 2}});

    // Description on the left, price on the right, on one line.
    const QFont prezzo = carattere(opzione.font, 16, QFont::Bold);
    const QString testo_prezzo = modello_.prezzo(i);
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

    pittore->setFont(carattere(opzione.font, 13, QFont::DemiBold));
    for (int p = modifica; p <= elimina; ++p) {
        const QRect r = rettangolo(opzione.rect, static_cast<Pulsante>(p));
        const QColor colore(PULSANTI[p].colore);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(r), 8, 8);
        pittore->fillPath(forma, mouse && r.contains(*mouse) ? colore.lighter(120) : colore);
        pittore->setPen(Qt::white);
        pittore->drawText(r, Qt::AlignCenter, QString::fromUtf8(PULSANTI[p].testo));
    }
    pittore->restore();
}

bool DelegatoPreventivo::editorEvent(QEvent* evento, QAbstractItemModel*,
                                     const QStyleOptionViewItem& opzione,
                                     const QModelIndex& indice) {
    if (evento->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(evento);
    if (mouse->button() != Qt::LeftButton) return false;
    const int p = pulsante_in(opzione.rect, mouse->position().toPoint());
    if (p < 0) return false;
    emit pulsante_premuto(indice.row(), p);
    return true;
}

QWidget* DelegatoPreventivo::createEditor(QWidget* genitore, const QStyleOptionViewItem&,
                                          const QModelIndex& indice) const {
    auto* scelta = new SceltaProtetta(false, genitore);
    scelta->addItems(STATI_PREVENTIVO);
    const int riga = indice.row();
    // Only a pick from the open list is written, at once; then the box gives way to the painted
    // one. The wheel, keys on the closed box and leaving it write nothing.
    connect(scelta, &SceltaProtetta::scelto, this, [this, scelta, riga](const QString& stato) {
        cambia_stato_(riga, stato);
        emit const_cast<DelegatoPreventivo*>(this)->closeEditor(scelta);
    });
    QTimer::singleShot(0, scelta, &QComboBox::showPopup);
    return scelta;
}

void DelegatoPreventivo::setEditorData(QWidget* editor, const QModelIndex& indice) const {
    static_cast<SceltaProtetta*>(editor)->mostra_valore(modello_.stato(indice.row()));
}

// The choice was written when made (createEditor).
void DelegatoPreventivo::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void DelegatoPreventivo::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opzione,
                                              const QModelIndex&) const {
    editor->setGeometry(rettangolo(opzione.rect, stato));
}

} // namespace corvello
