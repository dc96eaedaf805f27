#include "views/ModelloRegistro.h"

namespace corvello {

void ModelloRegistro::imposta(Rows righe, std::vector<QString> testi) {
    beginResetModel();
    righe_ = std::move(righe);
    testi_ = std::move(testi);
    endResetModel();
}

int ModelloRegistro::rowCount(const QModelIndex& genitore) const {
    return genitore.isValid() ? 0 : static_cast<int>(righe_.size());
}

QVariant ModelloRegistro::data(const QModelIndex& indice, int ruolo) const {
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    if (ruolo == Qt::DisplayRole || ruolo == Qt::ToolTipRole) return testo(indice.row());
    return {};
}

} // namespace corvello
