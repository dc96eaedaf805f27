// The frame the card-list views share: the view's title above a bordered container.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace corvello {

struct Impalcatura {
    QFrame* contenitore;
    QVBoxLayout* interno; // the container's own column, for the search row and the list
};

// Lays `vista` out as its title over a container that takes the rest of the height.
inline Impalcatura crea_impalcatura(QWidget* vista, const QString& titolo) {
    auto* colonna = new QVBoxLayout(vista);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(10);
    auto* etichetta = new QLabel(titolo, vista);
    etichetta->setObjectName(QStringLiteral("titoloVista"));
    colonna->addWidget(etichetta);

    auto* contenitore = new QFrame(vista);
    contenitore->setObjectName(QStringLiteral("contenitore"));
    colonna->addWidget(contenitore, 1);
    auto* interno = new QVBoxLayout(contenitore);
    interno->setContentsMargins(10, 10, 10, 10);
    interno->setSpacing(5);
    return {contenitore, interno};
}

} // namespace corvello
