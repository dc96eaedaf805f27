/*
 * Provides helpers for Value and Row. A Row keeps its columns as name/value pairs in insertion
 * order and searches them one by one. A missing column reads as a shared null Value, which the
 * numeric and text accessors then turn into their fallback or "".
 */
#include "valore.h"

#include "formato.h"

#include <ostream>

namespace corvello {

// Integers are widened to double; text, null and blob give nothing.
std::optional<double> Value::numero() const {
    if (is_int()) return static_cast<double>(as_int());
    if (is_real()) return as_real();
    return std::nullopt;
}

// Replaces the first column with this name or appends a new one, so names stay unique.
void Row::set(std::string_view nome, Value valore) {
    for (auto& [chiave, v] : colonne_) {
        if (chiave == nome) {
            v = std::move(valore);
            return;
        }
    }
    colonne_.emplace_back(std::string(nome), std::move(valore));
}

const Value* Row::find(std::string_view nome) const {
    for (const auto& [chiave, v] : colonne_)
        if (chiave == nome) return &v;
    return nullptr;
}

const Value& Row::operator[](std::string_view nome) const {
    // Static, so the returned reference stays valid after the call.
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
        // Only text values match: an integer 5 never equals "5".
        if (v.is_text() && v.as_text() == testo) return r;
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const Value& valore) {
    // Quotes text and spells out null, unlike testo_valore, which shows null as "".
    if (valore.is_null()) return out << "null";
    if (valore.is_text()) return out << '"' << valore.as_text() << '"';
    return out << testo_valore(valore);
}

} // namespace corvello
