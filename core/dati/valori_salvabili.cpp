/*
 * Checks a text value before it is stored, in this order: no null character, valid UTF-8, then a
 * length limit that applies only to unique text columns. Values that are not text always pass.
 * Each refusal is an Italian sentence that names the field by its readable name.
 */
#include "dati/valori_salvabili.h"

#include "testo/formato.h"
#include "testo/utf8.h"

#include <algorithm>

namespace corvello {

namespace {

std::string campo(std::string_view colonna) {
    return "Il campo «" + nome_leggibile(colonna) + "»";
}

} // namespace

std::optional<std::size_t> lunghezza_massima(const Colonna& colonna) {
    // The limit applies only when the column is text and its constraint text contains "UNIQUE".
    if (colonna.tipo != TipoColonna::testo ||
        colonna.vincoli.find("UNIQUE") == std::string_view::npos)
        return std::nullopt;
    return LUNGHEZZA_MASSIMA_NOME;
}

std::optional<std::string> valore_non_salvabile(const Colonna& colonna, const Value& valore) {
    if (!valore.e_testo()) return std::nullopt;
    const std::string& t = valore.testo();
    if (t.find('\0') != std::string::npos)
        return campo(colonna.nome) +
               " contiene il carattere nullo (codice 0), che non si può salvare: toglilo e "
               "riprova.";
    if (!utf8_valido(t))
        return campo(colonna.nome) +
               " contiene caratteri non validi (non è testo UTF-8): riscrivilo e riprova.";
    const auto massima = lunghezza_massima(colonna);
    if (!massima) return std::nullopt;
    // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx); this is exact because
    // validity was checked just above. "città" is 6 bytes but counts 5.
    const auto caratteri = static_cast<std::size_t>(
        std::count_if(t.begin(), t.end(), [](char b) { return (b & 0xC0) != 0x80; }));
    if (caratteri <= *massima) return std::nullopt;
    return campo(colonna.nome) + " è troppo lungo: al massimo " +
           formatta_intero(static_cast<std::int64_t>(*massima)) + " caratteri (ne ha " +
           formatta_intero(static_cast<std::int64_t>(caratteri)) + ").";
}

} // namespace corvello
