/*
 * Holds every invoice and credit note read in voci_, with one key entry per row in chiavi_, and
 * shows them through visibili_, positions in voci_ in display order. imposta builds all keys at
 * once and sorts. filtra rescans every row for the year, counting that year's rows in nell_anno_,
 * then applies state and text. sort changes column and direction and re-sorts, and each of these
 * is wrapped in a model reset. Amounts are read in cents and negated for credit notes, for display
 * as for sorting and totals.
 */
#include "views/ModelloFatture.h"

#include "calcolo/utils.h"
#include "dati/fatture.h"
#include "fiscale/fattura.h"
#include "tema.h"
#include "testo/formato.h"
#include "views/collazione_italiana.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <numeric>

namespace corvello {

namespace {

QString da(const std::string& t) {
    return QString::fromStdString(t);
}

bool e_nota(const Row& r) {
    // Any tipo other than TIPO_NOTA_DI_CREDITO counts as an invoice.
    return r.testo("tipo") == TIPO_NOTA_DI_CREDITO;
}

// The stored "2026-12-16" as the user reads it; any other text as it is.
QString giorno_di(const std::string& data) {
    // Static so the pattern is compiled once; only an exact YYYY-MM-DD is rewritten, e.g.
    // 2026-03-07 becomes 07/03/2026.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QString testo = da(data);
    const auto trovato = iso.match(testo);
    if (!trovato.hasMatch()) return testo;
    return QStringLiteral("%1/%2/%3")
        .arg(trovato.captured(3), trovato.captured(2), trovato.captured(1));
}

std::int64_t intero_di(const Row& r, std::string_view colonna) {
    const Value& v = r[colonna];
    // An integer value is taken as it is; any other goes through the row's numeric reading,
    // truncated toward zero.
    return v.e_intero() ? v.intero() : static_cast<std::int64_t>(r.numero(colonna));
}

// The day of the last e-mail, in the local calendar, and whether it went out.
QString ultimo_invio(const Row& r) {
    // No readable send stamp gives empty text.
    const auto giorno = giorno_locale_di_utc(r.testo("ultimo_invio_data"));
    if (!giorno) return {};
    const QString quando = da(formatta_giorno(*giorno));
    // Only a success flag equal to 0 marks a failure; any other value shows just the day.
    return r["ultimo_invio_riuscito"] == Value(0) ? QStringLiteral("non riuscito il %1").arg(quando)
                                                  : quando;
}

QString testo_importo(std::int64_t centesimi) {
    return da(euro_italiano(centesimi));
}

} // namespace

ModelloFatture::ModelloFatture(QObject* genitore) : QAbstractTableModel(genitore) {}

ModelloFatture::Chiavi ModelloFatture::chiavi_di(const Row& r) {
    const std::int64_t anno = intero_di(r, "anno");
    // A draft has no number yet: it comes before the year's numbered documents, newest first.
    const bool bozza = r["numero"].e_nullo();
    // The largest progressive is what places a draft: in the default descending order by year and
    // number it comes first within its year.
    const std::int64_t progressivo =
        bozza ? std::numeric_limits<std::int64_t>::max() : intero_di(r, "numero");
    // The shown number is the BOZZA text for a draft, otherwise numero_fattura of the progressive
    // and the year.
    return {bozza ? QString::fromUtf8(BOZZA.data(), qsizetype(BOZZA.size()))
                  : da(numero_fattura(progressivo, anno)),
            da(r.testo("nome_cliente")).toLower(),
            da(r.testo("numero_preventivo")),
            giorno_di(r.testo("data")),
            anno,
            progressivo};
}

// Keys are built for every row at once; the stored filter is left as it was, but all rows are
// shown and counted in nell_anno_ until the next filtra.
void ModelloFatture::imposta(Rows righe) {
    beginResetModel();
    voci_ = std::move(righe);
    chiavi_.clear();
    chiavi_.reserve(voci_.size());
    for (const Row& r : voci_)
        chiavi_.push_back(chiavi_di(r));
    chiavi_cliente_.clear();
    visibili_.resize(voci_.size());
    std::iota(visibili_.begin(), visibili_.end(), 0);
    nell_anno_ = static_cast<int>(voci_.size());
    ordina_visibili();
    endResetModel();
}

bool ModelloFatture::tenuta(std::size_t i) const {
    const Chiavi& c = chiavi_[i];
    // The state is read from the row, not from a key, so imposta_stato needs no key update.
    if (!filtro_.stato.isEmpty() && da(voci_[i].testo("stato")) != filtro_.stato) return false;
    // Only the client key is lowercased; the number and the quote number are compared as stored.
    return testo_minuscolo_.isEmpty() || c.numero.contains(testo_minuscolo_) ||
           c.cliente_minuscolo.contains(testo_minuscolo_) ||
           c.preventivo.contains(testo_minuscolo_);
}

void ModelloFatture::filtra(const FiltroFatture& filtro) {
    beginResetModel();
    filtro_ = filtro;
    // Trimmed so that spaces around the search text do not stop a match.
    testo_minuscolo_ = filtro.testo.trimmed().toLower();
    // A credit note is found by "NC" too.
    if (testo_minuscolo_.startsWith(QStringLiteral("nc "))) testo_minuscolo_.remove(0, 3);
    visibili_.clear();
    nell_anno_ = 0;
    for (std::size_t i = 0; i < voci_.size(); ++i) {
        // Rows of another year are skipped before counting; with no year given every row counts.
        if (filtro_.anno && chiavi_[i].anno != *filtro_.anno) continue;
        ++nell_anno_;
        if (tenuta(i)) visibili_.push_back(static_cast<int>(i));
    }
    ordina_visibili();
    endResetModel();
}

void ModelloFatture::sort(int colonna, Qt::SortOrder ordine) {
    beginResetModel();
    // Any column index is stored; one with no case in prima compares every pair equal and falls to
    // the number order.
    colonna_ = colonna;
    ordine_ = ordine;
    ordina_visibili();
    endResetModel();
}

std::int64_t ModelloFatture::importo_di(std::size_t i, Colonna colonna) const {
    static constexpr const char* NOMI[] = {"imponibile", "imposta", "totale"};
    // NOMI is indexed from IMPONIBILE, so only IMPONIBILE, IVA and TOTALE are valid here; IVA
    // reads the imposta field.
    const std::int64_t valore = intero_di(voci_[i], NOMI[colonna - IMPONIBILE]);
    // Negated for a credit note, so sums and sorts see its signed value.
    return e_nota(voci_[i]) ? -valore : valore;
}

bool ModelloFatture::prima(int a, int b) const {
    const auto ia = static_cast<std::size_t>(a);
    const auto ib = static_cast<std::size_t>(b);
    const Chiavi& ca = chiavi_[ia];
    const Chiavi& cb = chiavi_[ib];
    // -1 when a comes first in ascending order.
    const auto confronta = [](const auto& x, const auto& y) {
        // A three-way result built only from operator<.
        return x < y ? -1 : (y < x ? 1 : 0);
    };
    int esito = 0;
    switch (colonna_) {
    case DATA:
        esito = confronta(voci_[ia].testo("data"), voci_[ib].testo("data"));
        break;
    case CLIENTE:
        // ordina_visibili makes the client sort keys before any sort by client, so both positions
        // are covered.
        esito = chiavi_cliente_[ia].compare(chiavi_cliente_[ib]);
        break;
    case IMPONIBILE:
    case IVA:
    case TOTALE:
        esito = confronta(importo_di(ia, Colonna(colonna_)), importo_di(ib, Colonna(colonna_)));
        break;
    case STATO:
        esito = confronta(voci_[ia].testo("stato"), voci_[ib].testo("stato"));
        break;
    case EMAIL:
        esito =
            confronta(voci_[ia].testo("ultimo_invio_data"), voci_[ib].testo("ultimo_invio_data"));
        break;
    default:
        break;
    }
    // A difference in the column is flipped for descending order.
    if (esito != 0) return (esito < 0) == (ordine_ == Qt::AscendingOrder);
    // By number, and the newest first when the column's keys are equal.
    const auto na = std::pair(ca.anno, ca.progressivo);
    const auto nb = std::pair(cb.anno, cb.progressivo);
    // Ascending by number uses year then progressive; every other tie, and the number column
    // descending, puts the higher first, e.g. 2026/3, then 2026/1, then 2025/9.
    if (colonna_ == NUMERO && ordine_ == Qt::AscendingOrder) return na < nb;
    return nb < na;
}

void ModelloFatture::ordina_visibili() {
    if (colonna_ == CLIENTE && chiavi_cliente_.size() < voci_.size()) {
        const QCollator collazione = collazione_italiana();
        chiavi_cliente_.reserve(voci_.size());
        for (std::size_t i = chiavi_cliente_.size(); i < voci_.size(); ++i)
            chiavi_cliente_.push_back(collazione.sortKey(da(voci_[i].testo("nome_cliente"))));
    }
    // Two drafts of one year share year and progressive, so prima finds them equal; the stable
    // sort keeps them in their current relative order.
    std::stable_sort(visibili_.begin(), visibili_.end(),
                     [this](int a, int b) { return prima(a, b); });
}

int ModelloFatture::rowCount(const QModelIndex& genitore) const {
    return genitore.isValid() ? 0 : static_cast<int>(visibili_.size());
}

int ModelloFatture::columnCount(const QModelIndex& genitore) const {
    // COLONNE, the last enumerator, is the number of columns.
    return genitore.isValid() ? 0 : COLONNE;
}

QVariant ModelloFatture::data(const QModelIndex& indice, int ruolo) const {
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    // Maps the shown row to its position in voci_; voce uses at(), which throws on a position out
    // of range.
    const std::size_t i = voce(indice.row());
    const Row& r = voci_[i];
    const auto colonna = static_cast<Colonna>(indice.column());
    const bool importo = colonna == IMPONIBILE || colonna == IVA || colonna == TOTALE;
    switch (ruolo) {
    case Qt::DisplayRole:
        switch (colonna) {
        case NUMERO:
            // The "NC " prefix is added only for display; the key and numero_documento keep the
            // bare number.
            return e_nota(r) ? QStringLiteral("NC ") + chiavi_[i].numero : chiavi_[i].numero;
        case DATA:
            return chiavi_[i].giorno;
        case CLIENTE:
            return da(r.testo("nome_cliente"));
        case IMPONIBILE:
        case IVA:
        case TOTALE:
            return testo_importo(importo_di(i, colonna));
        case STATO:
            return da(r.testo("stato"));
        case EMAIL:
            return ultimo_invio(r);
        default:
            return {};
        }
    case Qt::ToolTipRole:
        // A credit note's number tooltip names its origin invoice when one is stored, before any
        // quote number is considered.
        if (colonna == NUMERO && e_nota(r)) {
            const std::string origine = r.testo("numero_origine");
            return origine.empty()
                       ? QStringLiteral("Nota di credito")
                       : QStringLiteral("Nota di credito della fattura N. %1").arg(da(origine));
        }
        if (colonna == NUMERO && !r.testo("numero_preventivo").empty())
            return QStringLiteral("Dal preventivo N. %1").arg(da(r.testo("numero_preventivo")));
        if (colonna == CLIENTE) return da(r.testo("nome_cliente"));
        if (colonna == EMAIL && !r.testo("ultimo_invio_data").empty())
            return QStringLiteral("Ultima copia di cortesia inviata per email: %1")
                .arg(ultimo_invio(r));
        return {};
    case Qt::TextAlignmentRole:
        // The state centred keeps it clear of the total beside it.
        if (colonna == STATO) return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignVCenter | (importo ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
        // The state read at a glance: sent in the accent, rejected in red.
        if (colonna == STATO && r.testo("stato") == INVIATA) return QBrush(QColor(COLOR_ACCENT));
        if ((colonna == STATO && r.testo("stato") == SCARTATA) ||
            (colonna == EMAIL && r["ultimo_invio_riuscito"] == Value(0)))
            return QBrush(QColor(tavolozza::PULSANTE_PERICOLO));
        return {};
    default:
        return {};
    }
}

QVariant ModelloFatture::headerData(int sezione, Qt::Orientation verso, int ruolo) const {
    // Vertical headers get no data, so the view shows its own.
    if (verso != Qt::Horizontal) return {};
    static const QString TITOLI[] = {QStringLiteral("Numero"),  QStringLiteral("Data"),
                                     QStringLiteral("Cliente"), QStringLiteral("Imponibile"),
                                     QStringLiteral("IVA"),     QStringLiteral("Totale"),
                                     QStringLiteral("Stato"),   QStringLiteral("Email")};
    // The bounds check comes before indexing TITOLI.
    if (sezione < 0 || sezione >= COLONNE) return {};
    if (ruolo == Qt::DisplayRole) return TITOLI[sezione];
    // A first click on a number, a date or an amount shows the newest or the largest first.
    if (ruolo == Qt::InitialSortOrderRole)
        return sezione == CLIENTE || sezione == STATO ? Qt::AscendingOrder : Qt::DescendingOrder;
    if (ruolo == Qt::TextAlignmentRole && sezione >= IMPONIBILE && sezione <= TOTALE)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
    return {};
}

const Row& ModelloFatture::riga(int i) const {
    return voci_[voce(i)];
}

std::int64_t ModelloFatture::id(int i) const {
    return intero_di(riga(i), "id");
}

// Searches only the shown rows, so a document hidden by the filter gives -1.
int ModelloFatture::posizione(std::int64_t id) const {
    for (int i = 0; i < rowCount(); ++i)
        if (this->id(i) == id) return i;
    return -1;
}

// Scans every row read, not only those shown, so the year is found even for a document the filter
// hides.
std::optional<int> ModelloFatture::anno_di(std::int64_t id) const {
    for (std::size_t i = 0; i < voci_.size(); ++i)
        if (intero_di(voci_[i], "id") == id) return static_cast<int>(chiavi_[i].anno);
    return std::nullopt;
}

bool ModelloFatture::nota_di_credito(int i) const {
    return e_nota(riga(i));
}

QString ModelloFatture::numero_documento(int i) const {
    // Read from the key, so a draft gives the BOZZA text.
    return chiavi_[voce(i)].numero;
}

QString ModelloFatture::stato_documento(int i) const {
    return da(riga(i).testo("stato"));
}

QString ModelloFatture::giorno(int i) const {
    return chiavi_[voce(i)].giorno;
}

std::int64_t ModelloFatture::importo(int i, Colonna colonna) const {
    return importo_di(voce(i), colonna);
}

std::int64_t ModelloFatture::totale_mostrato() const {
    // Sums signed cents, e.g. an invoice of 10000 and a credit note of 2500 give 7500.
    std::int64_t somma = 0;
    // A draft is not yet a document.
    for (const int v : visibili_)
        if (!voci_[static_cast<std::size_t>(v)]["numero"].e_nullo())
            somma += importo_di(static_cast<std::size_t>(v), TOTALE);
    return somma;
}

void ModelloFatture::imposta_stato(int i, const QString& stato) {
    // Only the row's state changes; the visible list is neither refiltered nor re-sorted until the
    // next filtra or sort.
    voci_[voce(i)].set("stato", Value(stato.toStdString()));
    // Only the state cell is announced as changed.
    const QModelIndex cella = index(i, Colonna::STATO);
    emit dataChanged(cella, cella);
}

} // namespace corvello
