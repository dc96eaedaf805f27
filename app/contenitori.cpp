#include "contenitori.h"

#include <QPushButton>
#include <QWidget>

namespace corvello {

void togli(QWidget* vecchio) {
    vecchio->hide();
    vecchio->setParent(nullptr);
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
