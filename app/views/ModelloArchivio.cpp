/*
 * Holds every quote row read in voci_ and shows a subset of them through visibili_, which lists
 * positions in voci_ in display order. Every view call, such as rowCount, data or riga, goes
 * through that indirection. Filtering and sorting compare per-row keys in chiavi_, which
 * prepara_chiavi builds only for rows not yet covered. Sorting by client uses collation sort keys
 * in chiavi_cliente_, made the first time that order is asked for. imposta resets everything to
 * reading order with no filter, while aggiungi either extends the visible list at its end or
 * rebuilds and re-sorts it, each change wrapped in the model's reset or insert signals.
 */
#include "views/ModelloArchivio.h"

#include "calcolo/utils.h"
#include "parole.h"
#include "testo/formato.h"
#include "views/collazione_italiana.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace corvello {

namespace {

QString da(const std::string& t) {
    return QString::fromStdString(t);
}

// The local day of the creation instant, stored in UTC, as YYYY-MM-DD; a text that is not such
// an instant is shown by its first 10 characters.
QString numero_di(const Row& r) {
    // A quote whose number is not text, one not yet numbered, is shown by its id instead.
    return da(r["numero"].e_testo() ? r.testo("numero") : r.testo("id"));
}

QString data_locale(const std::string& creazione) {
    const auto giorno = giorno_locale_di_utc(creazione);
    if (!giorno) return da(creazione).left(10);
    const QChar zero(u'0');
    // Each part is zero-padded to its width, e.g. year 2026, month 3 and day 7 give 2026-03-07.
    return QStringLiteral("%1-%2-%3")
        .arg(static_cast<int>(giorno->year()), 4, 10, zero)
        .arg(static_cast<unsigned>(giorno->month()), 2, 10, zero)
        .arg(static_cast<unsigned>(giorno->day()), 2, 10, zero);
}

} // namespace

ModelloArchivio::ModelloArchivio(QObject* genitore) : QAbstractListModel(genitore) {}

// Replaces all rows and drops every derived key, the filter and the sort choice, so keys are
// rebuilt from scratch on the next filter or sort; visibili_ becomes 0..n-1, the reading order.
void ModelloArchivio::imposta(Rows righe) {
    beginResetModel();
    voci_ = std::move(righe);
    chiavi_.clear();
    chiavi_cliente_.clear();
    filtro_ = {};
    testo_minuscolo_.clear();
    ordine_ = OrdineArchivio::data;
    crescente_ = false;
    visibili_.resize(voci_.size());
    std::iota(visibili_.begin(), visibili_.end(), 0);
    endResetModel();
}

void ModelloArchivio::aggiungi(Rows righe) {
    // An empty batch changes nothing and emits no signal.
    if (righe.empty()) return;
    const std::size_t primo_nuovo = voci_.size();
    for (Row& r : righe)
        voci_.push_back(std::move(r));
    // A filter set while the list is still being read applies to the rows that follow.
    if (filtro_.attivo() || !ordine_di_lettura()) prepara_chiavi();
    // In any order but reading order the new rows may land anywhere among those shown, so the
    // whole visible list is rebuilt and re-sorted under a reset.
    if (!ordine_di_lettura()) {
        beginResetModel();
        rifai_visibili();
        endResetModel();
        return;
    }
    // In reading order the new rows belong after every shown one, so only those the filter keeps
    // are appended, announced as one inserted range, e.g. 10 shown and 3 kept gives rows 10 to 12.
    std::vector<int> tenute;
    for (std::size_t i = primo_nuovo; i < voci_.size(); ++i)
        if (tenuta(i)) tenute.push_back(static_cast<int>(i));
    // No new row kept: nothing to announce.
    if (tenute.empty()) return;
    const int primo = static_cast<int>(visibili_.size());
    beginInsertRows({}, primo, primo + static_cast<int>(tenute.size()) - 1);
    visibili_.insert(visibili_.end(), tenute.begin(), tenute.end());
    endInsertRows();
}

