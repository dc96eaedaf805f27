// A stored record as its form was filled from it: at save time, whether another workstation (or
// another program on the file) changed it meanwhile, and the user's word before overwriting.
#pragma once

#include "dati/database.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace corvello {

class Interazione;

// The question's words: the text starts with TESTO_MODIFICATO_ALTROVE.
inline const QString TITOLO_MODIFICATO_ALTROVE = QStringLiteral("Record modificato");
inline const QString TESTO_MODIFICATO_ALTROVE =
    QStringLiteral("Il record è stato modificato da un'altra postazione");

class RecordAperto {
public:
    // What a record keeps in another table (a client's fiscal row), as stored now, with every
    // column it may have (null where it has none); nothing when it cannot be read.
    using LetturaCollegata = std::function<std::optional<Row>(std::int64_t id)>;

    // A new record: nothing to compare with.
    RecordAperto() = default;
    // Row `id` of `tabella` as `letta` holds it: a joined read keeps only the table's columns.
    // With `collegata`, the columns it gives are compared too, with `letta`'s.
    RecordAperto(Tabella tabella, std::int64_t id, const Row& letta,
                 LetturaCollegata collegata = {});

    // Whether the save may write: nobody changed the row, or it is gone (the write then says
    // so), or the read failed (the write tells the same failure), or the user agreed to
    // overwrite another's change, asked over `padre`.
    bool puo_salvare(QWidget* padre, Interazione& interazione) const;
    // After a save that went through: the row as now stored is what the next save compares with.
    void salvato();

private:
    bool modificato_altrove() const;

    std::optional<Tabella> tabella_;
    std::int64_t id_ = 0;
    Row istantanea_;
    LetturaCollegata collegata_;
    // Those linked columns as the form was filled (absent ones are null).
    Row letta_collegata_;
};

} // namespace corvello
