/*
 * Implements the lookups and helpers declared with Value and Row. A row holds its values and a
 * list of names, which may be shared with the other rows of the same result, and finds a column by
 * scanning that list in order. set overwrites a value in place, or appends a new one after copying
 * a shared list. operator[] turns an absent column into a null. The free functions search rows by
 * text or by id, and the stream operator writes a value for diagnostics.
 */
#include "dati/valore.h"

#include "testo/formato.h"

#include <ostream>

namespace corvello {

std::optional<double> Value::numero() const {
    if (e_intero()) return static_cast<double>(intero());
    if (e_reale()) return reale();
    return std::nullopt;
}

Row::Row(std::initializer_list<std::pair<std::string, Value>> colonne) {
    for (const auto& [nome, valore] : colonne)
        set(nome, valore);
}

Row::Row(std::shared_ptr<std::vector<std::string>> nomi, std::vector<Value> valori)
    : nomi_(std::move(nomi)), valori_(std::move(valori)) {}

void Row::set(std::string_view nome, Value valore) {
    if (const Value* presente = find(nome)) {
        // find returns a pointer into valori_, so its distance from data() is the column's index.
        valori_[static_cast<std::size_t>(presente - valori_.data())] = std::move(valore);
        return;
    }
    // Names shared with other rows are copied before this row adds one of its own.
    if (!nomi_)
        nomi_ = std::make_shared<std::vector<std::string>>();
    else if (nomi_.use_count() > 1)
        nomi_ = std::make_shared<std::vector<std::string>>(*nomi_);
    nomi_->emplace_back(nome);
    valori_.push_back(std::move(valore));
}

const Value* Row::find(std::string_view nome) const {
    // The bound is the number of values, so a default row, with no values and no list, never
    // dereferences nomi_.
    for (std::size_t i = 0; i < valori_.size(); ++i)
        if ((*nomi_)[i] == nome) return &valori_[i];
    return nullptr;
}

bool operator==(const Row& a, const Row& b) {
    if (a.valori_ != b.valori_) return false;
    // Rows sharing one list, or having no values, need no name comparison; this also covers an
    // empty row whose list is null.
    if (a.nomi_ == b.nomi_ || a.valori_.empty()) return true;
    return *a.nomi_ == *b.nomi_;
}

const Value& Row::operator[](std::string_view nome) const {
    // A static null lets an absent column still be returned by reference.
    static const Value nullo;
    const Value* v = find(nome);
    return v ? *v : nullo;
}

double Row::numero(std::string_view nome, double se_manca) const {
    return (*this)[nome].numero().value_or(se_manca);
}

std::string Row::testo(std::string_view nome) const {
    return testo_valore((*this)[nome]);
}

std::optional<Row> prima_riga_con(const std::optional<Rows>& righe, std::string_view colonna,
                                  std::string_view testo) {
    if (!righe) return std::nullopt;
    for (const Row& r : *righe) {
        const Value& v = r[colonna];
        if (v.e_testo() && v.testo() == testo) return r;
    }
    return std::nullopt;
}

Row riga_con_id(const Rows& righe, const Value& id) {
    if (id.e_nullo()) return {};
    for (const Row& r : righe) {
        const Value& v = r["id"];
        // The condition parses as (v.e_numero() && id.e_numero()) ? … : …. An integer 5 and a real
        // 5.0 compare as 5.0 == 5.0 and match. The text "5" and the integer 5 fall to the variant
        // comparison, which fails.
        if (v.e_numero() && id.e_numero() ? *v.numero() == *id.numero() : v == id) return r;
    }
    return {};
}

std::ostream& operator<<(std::ostream& out, const Value& valore) {
    if (valore.e_nullo()) return out << "null";
    if (valore.e_testo()) return out << '"' << valore.testo() << '"';
    // A blob prints its size only, never its bytes.
    if (valore.e_blob()) return out << "blob(" << valore.blob().byte.size() << " byte)";
    return out << testo_valore(valore);
}

} // namespace corvello
