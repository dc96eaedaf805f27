// The fields of a record form and the rules that turn what the user typed into the values
// mapping handed to the caller. No widgets here: the form reads its entries through a function.
#pragma once

#include "dati/valore.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvello {

enum class TipoCampo { text, numeric, combo };

// One field of a form: key, label, kind and the options of a combo.
struct FieldSpec {
    std::string chiave;
    QString etichetta;
    TipoCampo tipo = TipoCampo::text;
    QStringList opzioni;
    // An empty text is allowed (the electronic invoice's fields of a client never invoiced).
    bool facoltativo = false;
    // The characters the field takes; none means no limit of its own.
    int lunghezza_massima = 0;
};

inline constexpr std::string_view CAMPO_ACQUISIZIONE = "tipo_acquisizione";

// The rows shown only for an owned vehicle, and the one shown only for any other acquisition.
bool campo_di_proprieta(std::string_view chiave);
inline constexpr std::string_view CAMPO_CANONE = "costo_mensile_canone";

// What an entry starts with for a record's value: a text as it is, an integer without
// decimals, a real in its shortest form with at least one decimal, a null as "".
QString testo_iniziale(const Value& valore);

// The text a combo starts with: the record's value as it is, whether or not the box offers it
// (a null shows no entry); nothing when the record has no such key, so that a new record's box
// keeps its first option.
std::optional<QString> scelta_iniziale(const Row& record, const FieldSpec& campo);

// A DD/MM/YYYY date, or the empty text.
bool validate_date(const QString& testo);

// A box that stops the save. Its name is its own in the whole program: the mail message of
// core is `Messaggio`, and two classes of one name would share their inline members (the
// linker keeps one destructor for both).
struct AvvisoModulo {
    enum class Tipo { errore, avviso };
    Tipo tipo = Tipo::errore;
    QString titolo;
    QString testo;
};

// The values mapping, one entry per field in field order, or the first problem found.
// `testo_di` gives a field's current text; `acquisizione` is the text of the acquisition box
// when the form has one; `testo_mostrato`, when given, the text a field was filled with, which
// reads back as the stored number it showed. Numbers are read as Italians type them
// (numero_digitato.h); a number that could be read two ways stops the save.
std::variant<Row, AvvisoModulo>
raccogli_valori(const std::vector<FieldSpec>& campi,
                const std::function<QString(const FieldSpec&)>& testo_di,
                const std::optional<QString>& acquisizione,
                const std::function<QString(const FieldSpec&)>& testo_mostrato = {});

} // namespace corvello
