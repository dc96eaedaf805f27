#include "contenitori.h"

#include <QLayout>
#include <QPushButton>
#include <QWidget>

namespace corvello {

namespace {

bool togli_da(QLayout* disposizione, const QWidget* vecchio) {
    for (int i = 0; i < disposizione->count(); ++i) {
        QLayoutItem* voce = disposizione->itemAt(i);
        if (voce->widget() == vecchio) {
            delete disposizione->takeAt(i);
            return true;
        }
        if (QLayout* dentro = voce->layout(); dentro && togli_da(dentro, vecchio)) return true;
    }
    return false;
}

} // namespace

void togli(QWidget* vecchio) {
    // It stays its parent's child until it is destroyed: taken out of its parent, every widget
    // in it was styled again first, 11 ms for the quote editor.
    vecchio->hide();
    if (const QWidget* genitore = vecchio->parentWidget(); genitore && genitore->layout())
        togli_da(genitore->layout(), vecchio);
    vecchio->deleteLater();
}

void svuota(QWidget* contenitore) {
    for (QWidget* figlio :
         contenitore->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        togli(figlio);
}

QPushButton* pulsante(const QString& testo, const char* nome, QWidget* genitore) {
    auto* p = new QPushButton(testo, genitore);
    p->setObjectName(QLatin1String(nome));
    p->setCursor(Qt::PointingHandCursor);
    return p;
}

} // namespace corvello
