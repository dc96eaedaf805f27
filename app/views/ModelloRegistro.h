// The cards of a register as a list model: the rows read when the list was last filled. A
// card's text is made when the card is painted, so an unfiltered list of thousands of rows
// formats only the few on screen.
#pragma once

#include "dati/valore.h"

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <functional>

namespace corvello {

class ModelloRegistro : public QAbstractListModel {
    Q_OBJECT
public:
    using Formattatore = std::function<QString(const Row&)>;

    ModelloRegistro(Formattatore testo_di, QObject* genitore);

    void imposta(Rows righe);
    // What assistive technology reads after a card's text: its actions and their keys.
    void imposta_descrizione(QString descrizione) { descrizione_ = std::move(descrizione); }
    // The position of the record `id` in the list, or -1.
    int posizione(std::int64_t id) const;

    int rowCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;

    const Row& riga(int i) const { return righe_[static_cast<std::size_t>(i)]; }
    QString testo(int i) const { return testo_di_(riga(i)); }

private:
    Formattatore testo_di_;
    Rows righe_;
    QString descrizione_;
};

} // namespace corvello
