// A database value and a row, exactly as the engine stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace corvello {

struct Null {
    friend bool operator==(Null, Null) = default;
};

// Bytes kept exactly as they are (a sent document), never taken for text.
struct Blob {
    std::string byte;
    friend bool operator==(const Blob&, const Blob&) = default;
};

// null, integer, real, text or blob: the engine's five storage classes.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(Null) {}
    Value(int v) : dato_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : dato_(v) {}
    Value(double v) : dato_(v) {}
    Value(std::string v) : dato_(std::move(v)) {}
    Value(std::string_view v) : dato_(std::string(v)) {}
    Value(const char* v) : dato_(std::string(v)) {}
    Value(Blob v) : dato_(std::move(v)) {}

    // Predicates read "è …": e_nullo is "is null".
    bool e_nullo() const { return std::holds_alternative<Null>(dato_); }
    bool e_intero() const { return std::holds_alternative<std::int64_t>(dato_); }
    bool e_reale() const { return std::holds_alternative<double>(dato_); }
    bool e_testo() const { return std::holds_alternative<std::string>(dato_); }
    bool e_blob() const { return std::holds_alternative<Blob>(dato_); }
    bool e_numero() const { return e_intero() || e_reale(); }

    std::int64_t intero() const { return std::get<std::int64_t>(dato_); }
    double reale() const { return std::get<double>(dato_); }
    const std::string& testo() const { return std::get<std::string>(dato_); }
    const Blob& blob() const { return std::get<Blob>(dato_); }

    // The value as a real when it is a number (an integer widens), else nothing.
    std::optional<double> numero() const;

    const std::variant<Null, std::int64_t, double, std::string, Blob>& dato() const {
        return dato_;
    }

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<Null, std::int64_t, double, std::string, Blob> dato_;
};

// One row of a result: column names in the result's order, each with its value. The rows of
// one result share a single list of names, so a read of many rows allocates no name per row.
class Row {
public:
    // A column as iteration shows it: its name and its value.
    using Colonna = std::pair<const std::string&, const Value&>;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::pair<std::string, Value>;
        using difference_type = std::ptrdiff_t;
        using reference = Colonna;
        struct pointer {
            Colonna colonna;
            const Colonna* operator->() const { return &colonna; }
        };

        const_iterator() = default;
        reference operator*() const { return {(*riga_->nomi_)[i_], riga_->valori_[i_]}; }
        pointer operator->() const { return {**this}; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            auto copia = *this;
            ++i_;
            return copia;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.i_ == b.i_;
        }

    private:
        friend class Row;
        const_iterator(const Row* riga, std::size_t i) : riga_(riga), i_(i) {}
        const Row* riga_ = nullptr;
        std::size_t i_ = 0;
    };

    Row() = default;
    Row(std::initializer_list<std::pair<std::string, Value>> colonne);
    // A row of a result: `nomi` is shared by every row of it and holds distinct names, one per
    // value. A row that gets a new column copies the names first.
    Row(std::shared_ptr<std::vector<std::string>> nomi, std::vector<Value> valori);

    // Sets a column, keeping its place when present, appending it otherwise.
    void set(std::string_view nome, Value valore);
    // The column's value, or nullptr when the row has no such column.
    const Value* find(std::string_view nome) const;
    bool has(std::string_view nome) const { return find(nome) != nullptr; }
    // The column's value; null when absent.
    const Value& operator[](std::string_view nome) const;

    // The column as a real: an integer widens, a null or absent column or a text gives `se_manca`.
    double numero(std::string_view nome, double se_manca = 0.0) const;
    // The column as it is shown: null or absent as "", a real in its shortest form.
    std::string testo(std::string_view nome) const;

    bool empty() const { return valori_.empty(); }
    std::size_t size() const { return valori_.size(); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, valori_.size()}; }

    friend bool operator==(const Row& a, const Row& b);

private:
    std::shared_ptr<std::vector<std::string>> nomi_;
    std::vector<Value> valori_;
};

using Rows = std::vector<Row>;

// The first row whose `colonna` holds exactly the text `testo` (names are found this way).
std::optional<Row> prima_riga_con(const std::optional<Rows>& righe, std::string_view colonna,
                                  std::string_view testo);

// The first row whose `id` equals `id` (an integer and a real of the same value are equal), or
// an empty row when there is none or `id` is null: how a quote finds its client.
Row riga_con_id(const Rows& righe, const Value& id);

// For diagnostics: null, 5, 1500.0, "text", blob(1234 byte).
std::ostream& operator<<(std::ostream& out, const Value& valore);

} // namespace corvello
