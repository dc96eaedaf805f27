/*
 * Keeps the rows given to imposta and a list of the indices of the rows shown. filtra rebuilds
 * that list, and rowCount, data, riga and posizione all read through it, so a position in the view
 * is a position in that list, not in the rows. The lowered card texts are built lazily by
 * prepara_testi and dropped by imposta.
 */
#include "views/ModelloRegistro.h"

#include <numeric>

namespace corvello {

ModelloRegistro::ModelloRegistro(Formattatore testo_di, QObject* genitore)
    : QAbstractListModel(genitore), testo_di_(std::move(testo_di)) {}

void ModelloRegistro::imposta(Rows righe) {
    beginResetModel();
    righe_ = std::move(righe);
    testi_minuscoli_.clear();
    filtro_.clear();
    // Every row is shown again, as indices 0..n-1 in order: three rows give 0, 1, 2.
    visibili_.resize(righe_.size());
    std::iota(visibili_.begin(), visibili_.end(), 0);
    endResetModel();
}

void ModelloRegistro::prepara_testi() {
    // The cache is complete exactly when it has one text per row. imposta clears it, so new rows
    // are formatted again at the next search.
    if (testi_minuscoli_.size() == righe_.size()) return;
    testi_minuscoli_.clear();
    testi_minuscoli_.reserve(righe_.size());
    for (const Row& r : righe_)
        testi_minuscoli_.push_back(testo_di_(r).toLower());
}

void ModelloRegistro::filtra(const QString& filtro) {
    prepara_testi();
    const QString cercato = filtro.toLower();
    beginResetModel();
    // A longer search can only narrow what the shorter one showed: typing compares only those.
    std::vector<int> candidate;
    // Example: after "ros", typing "rossi" compares only the rows "ros" left. Going back to "ro",
    // or any search after an empty one, compares all rows again. An empty search matches every
    // text.
    if (!filtro_.isEmpty() && cercato.contains(filtro_)) {
        candidate = std::move(visibili_);
    } else {
        candidate.resize(righe_.size());
        std::iota(candidate.begin(), candidate.end(), 0);
    }
    visibili_.clear();
    for (const int i : candidate)
        if (testi_minuscoli_[static_cast<std::size_t>(i)].contains(cercato)) visibili_.push_back(i);
    filtro_ = cercato;
    endResetModel();
}

int ModelloRegistro::rowCount(const QModelIndex& genitore) const {
    return genitore.isValid() ? 0 : static_cast<int>(visibili_.size());
}

QVariant ModelloRegistro::data(const QModelIndex& indice, int ruolo) const {
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    if (ruolo == Qt::DisplayRole || ruolo == Qt::ToolTipRole || ruolo == Qt::AccessibleTextRole)
        return testo(indice.row());
    if (ruolo == Qt::AccessibleDescriptionRole) return descrizione_;
    return {};
}

int ModelloRegistro::posizione(std::int64_t id) const {
    // Linear scan of the shown rows only. The result is a view position, -1 when the record is
    // filtered out or absent.
    for (std::size_t i = 0; i < visibili_.size(); ++i)
        if (righe_[static_cast<std::size_t>(visibili_[i])]["id"] == Value(id))
            return static_cast<int>(i);
    return -1;
}

} // namespace corvello