// The client and description are lowercased once here so the search can ignore case by plain
// substring tests; the creation day is set only when the stored stamp can be read as a local day.
ModelloArchivio::Chiavi ModelloArchivio::chiavi_di(const Row& r) {
    Chiavi c{da(r.testo("nome_cliente")).toLower(),
             numero_di(r),
             da(r.testo("descrizione_lavoro")).toLower(),
             da(r.testo("stato")),
             std::nullopt,
             r.numero("prezzo_finale")};
    if (const auto giorno = giorno_locale_di_utc(r.testo("data_creazione")))
        c.giorno = std::chrono::sys_days(*giorno);
    // "2026/0001": the year and the progressive, compared as numbers.
    if (const qsizetype barra = c.numero.indexOf(u'/'); barra > 0) {
        // A part that is not a plain number reads as 0; a number with no slash, or one starting
        // with it, keeps anno at 0, which the number sort treats as having no number.
        c.anno = c.numero.left(barra).toLongLong();
        c.progressivo = c.numero.mid(barra + 1).toLongLong();
    }
    return c;
}

void ModelloArchivio::prepara_chiavi() {
    // Rows are only ever added after those read: the texts of the new ones are made.
    chiavi_.reserve(voci_.size());
    // Starts at the first row without keys, so chiavi_ stays aligned index for index with voci_
    // and a repeated call covers only rows appended since.
    for (std::size_t i = chiavi_.size(); i < voci_.size(); ++i)
        chiavi_.push_back(chiavi_di(voci_[i]));
}

// With no filter every row passes without touching chiavi_; with one, chiavi_ must already cover
// i.
bool ModelloArchivio::tenuta(std::size_t i) const {
    if (!filtro_.attivo()) return true;
    const Chiavi& c = chiavi_[i];
    if (!filtro_.stato.isEmpty() && c.stato != filtro_.stato) return false;
    // A date bound excludes a row with no readable creation day, which also keeps the dereferences
    // below valid.
    if ((filtro_.dal || filtro_.al) && !c.giorno) return false;
    if (filtro_.dal && *c.giorno < *filtro_.dal) return false;
    if (filtro_.al && *c.giorno > *filtro_.al) return false;
    // testo_minuscolo_ is already lowercase, like the client and description keys, so each test is
    // a plain substring check.
    return testo_minuscolo_.isEmpty() || c.cliente_minuscolo.contains(testo_minuscolo_) ||
           c.numero.contains(testo_minuscolo_) ||
           c.descrizione_minuscola.contains(testo_minuscolo_);
}

// Rescans every row from the first, so the positions come out in reading order before any sort.
void ModelloArchivio::rifai_visibili() {
    visibili_.clear();
    for (std::size_t i = 0; i < voci_.size(); ++i)
        if (tenuta(i)) visibili_.push_back(static_cast<int>(i));
    ordina_visibili();
}

void ModelloArchivio::filtra(const FiltroArchivio& filtro) {
    prepara_chiavi();
    const QString minuscolo = filtro.testo.toLower();
    // A key typed at the end of the search only narrows it: a row whose field contains the
    // longer text contains the shorter one, so only the rows shown are looked at again.
    FiltroArchivio prima = filtro_;
    FiltroArchivio dopo = filtro;
    prima.testo.clear();
    dopo.testo.clear();
    // Narrowing needs state and dates unchanged and the new text containing the old one, e.g.
    // "ros" to "rossi"; a deleted character or any other change to the filter rescans every row.
    const bool restringe = prima == dopo && minuscolo.contains(testo_minuscolo_);
    beginResetModel();
    filtro_ = filtro;
    testo_minuscolo_ = minuscolo;
    if (restringe)
        std::erase_if(visibili_, [this](int v) { return !tenuta(static_cast<std::size_t>(v)); });
    else
        rifai_visibili();
    endResetModel();
}

// Keeps the state and dates of the current filter, so a growing text takes the narrowing path.
void ModelloArchivio::filtra(const QString& testo) {
    FiltroArchivio filtro = filtro_;
    filtro.testo = testo;
    filtra(filtro);
}

void ModelloArchivio::ordina(OrdineArchivio ordine, bool crescente) {
    // Keys are made first because the filter and the comparator read chiavi_ for every row.
    prepara_chiavi();
    beginResetModel();
    ordine_ = ordine;
    crescente_ = crescente;
    rifai_visibili();
    endResetModel();
}

