#include "dati/confronto_record.h"

#include "dati/schema.h"

#include <cmath>
#include <limits>
#include <string>
#include <variant>

namespace corvello {

namespace {

// An integer and a real are equal only when the real is that very integer: converting the
// integer instead would make distinct large integers equal to one real.
bool intero_uguale_a_reale(std::int64_t intero, double reale) {
    constexpr double LIMITE = 9223372036854775808.0; // 2^63
    if (!std::isfinite(reale) || std::trunc(reale) != reale) return false;
    if (reale < -LIMITE || reale >= LIMITE) return false;
    return static_cast<std::int64_t>(reale) == intero;
}

} // namespace

Row colonne_della_tabella(const DescrizioneTabella& tabella, const Row& letta) {
    Row riga;
    for (const auto& [colonna, valore] : letta)
        if (tabella.colonna(colonna)) riga.set(colonna, valore);
    return riga;
}

bool stesso_valore(const Value& a, const Value& b) {
    if (a.e_intero() && b.e_reale()) return intero_uguale_a_reale(a.intero(), b.reale());
    if (a.e_reale() && b.e_intero()) return intero_uguale_a_reale(b.intero(), a.reale());
    return a == b;
}

LetturaRiga leggi_record(const DescrizioneTabella& tabella, std::int64_t id) {
    // A plain statement with the key bound: the same text for every engine.
    const RisultatoQuery letto =
        _execute_query("SELECT * FROM " + std::string(tabella.nome) + " WHERE " +
                           std::string(tabella.chiave().nome) + " = ?",
                       {Value(id)}, Fetch::uno);
    if (!letto.ok) return {false, std::nullopt, letto.errore};
    if (letto.righe.empty()) return {true, std::nullopt, {}};
    return {true, letto.righe.front(), {}};
}

StatoRecord confronta_record(const DescrizioneTabella& tabella, std::int64_t id,
                             const Row& istantanea) {
    const LetturaRiga ora = leggi_record(tabella, id);
    if (!ora.ok) return StatoRecord::illeggibile;
    if (!ora.riga) return StatoRecord::mancante;
    for (const auto& [colonna, valore] : istantanea) {
        const Value* attuale = ora.riga->find(colonna);
        if (!attuale || !stesso_valore(valore, *attuale)) return StatoRecord::modificato;
    }
    return StatoRecord::invariato;
}

} // namespace corvello
