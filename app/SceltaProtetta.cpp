#include "SceltaProtetta.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QWheelEvent>

namespace corvello {

SceltaProtetta::SceltaProtetta(bool modificabile, QWidget* genitore) : QComboBox(genitore) {
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
    // The box's width follows its layout, not its longest entry: a long name never pushes a
    // form wider than the window, and thousands of entries are not measured to size it.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    if (modificabile) {
        setEditable(true);
        // The editable boxes hold the registers' names, thousands of them: every entry has the
        // height of the first, so a list measures one name, not each, whenever the box is laid
        // out, restyled or moved to another window.
        if (auto* lista = qobject_cast<QListView*>(view())) lista->setUniformItemSizes(true);
        // The box's own completer writes the first entry that starts with the typed text into
        // the box. A completer of our own only suggests; the box's exact-match look-up then
        // compares case and all, since the box has no completer to take its case rule from.
        setCompleter(nullptr);
        auto* suggerimenti = new QCompleter(model(), this);
        suggerimenti->setCompletionMode(QCompleter::PopupCompletion);
        suggerimenti->setFilterMode(Qt::MatchContains);
        suggerimenti->setCaseSensitivity(Qt::CaseInsensitive);
        suggerimenti->setWidget(lineEdit());
        suggerimenti->popup()->setObjectName(QStringLiteral("suggerimenti"));
        if (auto* lista = qobject_cast<QListView*>(suggerimenti->popup()))
            lista->setUniformItemSizes(true);
        connect(lineEdit(), &QLineEdit::textEdited, suggerimenti, [suggerimenti](const QString& t) {
            if (t.isEmpty()) {
                suggerimenti->popup()->hide();
                return;
            }
            suggerimenti->setCompletionPrefix(t);
            suggerimenti->complete();
        });
        connect(suggerimenti, qOverload<const QString&>(&QCompleter::activated), this,
                [this](const QString& t) { lineEdit()->setText(t); });
    }
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (!chiusura_con_scelta_) return;
        chiusura_con_scelta_ = false;
        emit scelto(itemText(i));
    });
}

void SceltaProtetta::mostra_valore(const QString& testo) {
    if (testo.isEmpty()) {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(QString());
        return;
    }
    int i = findText(testo);
    if (i < 0) {
        addItem(testo);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

void SceltaProtetta::hidePopup() {
    // The list closes first, then the box reports the entry picked in it, if any: a pick is an
    // `activated` that comes before control returns to the event loop.
    chiusura_con_scelta_ = true;
    QComboBox::hidePopup();
    QTimer::singleShot(0, this, [this] { chiusura_con_scelta_ = false; });
}

void SceltaProtetta::wheelEvent(QWheelEvent* evento) {
    evento->ignore();
}

void SceltaProtetta::keyPressEvent(QKeyEvent* evento) {
    const bool senza_modificatori = (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!view()->isVisible() && senza_modificatori) {
        switch (evento->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            showPopup();
            return;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (isEditable()) break;
            showPopup();
            return;
        default:
            // A closed list would jump to the entry that starts with the typed letter.
            if (!isEditable() && evento->key() != Qt::Key_Space && !evento->text().isEmpty() &&
                evento->text().at(0).isPrint()) {
                evento->ignore();
                return;
            }
        }
    }
    QComboBox::keyPressEvent(evento);
}

} // namespace corvello