bool ModelloArchivio::prima(int a, int b) const {
    const auto ia = static_cast<std::size_t>(a);
    const auto ib = static_cast<std::size_t>(b);
    const Chiavi& ca = chiavi_[ia];
    const Chiavi& cb = chiavi_[ib];
    // What has no value for the key comes last either way; equal keys keep the reading order,
    // the newest first.
    const auto confronta = [&](auto x, auto y) -> int {
        if (x == y) return 0;
        // With crescente_ false the comparison is flipped so the newest or largest comes first;
        // equal values give 0 and fall to the tie-break at the end.
        return (x < y) == crescente_ ? -1 : 1;
    };
    int esito = 0;
    switch (ordine_) {
    case OrdineArchivio::data:
        // A row with a creation day goes before one without, whichever the direction.
        if (ca.giorno.has_value() != cb.giorno.has_value()) return ca.giorno.has_value();
        // Between rows that both have a day, the stored creation texts decide, compared as
        // strings.
        esito = confronta(voci_[ia].testo("data_creazione"), voci_[ib].testo("data_creazione"));
        break;
    case OrdineArchivio::numero:
        // A row with a positive year goes before one without; then year and progressive decide,
        // e.g. 2025/0012 before 2026/0001 ascending.
        if ((ca.anno > 0) != (cb.anno > 0)) return ca.anno > 0;
        esito = confronta(std::pair(ca.anno, ca.progressivo), std::pair(cb.anno, cb.progressivo));
        break;
    case OrdineArchivio::cliente: {
        // Sort keys compare as the Italian collator would, without collating each pair again.
        const int c = chiavi_cliente_[ia].compare(chiavi_cliente_[ib]);
        esito = c == 0 ? 0 : ((c < 0) == crescente_ ? -1 : 1);
        break;
    }
    case OrdineArchivio::prezzo:
        esito = confronta(ca.prezzo, cb.prezzo);
        break;
    }
    // Ties fall to the position in voci_, lower first; since no two positions are equal, std::sort
    // gets a strict order.
    return esito != 0 ? esito < 0 : a < b;
}

void ModelloArchivio::ordina_visibili() {
    // Reading order is what rifai_visibili already yields, so no sort is run.
    if (ordine_di_lettura()) return;
    // Client sort keys are made only when sorting by client, and only for rows not yet covered.
    if (ordine_ == OrdineArchivio::cliente && chiavi_cliente_.size() < voci_.size()) {
        const QCollator collazione = collazione_italiana();
        chiavi_cliente_.reserve(voci_.size());
        for (std::size_t i = chiavi_cliente_.size(); i < voci_.size(); ++i)
            chiavi_cliente_.push_back(collazione.sortKey(da(voci_[i].testo("nome_cliente"))));
    }
    std::sort(visibili_.begin(), visibili_.end(), [this](int a, int b) { return prima(a, b); });
}

// A list has no children: only the invalid root has rows.
int ModelloArchivio::rowCount(const QModelIndex& genitore) const {
    return genitore.isValid() ? 0 : static_cast<int>(visibili_.size());
}

QVariant ModelloArchivio::data(const QModelIndex& indice, int ruolo) const {
    // A row past the shown count gives an empty value.
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    const int i = indice.row();
    switch (ruolo) {
    case Qt::DisplayRole:
        return intestazione(i);
    case Qt::EditRole:
        return stato(i);
    case Qt::ToolTipRole: // the card cuts the description; the tooltip shows it whole
        return intestazione(i) + QLatin1Char('\n') + da(riga(i).testo("descrizione_lavoro"));
    case Qt::AccessibleTextRole:
        return QStringLiteral("Preventivo %1. Stato: %2. %3. Prezzo %4")
            .arg(intestazione(i), stato(i), da(riga(i).testo("descrizione_lavoro")), prezzo(i));
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Azioni: Modifica, Duplica, Stampa Cliente, Stampa Interna, Email, "
                              "Stato, Elimina. Invio apre Modifica; il tasto menu elenca le "
                              "azioni.");
    default:
        return {};
    }
}

Qt::ItemFlags ModelloArchivio::flags(const QModelIndex& indice) const {
    // Editable: the status box is the card's editor; selectable: the current card stands out.
    return indice.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                            : Qt::NoItemFlags;
}

// Maps a shown position to the row read; i must be below rowCount().
const Row& ModelloArchivio::riga(int i) const {
    return voci_[static_cast<std::size_t>(visibili_[static_cast<std::size_t>(i)])];
}

