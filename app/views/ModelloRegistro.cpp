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
    if (ruolo == Qt::DisplayRole || ruolo == Qt::ToolTipRole || ruolo == Qt::AccessibleTextRole)
        return testo(indice.row());
    if (ruolo == Qt::AccessibleDescriptionRole) return descrizione_;
    return {};
}

int ModelloRegistro::posizione(std::int64_t id) const {
    for (std::size_t i = 0; i < righe_.size(); ++i)
        if (righe_[i]["id"] == Value(id)) return static_cast<int>(i);
    return -1;
}

} // namespace corvello
