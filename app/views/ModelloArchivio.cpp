#include "views/ModelloArchivio.h"

#include "calcolo/utils.h"
#include "testo/formato.h"

#include <numeric>

namespace corvello {

namespace {

QString da(const std::string& t) {
    return QString::fromStdString(t);
}

// The local day of the creation instant, stored in UTC, as YYYY-MM-DD; a text that is not such
// an instant is shown by its first 10 characters.
QString data_locale(const std::string& creazione) {
    const auto giorno = giorno_locale_di_utc(creazione);
    if (!giorno) return da(creazione).left(10);
    const QChar zero(u'0');
    return QStringLiteral("%1-%2-%3")
        .arg(static_cast<int>(giorno->year()), 4, 10, zero)
        .arg(static_cast<unsigned>(giorno->month()), 2, 10, zero)
        .arg(static_cast<unsigned>(giorno->day()), 2, 10, zero);
}

} // namespace

ModelloArchivio::ModelloArchivio(QObject* genitore) : QAbstractListModel(genitore) {}

void ModelloArchivio::imposta(Rows righe) {
    beginResetModel();
    voci_ = std::move(righe);
    chiavi_.clear();
    filtro_.clear();
    filtro_minuscolo_.clear();
    visibili_.resize(voci_.size());
    std::iota(visibili_.begin(), visibili_.end(), 0);
    endResetModel();
}

void ModelloArchivio::aggiungi(Rows righe) {
    if (righe.empty()) return;
    const std::size_t primo_nuovo = voci_.size();
    for (Row& r : righe)
        voci_.push_back(std::move(r));
    // A search typed while the list is still being read applies to the rows that follow.
    if (!filtro_.isEmpty()) prepara_chiavi();
    std::vector<int> tenute;
    for (std::size_t i = primo_nuovo; i < voci_.size(); ++i)
        if (tenuta(i)) tenute.push_back(static_cast<int>(i));
    if (tenute.empty()) return;
    const int primo = static_cast<int>(visibili_.size());
    beginInsertRows({}, primo, primo + static_cast<int>(tenute.size()) - 1);
    visibili_.insert(visibili_.end(), tenute.begin(), tenute.end());
    endInsertRows();
}

void ModelloArchivio::prepara_chiavi() {
    // Rows are only ever added after those read: the texts of the new ones are made.
    chiavi_.reserve(voci_.size());
    for (std::size_t i = chiavi_.size(); i < voci_.size(); ++i)
        chiavi_.push_back({da(voci_[i].testo("nome_cliente")).toLower(), da(voci_[i].testo("id"))});
}

bool ModelloArchivio::tenuta(std::size_t i) const {
    if (filtro_.isEmpty()) return true;
    const ChiaviFiltro& c = chiavi_[i];
    return c.cliente_minuscolo.contains(filtro_minuscolo_) || c.numero.contains(filtro_);
}

void ModelloArchivio::filtra(const QString& filtro) {
    prepara_chiavi();
    beginResetModel();
    filtro_ = filtro;
    filtro_minuscolo_ = filtro.toLower();
    visibili_.clear();
    for (std::size_t i = 0; i < voci_.size(); ++i)
        if (tenuta(i)) visibili_.push_back(static_cast<int>(i));
    endResetModel();
}

int ModelloArchivio::rowCount(const QModelIndex& genitore) const {
    return genitore.isValid() ? 0 : static_cast<int>(visibili_.size());
}

QVariant ModelloArchivio::data(const QModelIndex& indice, int ruolo) const {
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
        return QStringLiteral("Azioni: Modifica, Stampa Cliente, Stampa Interna, Email, Stato, "
                              "Elimina. Invio apre Modifica; il tasto menu elenca le azioni.");
    default:
        return {};
    }
}

Qt::ItemFlags ModelloArchivio::flags(const QModelIndex& indice) const {
    // Editable: the status box is the card's editor; selectable: the current card stands out.
    return indice.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                            : Qt::NoItemFlags;
}

const Row& ModelloArchivio::riga(int i) const {
    return voci_[static_cast<std::size_t>(visibili_[static_cast<std::size_t>(i)])];
}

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
    return QStringLiteral("#%1 | %2 | %3")
        .arg(da(r.testo("id")), data_locale(r.testo("data_creazione")),
             da(r.testo("nome_cliente")));
}

QString ModelloArchivio::descrizione(int i) const {
    // 80 characters, not 80 UTF-16 units: a character beyond the first plane is not split.
    const QList<uint> caratteri = da(riga(i).testo("descrizione_lavoro")).toUcs4();
    const auto n = std::min<qsizetype>(caratteri.size(), 80);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(caratteri.constData()), n) +
           QStringLiteral("...");
}

QString ModelloArchivio::prezzo(int i) const {
    return QStringLiteral("€ ") + da(due_decimali(riga(i).numero("prezzo_finale")));
}

QString ModelloArchivio::stato(int i) const {
    return da(riga(i).testo("stato"));
}

void ModelloArchivio::imposta_stato(int i, const QString& stato) {
    voci_[static_cast<std::size_t>(visibili_[static_cast<std::size_t>(i)])].set(
        "stato", Value(stato.toStdString()));
    emit dataChanged(index(i), index(i));
}

} // namespace corvello
