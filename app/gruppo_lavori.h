// Worker threads that belong to one object. Their results reach the user interface thread as
// queued calls, dropped once the owner has begun closing; the owner's end waits for them,
// serving the user interface thread's queue meanwhile (the credential store answers there).
#pragma once

#include <QObject>
#include <functional>

namespace corvello {

class GruppoLavori : public QObject {
    Q_OBJECT
public:
    explicit GruppoLavori(QObject* genitore = nullptr) : QObject(genitore) {}
    ~GruppoLavori() override;

    // Runs `lavoro` on a thread of its own, a child of this object.
    void avvia(std::function<void()> lavoro);
    // Drops the results still to come and waits for the workers. A derived class whose members
    // the workers use calls it in its own destructor, before those members go.
    void attendi_lavori();
    // Runs `azione` on this object's thread, in the order posted, unless closing has begun.
    void consegna(std::function<void()> azione);
    int in_corso() const;

private:
    bool chiuso_ = false;
};

} // namespace corvello
