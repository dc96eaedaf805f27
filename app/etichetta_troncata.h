// A one-line label for stored text that may be longer than its room: the text is cut with "…"
// at a whole character, and then shows in full as the tooltip. Never interprets markup.
#pragma once

#include <QLabel>

namespace corvello {

class EtichettaTroncata : public QLabel {
    Q_OBJECT
public:
    EtichettaTroncata(QString testo, QWidget* genitore);

    const QString& testo_intero() const { return intero_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void adatta();

    QString intero_;
};

} // namespace corvello
