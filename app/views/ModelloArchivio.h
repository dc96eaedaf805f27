// The quotes of the archive as a list model. It keeps the rows read when the view was built,
// since only the view's own actions change them while it is on screen, and filters them in
// memory: a key press in the search entry costs no read. Card texts are made when painted, and
// the texts the filter compares as the rest of the list is read after the first frame, so
// building costs neither.
#pragma once

#include "dati/valore.h"

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <vector>

namespace corvello {

class ModelloArchivio : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ModelloArchivio(QObject* genitore);

    void imposta(Rows righe);
    // More rows read after those already held, shown when the filter on keeps them.
    void aggiungi(Rows righe);
    // The last row read; the list holds at least one when it is called.
    const Row& ultima_letta() const { return voci_.back(); }
    // Keeps the quotes whose client name contains the filter ignoring case, or whose number
    // contains it; an empty filter keeps all.
    void filtra(const QString& filtro);
    bool filtrato() const { return !filtro_.isEmpty(); }
    // Makes the texts the filter compares for the rows read since the last call, so that the
    // first key costs no more than the next.
    void prepara_filtro() { prepara_chiavi(); }

    int rowCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

    const Row& riga(int i) const;
    std::int64_t id(int i) const;
    // Where the quote `id` is shown, or -1.
    int posizione(std::int64_t id) const;
    // How many quotes were read, whatever the filter.
    int totale() const { return static_cast<int>(voci_.size()); }
    // The card's texts: "#{id} | {date} | {client}" (the local day of creation, YYYY-MM-DD), the
    // description cut to 80 characters followed by "...", the price "€ 1234.50" and the state.
    QString intestazione(int i) const;
    QString descrizione(int i) const;
    QString prezzo(int i) const;
    QString stato(int i) const;

    // The state just written for the quote shown at `i`.
    void imposta_stato(int i, const QString& stato);

private:
    // What the filter compares, one entry per row read: made at the first filtering.
    struct ChiaviFiltro {
        QString cliente_minuscolo;
        QString numero;
    };
    void prepara_chiavi();
    bool tenuta(std::size_t i) const;

    std::vector<Row> voci_;
    std::vector<ChiaviFiltro> chiavi_;
    std::vector<int> visibili_; // positions in voci_, in the order read
    QString filtro_;            // as typed, and in lower case
    QString filtro_minuscolo_;
};

} // namespace corvello
