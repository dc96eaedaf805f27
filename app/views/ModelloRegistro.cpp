#include "views/ModelloRegistro.h"

namespace corvello {

ModelloRegistro::ModelloRegistro(Formattatore testo_di, QObject* genitore)
    : QAbstractListModel(genitore), testo_di_(std::move(testo_di)) {}

void ModelloRegistro::imposta(Rows righe) {
    beginResetModel();
    righe_ = std::move(righe);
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
