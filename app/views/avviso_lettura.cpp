/*
 * Builds the hidden read-failure line and, after each read, fills it with the database's last
 * error and shows it, or hides it.
 */
#include "views/avviso_lettura.h"

#include "dati/database.h"

namespace corvello {

QLabel* crea_avviso_lettura(QWidget* genitore) {
    auto* avviso = new QLabel(genitore);
    avviso->setObjectName(QStringLiteral("erroreLettura"));
    // Plain text, so the error message appears literally.
    avviso->setTextFormat(Qt::PlainText);
    avviso->setWordWrap(true);
    avviso->hide();
    return avviso;
}

void aggiorna_avviso_lettura(QLabel* avviso, bool letto) {
    if (!letto)
        avviso->setText(QStringLiteral("Impossibile leggere i dati: %1")
                            .arg(QString::fromStdString(ultimo_errore_database())));
    avviso->setVisible(!letto);
}

} // namespace corvello
