// The cards of a register as a list model: the rows read when the list was last filled, each
// with the text its card shows.
#pragma once

#include "valore.h"

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace corvello {

class ModelloRegistro : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void imposta(Rows righe, std::vector<QString> testi);

    int rowCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;

    const Row& riga(int i) const { return righe_[static_cast<std::size_t>(i)]; }
    const QString& testo(int i) const { return testi_[static_cast<std::size_t>(i)]; }

private:
    Rows righe_;
    std::vector<QString> testi_;
};

} // namespace corvello