// Searches only the shown rows, so a quote hidden by the filter gives -1.
int ModelloArchivio::posizione(std::int64_t id) const {
    for (int i = 0; i < rowCount(); ++i)
        if (this->id(i) == id) return i;
    return -1;
}

std::int64_t ModelloArchivio::id(int i) const {
    return static_cast<std::int64_t>(riga(i).numero("id"));
}

QString ModelloArchivio::intestazione(int i) const {
    const Row& r = riga(i);
    return QStringLiteral("N. %1 | %2 | %3")
        .arg(numero(i), data_locale(r.testo("data_creazione")), da(r.testo("nome_cliente")));
}

QString ModelloArchivio::descrizione(int i) const {
    // 80 characters, not 80 UTF-16 units: a character beyond the first plane is not split.
    const QList<uint> caratteri = da(riga(i).testo("descrizione_lavoro")).toUcs4();
    // e.g. a 120-character description keeps 80, a 30-character one keeps all 30.
    const auto n = std::min<qsizetype>(caratteri.size(), 80);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(caratteri.constData()), n) +
           QStringLiteral("...");
}

QString ModelloArchivio::prezzo(int i) const {
    return QStringLiteral("€ ") + da(due_decimali(riga(i).numero("prezzo_finale")));
}

QString ModelloArchivio::numero(int i) const {
    return numero_di(riga(i));
}

QString ModelloArchivio::fattura(int i) const {
    const Row& r = riga(i);
    // A stored invoice number wins; otherwise only an accepted quote gets the bare button text.
    if (r["fattura_numero"].e_testo())
        return QStringLiteral("Fattura %1").arg(da(r.testo("fattura_numero")));
    return stato(i) == parola(ACCETTATO) ? QStringLiteral("Fattura") : QString();
}

QString ModelloArchivio::ultimo_invio(int i) const {
    const Row& r = riga(i);
    // No readable send stamp means never sent, so the text is empty.
    const auto giorno = giorno_locale_di_utc(r.testo("ultimo_invio_data"));
    if (!giorno) return {};
    const QString quando = da(formatta_giorno(*giorno));
    const QString a = da(r.testo("ultimo_invio_destinatario"));
    // Any nonzero success flag counts as sent.
    return r.numero("ultimo_invio_riuscito") != 0
               ? QStringLiteral("Inviato il %1 a %2").arg(quando, a)
               : QStringLiteral("Invio non riuscito il %1 a %2").arg(quando, a);
}

double ModelloArchivio::valore_mostrato() const {
    double somma = 0;
    for (const int v : visibili_) {
        const auto i = static_cast<std::size_t>(v);
        // Uses the price key when the row has keys and reads the row otherwise, because in reading
        // order without a filter appended rows may still lack keys.
        somma += i < chiavi_.size() ? chiavi_[i].prezzo : voci_[i].numero("prezzo_finale");
    }
    return somma;
}

// Searches every row read, shown or not; keys are remade only if the row already has them, and the
// view is told only when the row is shown.
bool ModelloArchivio::sostituisci(std::int64_t id, Row nuova) {
    const auto trovata = std::find_if(voci_.begin(), voci_.end(), [id](const Row& r) {
        return static_cast<std::int64_t>(r.numero("id")) == id;
    });
    if (trovata == voci_.end()) return false;
    *trovata = std::move(nuova);
    if (const auto i = static_cast<std::size_t>(trovata - voci_.begin()); i < chiavi_.size())
        chiavi_[i] = chiavi_di(*trovata);
    if (const int riga = posizione(id); riga >= 0) emit dataChanged(index(riga), index(riga));
    return true;
}

QString ModelloArchivio::stato(int i) const {
    return da(riga(i).testo("stato"));
}

void ModelloArchivio::imposta_stato(int i, const QString& stato) {
    // i is a shown position. The state goes into both the row and its key so a later state filter
    // sees it, but the visible list is not refiltered here.
    const auto v = static_cast<std::size_t>(visibili_[static_cast<std::size_t>(i)]);
    voci_[v].set("stato", Value(stato.toStdString()));
    if (v < chiavi_.size()) chiavi_[v].stato = stato;
    emit dataChanged(index(i), index(i));
}

} // namespace corvello
