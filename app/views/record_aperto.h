// A stored record as its form was filled from it: at save time, whether another workstation (or
// another program on the file) changed it meanwhile, and the user's word before overwriting.
#pragma once

#include "dati/database.h"
#include "dati/schema.h"

#include <QString>
#include <QStringList>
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
// The question's answers, in the order of its buttons; the last keeps the form as it is.
enum class SceltaUnione { sovrascrivi, ricarica, annulla };
inline const QStringList SCELTE_MODIFICATO_ALTROVE = {
    QStringLiteral("Sovrascrivi"), QStringLiteral("Ricarica"), QStringLiteral("Annulla")};

// What a save does after comparing with the record as stored now.
struct Unione {
    SceltaUnione scelta = SceltaUnione::sovrascrivi;
    // To write, with another workstation's changes merged in; for `ricarica`, what the form
    // shows now: the other workstation's values where both changed a field, nothing written.
    Row valori;
};

// The write refused because another workstation changed the record after the question.
inline const QString MODIFICATO_ADESSO =
    QStringLiteral("Il record è stato modificato da un'altra postazione proprio ora: nulla è "
                   "stato salvato. Salva di nuovo per vedere se sovrascriverlo.");

class RecordAperto {
public:
    // What a record keeps in another table (a client's fiscal row), as stored now, with every
    // column it may have (null where it has none); nothing when it cannot be read.
    using LetturaCollegata = std::function<std::optional<Row>(std::int64_t id)>;

    // A new record: nothing to compare with.
    RecordAperto() = default;
    // The row of `tabella` keyed `id` as `letta` holds it: a joined read keeps only the table's
    // columns. With `collegata`, the columns it gives are compared too, with `letta`'s. Any table
    // of the description: one of the ten (a register's record, a quote) or the program's own (an
    // invoice).
    RecordAperto(const DescrizioneTabella& tabella, std::int64_t id, const Row& letta,
                 LetturaCollegata collegata = {});
    RecordAperto(Tabella tabella, std::int64_t id, const Row& letta,
                 LetturaCollegata collegata = {})
        : RecordAperto(descrizione(tabella), id, letta, std::move(collegata)) {}

    // Whether the save may go on (`sovrascrivi`): nobody changed the row, or it is gone (the
    // write then says so), or the read failed (the write tells the same failure), or the user
    // chose to overwrite another's change, asked over `padre`; the row as the question found it
    // is then what the write compares with. With `ricarica` the caller shows the record as
    // stored now, read again.
    SceltaUnione puo_salvare(QWidget* padre, Interazione& interazione);
    // The values a form writes (column → value), merged with what another workstation changed
    // since the form was filled: a column only it changed keeps its value, one only this form
    // changed is written; where both changed one column to different values the user is asked
    // over `padre`, each named by `etichetta` with both values (as `leggibile` writes them, when
    // given): "Sovrascrivi" writes this form's, "Ricarica" shows the other's in those fields and
    // writes nothing. The row as found is what the next write compares with.
    Unione unisci(QWidget* padre, Interazione& interazione, const Row& valori,
                  const std::function<QString(std::string_view)>& etichetta,
                  const std::function<QString(std::string_view, const Value&)>& leggibile = {});
    // `scrittura`, after a last comparison in the same transaction; nothing, and nothing
    // written, when another workstation changed the record since `puo_salvare`.
    std::optional<Esito> scrivi(const std::function<Esito()>& scrittura) const;
    // After a save that went through: the row as now stored is what the next save compares with.
    void salvato();

private:
    // The record as stored now, its table's columns and the linked ones.
    struct Stato {
        Row riga;
        Row collegata;
    };
    // The record as stored now when it differs from what the form was filled from; nothing when
    // it is the same, gone or unreadable.
    std::optional<Stato> modificato_altrove() const;
    void prendi(const Stato& stato);

    const DescrizioneTabella* tabella_ = nullptr;
    std::int64_t id_ = 0;
    Row istantanea_;
    LetturaCollegata collegata_;
    // Those linked columns as the form was filled (absent ones are null).
    Row letta_collegata_;
    // The row and linked columns the form's fields were filled with: a field whose value is
    // still that one is a field the user left alone.
    Row riempita_;
    Row riempita_collegata_;
};

} // namespace corvello
