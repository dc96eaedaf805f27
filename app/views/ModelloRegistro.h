// The cards of a register as a list model: the rows read when the view was built, filtered in
// memory as the user types. A card's text is made when the card is painted, so an unfiltered
// list of thousands of rows formats only the few on screen; the texts a search compares are
// made once, at the first search.
#pragma once

#include "dati/valore.h"

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace corvello {

class ModelloRegistro : public QAbstractListModel {
    Q_OBJECT
public:
    using Formattatore = std::function<QString(const Row&)>;

    ModelloRegistro(Formattatore testo_di, QObject* genitore);

    // Every row read; all of them shown.
    void imposta(Rows righe);
    // Shows the rows whose card text contains `filtro`, in any case; an empty filter shows all.
    void filtra(const QString& filtro);
    std::int64_t lette() const { return static_cast<std::int64_t>(righe_.size()); }
    // What assistive technology reads after a card's text: its actions and their keys.
    void imposta_descrizione(QString descrizione) { descrizione_ = std::move(descrizione); }
    // The position of the record `id` in the list, or -1.
    int posizione(std::int64_t id) const;

    int rowCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;

    const Row& riga(int i) const {
        return righe_[static_cast<std::size_t>(visibili_[static_cast<std::size_t>(i)])];
    }
    QString testo(int i) const { return testo_di_(riga(i)); }

private:
    void prepara_testi();

    Formattatore testo_di_;
    Rows righe_;
    std::vector<QString> testi_minuscoli_;
    std::vector<int> visibili_;
    QString filtro_;
    QString descrizione_;
};

} // namespace corvello
