// The invoices and credit notes of the register as a table. It keeps every document read when
// the view was built and filters (year, state, text) and sorts them in memory, so a key in the
// search costs no read. A credit note shows "NC 3/2026" and its amounts negative, so that the
// totals shown are what the documents are worth together.
#pragma once

#include "dati/valore.h"

#include <QAbstractTableModel>
#include <QCollatorSortKey>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvello {

// What the register shows: the documents of `anno` (every year when not given) in the state
// `stato` (any when empty) whose number, client or quote number contains `testo`, in any case.
struct FiltroFatture {
    std::optional<int> anno;
    QString stato;
    QString testo;
};

class ModelloFatture : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna { NUMERO, DATA, CLIENTE, IMPONIBILE, IVA, TOTALE, STATO, EMAIL, COLONNE };

    explicit ModelloFatture(QObject* genitore);

    // The rows of get_elenco_fatture, newest first.
    void imposta(Rows righe);
    void filtra(const FiltroFatture& filtro);

    int rowCount(const QModelIndex& genitore = {}) const override;
    int columnCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation verso, int ruolo) const override;
    // Numbers by year and number, dates by day, clients in the Italian collation, amounts by
    // value; equal keys keep the newest first.
    void sort(int colonna, Qt::SortOrder ordine) override;

    const Row& riga(int i) const;
    std::int64_t id(int i) const;
    // Where the document `id` is shown, or -1.
    int posizione(std::int64_t id) const;
    // The year of the document `id` among those read, shown or not.
    std::optional<int> anno_di(std::int64_t id) const;
    bool nota_di_credito(int i) const;
    // "1/2026", without the "NC " a credit note shows.
    QString numero_documento(int i) const;
    QString stato_documento(int i) const;
    // "16/12/2026".
    QString giorno(int i) const;
    // Cents, negative for a credit note.
    std::int64_t importo(int i, Colonna colonna) const;

    // How many documents the chosen year has, whatever the state and the text.
    int nell_anno() const { return nell_anno_; }
    // The sum of the totals shown, in cents: drafts left out, credit notes negative.
    std::int64_t totale_mostrato() const;

    // The state just written for the document shown at `i`.
    void imposta_stato(int i, const QString& stato);

private:
    // What the filter and the sort compare, one entry per row read.
    struct Chiavi {
        QString numero;
        QString cliente_minuscolo;
        QString preventivo;
        QString giorno;
        std::int64_t anno = 0;
        std::int64_t progressivo = 0;
    };
    static Chiavi chiavi_di(const Row& riga);
    bool tenuta(std::size_t i) const;
    void ordina_visibili();
    bool prima(int a, int b) const;
    std::int64_t importo_di(std::size_t i, Colonna colonna) const;
    std::size_t voce(int i) const {
        return static_cast<std::size_t>(visibili_.at(static_cast<std::size_t>(i)));
    }

    std::vector<Row> voci_;
    std::vector<Chiavi> chiavi_;
    // Made when the list is first sorted by client.
    std::vector<QCollatorSortKey> chiavi_cliente_;
    std::vector<int> visibili_; // positions in voci_, in the order shown
    FiltroFatture filtro_;
    QString testo_minuscolo_;
    int nell_anno_ = 0;
    int colonna_ = NUMERO;
    Qt::SortOrder ordine_ = Qt::DescendingOrder;
};

} // namespace corvello
