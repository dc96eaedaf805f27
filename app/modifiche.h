// Work not yet saved: the windows and views that can hold it, how they tell, and the question
// asked before it is dropped.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

namespace corvello {

class Interazione;

// A window or view that knows whether the user changed anything since it was filled or saved.
class ConModifiche {
public:
    virtual ~ConModifiche() = default;
    virtual bool ha_modifiche() const = 0;
};

// Whether `finestra` may be closed or replaced: at once when it holds no unsaved work,
// otherwise when the user answers yes to the question.
bool puo_uscire(QWidget* finestra, Interazione& interazione);

// The text an entry, a selection box, a text box or a number box shows.
QString testo_campo(const QWidget* campo);

// The texts of a window's inputs when it was filled, to tell a change from a visit.
class TestiIniziali {
public:
    // Takes the inputs' texts as they are now.
    void ricorda(const std::vector<QWidget*>& campi);
    // Takes `campo`'s text as it is now, the others' kept.
    void ricorda_campo(QWidget* campo);
    bool cambiati() const;
    // What `campo` showed when remembered; empty for an input not remembered.
    QString iniziale(const QWidget* campo) const;

private:
    std::vector<std::pair<QPointer<QWidget>, QString>> testi_;
};

} // namespace corvello
