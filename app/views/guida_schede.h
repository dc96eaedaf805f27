// A list of painted cards used from the keyboard: the arrows move between cards, Enter opens
// the current one, the context-menu key (or a right click) lists the card's actions in a menu
// whose entries are real actions, visible to assistive technology.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QListView;
class QPoint;

namespace corvello {

struct VoceMenu {
    QString testo;
    std::function<void()> azione;
    // A submenu of choices when not empty; the one now in force is ticked.
    std::vector<VoceMenu> scelte = {};
    bool spuntata = false;
};

class GuidaSchede : public QObject {
    Q_OBJECT
public:
    // `apri` is what Enter does on card `riga`; `voci` the actions its menu lists.
    GuidaSchede(QListView* lista, std::function<void(int riga)> apri,
                std::function<std::vector<VoceMenu>(int riga)> voci);

    // Shows card `riga`'s menu at `dove` (global coordinates), without waiting for it.
    void mostra_menu(int riga, const QPoint& dove);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QListView* lista_;
    std::function<void(int)> apri_;
    std::function<std::vector<VoceMenu>(int)> voci_;
};

} // namespace corvello
