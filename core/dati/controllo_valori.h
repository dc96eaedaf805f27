// Values against the description of their column: what a restore accepts, what the start-up
// check reports, and the program's own values read as the code needs them, checked, so that a
// value of the wrong class is a sentence naming table, column and row, never an abort.
#pragma once

#include "dati/motore.h"
#include "dati/schema.h"

#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace corvello {

// Where a value is: "nella tabella «fatture», riga con id 7, colonna «numero»".
std::string posizione_valore(const DescrizioneTabella& tabella, const Value& chiave,
                             std::string_view colonna);

// Why `valore` cannot stand in `colonna` of `tabella` on `motore`, or nothing. The ten tables
// keep on the file what the engine's type affinity kept (a text in a number column); the
// program's own hold only their column's class, a counter a whole number not below zero; no
// text holds a NUL character. An empty text in a number column is not refused: it stands for
// no value (see `vuoto_in_numero`).
std::optional<std::string> valore_non_ammesso(const DescrizioneTabella& tabella,
                                              const Colonna& colonna, const Value& valore,
                                              Motore motore);

// An empty text where a number goes: an older form's empty field, stored as null instead.
bool vuoto_in_numero(const Colonna& colonna, const Value& valore);

// What a pass over every value of a database file found.
struct EsameValori {
    // The values that cannot stay, each with where it is: the first few, and how many in all.
    std::vector<std::string> non_ammessi;
    std::int64_t non_ammessi_totali = 0;
    // Empty texts in number columns, to become null.
    std::int64_t vuoti_in_numeri = 0;
    // Texts that are not UTF-8, to be shown replaced: how many, and where the first few are.
    std::int64_t testi_non_utf8 = 0;
    std::vector<std::string> dove_non_utf8;
};

// Every value of the tables of `db` that `quali` picks, against the description, for `motore`.
EsameValori esamina_valori(sqlite3* db, Motore motore, bool (*quali)(const DescrizioneTabella&));

// The values of a row of one of the program's own tables, read as the code needs them: the
// first value of the wrong class makes the read fail with a sentence naming table, column and
// row (`errore`), and gives 0 or nothing meanwhile.
class LetturaControllata {
public:
    explicit LetturaControllata(std::string_view tabella);

    // `colonna` of the table, found in the row as `nel_risultato` when the read renamed it.
    std::int64_t intero(const Row& riga, std::string_view colonna,
                        std::string_view nel_risultato = {});
    std::optional<std::int64_t> intero_o_nullo(const Row& riga, std::string_view colonna,
                                               std::string_view nel_risultato = {});

    bool ok() const { return !errore_; }
    const std::optional<std::string>& errore() const { return errore_; }

private:
    const DescrizioneTabella& tabella_;
    std::optional<std::string> errore_;
};

} // namespace corvello
