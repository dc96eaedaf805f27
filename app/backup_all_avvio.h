// The check of the database in use and the day's automatic backup at start-up: begun once the
// main window's first frame is painted, on a worker thread, so that the start never waits for a
// large file's pages or a slow or missing disk. Quotes without a number anywhere get one first. A
// damaged database, or values another program wrote that the program cannot use, are told with the
// newest intact backup to restore; a failed backup is shown once, then not again until an automatic
// backup has succeeded.
#pragma once

#include "calcolo/utils.h"
#include "gruppo_lavori.h"

#include <functional>

class QWidget;

namespace corvello {

class Interazione;

class BackupAllAvvio : public GruppoLavori {
    Q_OBJECT
public:
    // `finestra` and `interazione` outlive this object.
    BackupAllAvvio(QWidget& finestra, Interazione& interazione,
                   std::function<IstanteLocale()> adesso);
    ~BackupAllAvvio() override;

    // The backup was written, found not due, or failed and the failure was handled.
    bool finito() const { return finito_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void comincia();

    QWidget& finestra_;
    Interazione& interazione_;
    std::function<IstanteLocale()> adesso_;
    bool finito_ = false;
};

} // namespace corvello
