// The quotes of the archive as a list model. It keeps the rows read when the view was built,
// since only the view's own actions change them while it is on screen, and filters and sorts
// them in memory: a key press in the search entry costs no read. Card texts are made when
// painted, and the texts the filter compares as the rest of the list is read after the first
// frame, so building costs neither.
#pragma once

#include "dati/valore.h"

#include <QAbstractListModel>
#include <QCollatorSortKey>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvello {

// What the archive shows: the text is looked for in the client's name, the number and the job
// description, ignoring case; the state is one of the four or any; the period takes the local
// days of creation from `dal` to `al`, both included (a quote without a creation time is then
// left out).
struct FiltroArchivio {
    QString testo;
    QString stato;
    std::optional<std::chrono::sys_days> dal;
    std::optional<std::chrono::sys_days> al;

    bool attivo() const { return !testo.isEmpty() || !stato.isEmpty() || dal || al; }
    bool operator==(const FiltroArchivio&) const = default;
};

enum class OrdineArchivio { data, numero, cliente, prezzo };

class ModelloArchivio : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ModelloArchivio(QObject* genitore);

    void imposta(Rows righe);
    // More rows read after those already held, shown when the filter on keeps them.
    void aggiungi(Rows righe);
    // The last row read; the list holds at least one when it is called.
    const Row& ultima_letta() const { return voci_.back(); }
    void filtra(const FiltroArchivio& filtro);
    // Only the text of the filter; the rest stays.
    void filtra(const QString& testo);
    const FiltroArchivio& filtro() const { return filtro_; }
    bool filtrato() const { return filtro_.attivo(); }
    // The order the rows were read in is the newest first; any other order sorts what was read.
    void ordina(OrdineArchivio ordine, bool crescente);
    bool ordine_di_lettura() const { return ordine_ == OrdineArchivio::data && !crescente_; }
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
    // The sum of the prices of the quotes shown.
    double valore_mostrato() const;
    // The card's texts: "N. {number} | {date} | {client}" (the local day of creation,
    // YYYY-MM-DD), the description cut to 80 characters followed by "...", the price
    // "€ 1234.50", the state, and the last send ("Inviato il 16/12/2026 a x@y.it", empty when
    // the quote was never sent).
    QString intestazione(int i) const;
    QString descrizione(int i) const;
    QString prezzo(int i) const;
    QString stato(int i) const;
    QString ultimo_invio(int i) const;
    // The invoice button's text: "Fattura" for an accepted quote, "Fattura 1/2026" for one
    // invoiced, empty for the others.
    QString fattura(int i) const;
    // The yearly number, "2026/0001"; the id of a quote not numbered yet.
    QString numero(int i) const;

    // The state just written for the quote shown at `i`.
    void imposta_stato(int i, const QString& stato);
    // The quote `id` read again (its state or its last send changed); false when it is not held.
    bool sostituisci(std::int64_t id, Row riga);

private:
    // What the filter and the sort compare, one entry per row read: made at the first filtering.
    struct Chiavi {
        QString cliente_minuscolo;
        QString numero;
        QString descrizione_minuscola;
        QString stato;
        std::optional<std::chrono::sys_days> giorno;
        double prezzo = 0;
        std::int64_t anno = 0;
        std::int64_t progressivo = 0;
    };
    static Chiavi chiavi_di(const Row& riga);
    void prepara_chiavi();
    bool tenuta(std::size_t i) const;
    void rifai_visibili();
    void ordina_visibili();
    bool prima(int a, int b) const;

    std::vector<Row> voci_;
    std::vector<Chiavi> chiavi_;
    // Made when the list is first sorted by client, in the collation of Italian.
    std::vector<QCollatorSortKey> chiavi_cliente_;
    std::vector<int> visibili_; // positions in voci_, in the order shown
    FiltroArchivio filtro_;
    QString testo_minuscolo_;
    OrdineArchivio ordine_ = OrdineArchivio::data;
    bool crescente_ = false;
};

} // namespace corvello
