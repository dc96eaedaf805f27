/*
 * Makes a card list usable from the keyboard and the context menu. The constructor filters events
 * on the list and on its viewport. eventFilter turns Enter into a call to the open callback, and a
 * context-menu request into mostra_menu. mostra_menu builds the menu from the entries the callback
 * returns for that row, nesting entries that have choices as submenus.
 */
#include "views/guida_schede.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>

namespace corvello {

namespace {

void aggiungi(QMenu* menu, const std::vector<VoceMenu>& voci, QObject* contesto) {
    for (const VoceMenu& voce : voci) {
        if (!voce.scelte.empty()) {
            QMenu* sottomenu = menu->addMenu(voce.testo);
            aggiungi(sottomenu, voce.scelte, contesto);
            continue;
        }
        QAction* azione = menu->addAction(voce.testo);
        // Only ticked entries are made checkable, so unticked ones show no check mark.
        azione->setCheckable(voce.spuntata);
        azione->setChecked(voce.spuntata);
        // Run once the menu has closed: the action may rebuild the list and the menu with it.
        QObject::connect(azione, &QAction::triggered, menu, [contesto, fai = voce.azione] {
            QMetaObject::invokeMethod(contesto, fai, Qt::QueuedConnection);
        });
    }
}

} // namespace

GuidaSchede::GuidaSchede(QListView* lista, std::function<void(int)> apri,
                         std::function<std::vector<VoceMenu>(int)> voci)
    : QObject(lista), lista_(lista), apri_(std::move(apri)), voci_(std::move(voci)) {
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setFocusPolicy(Qt::StrongFocus);
    // Key presses reach the list itself, while mouse context-menu requests reach its viewport, so
    // both need the filter.
    lista_->installEventFilter(this);
    lista_->viewport()->installEventFilter(this);
}

void GuidaSchede::mostra_menu(int riga, const QPoint& dove) {
    auto* menu = new QMenu(lista_);
    menu->setObjectName(QStringLiteral("menuScheda"));
    // The menu deletes itself once closed, because popup returns at once and nothing else keeps
    // it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    aggiungi(menu, voci_(riga), lista_);
    menu->popup(dove);
}

bool GuidaSchede::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == lista_ && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        const QModelIndex corrente = lista_->currentIndex();
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && corrente.isValid()) {
            apri_(corrente.row());
            return true;
        }
    } else if (evento->type() == QEvent::ContextMenu) {
        const auto* richiesta = static_cast<QContextMenuEvent*>(evento);
        QModelIndex indice;
        QPoint dove;
        if (richiesta->reason() == QContextMenuEvent::Keyboard) {
            // From the keyboard: the current card's menu, shown over the card.
            indice = lista_->currentIndex();
            dove = lista_->viewport()->mapToGlobal(lista_->visualRect(indice).center());
        } else if (oggetto == lista_->viewport()) {
            indice = lista_->indexAt(richiesta->pos());
            dove = richiesta->globalPos();
        }
        // A click off any card, or no current card, lets the event go on unhandled.
        if (!indice.isValid()) return false;
        lista_->setCurrentIndex(indice);
        mostra_menu(indice.row(), dove);
        return true;
    }
    return QObject::eventFilter(oggetto, evento);
}

} // namespace corvello
