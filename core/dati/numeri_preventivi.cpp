/*
 * Hands out and reads the quotes' yearly numbers kept in numeri_preventivi, with the last number
 * of each year in contatori_preventivi. Both numbering functions work inside a Transazione and
 * take the larger of a year's counter and its highest stored number as the last one given. They
 * write the number and the counter together through assegna. A number belongs to the quote's id
 * and creation time together, matched with IS NOT DISTINCT FROM so that a null time matches a
 * null.
 */
#include "dati/numeri_preventivi.h"

#include "calcolo/utils.h"
#include "dati/controllo_valori.h"
#include "dati/database.h"
#include "dati/invii_preventivi.h"
#include "testo/formato.h"

#include <algorithm>
#include <map>

namespace corvello {

namespace {

// The year of the local day of a UTC creation text; a value that is not text, or that cannot be
// read as a day, falls back to anno_senza_data.
int anno_di(const Value& data_creazione, int anno_senza_data) {
    if (!data_creazione.e_testo()) return anno_senza_data;
    const auto giorno = giorno_locale_di_utc(data_creazione.testo());
    return giorno ? static_cast<int>(giorno->year()) : anno_senza_data;
}

// The number and the year's counter together; inside the caller's transaction.
bool assegna(const Value& id, const Value& data_creazione, std::int64_t anno, std::int64_t numero) {
    // The counter only moves up: ON CONFLICT keeps the greater of the stored and the new value, so
    // writing a lower number never lowers it.
    return _execute_query("INSERT INTO numeri_preventivi (id_preventivo, anno, progressivo, "
                          "data_creazione) VALUES (?, ?, ?, ?)",
                          {id, Value(anno), Value(numero), data_creazione})
               .ok &&
           _execute_query(
               "INSERT INTO contatori_preventivi (anno, ultimo) VALUES (?, ?) "
               "ON CONFLICT (anno) DO UPDATE SET ultimo = "
               "CASE WHEN excluded.ultimo > contatori_preventivi.ultimo THEN excluded.ultimo "
               "ELSE contatori_preventivi.ultimo END",
               {Value(anno), Value(numero)})
               .ok;
}

// Commits; when the commit fails, the engine's last error becomes the reason.
Esito confermata(Transazione& insieme) {
    if (insieme.conferma()) return {};
    return {false, ultimo_errore_database()};
}

} // namespace

Esito numera_preventivi(int anno_senza_data) {
    Transazione insieme;
    // First drops numbers whose quote is gone or whose creation time differs, then the orphan
    // sends, so a reused id is left without a number and gets a new one below.
    if (!_execute_query("DELETE FROM numeri_preventivi WHERE NOT EXISTS (SELECT 1 FROM "
                        "preventivi p WHERE p.id = numeri_preventivi.id_preventivo AND "
                        "p.data_creazione IS NOT DISTINCT FROM numeri_preventivi.data_creazione)")
             .ok ||
        !scarta_invii_orfani())
        return {false, ultimo_errore_database()};
    // Quotes with no number under their id, oldest creation first, those without a creation time
    // last, ties broken by id: the order in which numbers are handed out.
    const auto senza = _execute_query(
        "SELECT p.id, p.data_creazione FROM preventivi p WHERE NOT EXISTS (SELECT 1 FROM "
        "numeri_preventivi n WHERE n.id_preventivo = p.id) "
        "ORDER BY p.data_creazione IS NULL, p.data_creazione, p.id",
        {}, Fetch::tutti);
    if (!senza.ok) return {false, senza.errore};
    if (senza.righe.empty()) return confermata(insieme);

    // The last number of each year: the counter, or a number already given above it (a file
    // whose counters were lost). Read apart and checked: in the engine's order a text would
    // outrank every number.
    std::map<std::int64_t, std::int64_t> ultimi;
    for (const auto& [tabella, sql] :
         {std::pair{"contatori_preventivi", "SELECT anno, ultimo FROM contatori_preventivi"},
          std::pair{"numeri_preventivi", "SELECT anno, MAX(progressivo) AS progressivo FROM "
                                         "numeri_preventivi GROUP BY anno"}}) {
        const auto letti = _execute_query(sql, {}, Fetch::tutti);
        if (!letti.ok) return {false, letti.errore};
        // Each value must be a whole number; the first one that is not stops the whole run, with
        // its table named in the reason.
        LetturaControllata valori(tabella);
        const std::string colonna =
            tabella == std::string_view("numeri_preventivi") ? "progressivo" : "ultimo";
        for (const Row& r : letti.righe) {
            const std::int64_t anno = valori.intero(r, "anno");
            const std::int64_t ultimo = valori.intero(r, colonna);
            if (!valori.ok()) return {false, *valori.errore()};
            // Example: a counter of 5 for 2026 and a stored 2026/0007 give 7; a year absent from
            // both tables starts at 0 through operator[].
            ultimi[anno] = std::max(ultimi[anno], ultimo);
        }
    }
    for (const Row& p : senza.righe) {
        const std::int64_t anno = anno_di(p["data_creazione"], anno_senza_data);
        // The pre-increment both hands out and advances the number: three 2026 quotes after a last
        // of 7 get 8, 9 and 10; a year with nothing before gets 1.
        if (!assegna(p["id"], p["data_creazione"], anno, ++ultimi[anno]))
            return {false, ultimo_errore_database()};
    }
    return confermata(insieme);
}

Esito numera_preventivi() {
    return numera_preventivi(anno_corrente());
}

Esito numera_preventivo(std::int64_t id, int anno_senza_data) {
    Transazione insieme;
    const auto quello = _execute_query("SELECT data_creazione FROM preventivi WHERE id = ?",
                                       {Value(id)}, Fetch::uno);
    if (!quello.ok) return {false, quello.errore};
    if (quello.righe.empty()) return {false, "Il preventivo non c'è più."};
    const Value data = quello.righe.front()["data_creazione"];
    const std::int64_t anno = anno_di(data, anno_senza_data);
    // ?1 uses the single parameter in both subqueries; each one gives null when the year has no
    // row.
    const auto ultimo = _execute_query(
        "SELECT (SELECT ultimo FROM contatori_preventivi WHERE anno = ?1) AS ultimo, (SELECT "
        "MAX(progressivo) FROM numeri_preventivi WHERE anno = ?1) AS progressivo",
        {Value(anno)}, Fetch::uno);
    if (!ultimo.ok) return {false, ultimo.errore};
    LetturaControllata contatore("contatori_preventivi"), numeri("numeri_preventivi");
    Row u = ultimo.righe.front();
    u.set("anno", Value(anno));
    // A null counts as 0, so the year's first quote gets 1; a value that is not a whole number is
    // caught by the check below, after both columns were read.
    const std::int64_t dato = std::max(contatore.intero_o_nullo(u, "ultimo").value_or(0),
                                       numeri.intero_o_nullo(u, "progressivo").value_or(0));
    for (const LetturaControllata* l : {&contatore, &numeri})
        if (!l->ok()) return {false, *l->errore()};
    // Whatever number the quote held is dropped first, so it ends with exactly one row.
    if (!_execute_query("DELETE FROM numeri_preventivi WHERE id_preventivo = ?", {Value(id)}).ok ||
        !assegna(Value(id), data, anno, dato + 1))
        return {false, ultimo_errore_database()};
    return confermata(insieme);
}

bool numerazione_da_rivedere() {
    const auto r = _execute_query(std::string("SELECT ") + NUMERAZIONE_DA_RIVEDERE + " AS diversi",
                                  {}, Fetch::uno);
    // A failed or empty read answers yes, so an error never hides quotes that may lack their
    // number.
    return !r.ok || r.righe.empty() || r.righe.front()["diversi"] != Value(0);
}

bool preventivi_senza_numero() {
    const auto r = _execute_query(
        "SELECT EXISTS (SELECT 1 FROM preventivi p WHERE NOT EXISTS (SELECT 1 FROM "
        "numeri_preventivi n WHERE n.id_preventivo = p.id AND n.data_creazione IS NOT DISTINCT "
        "FROM p.data_creazione)) AS mancano",
        {}, Fetch::uno);
    return !r.ok || r.righe.empty() || r.righe.front()["mancano"] != Value(0);
}

int anno_corrente() {
    return static_cast<int>(
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(adesso_locale())).year());
}

std::string formatta_numero_preventivo(std::int64_t anno, std::int64_t progressivo) {
    std::string cifre = formatta_intero(progressivo);
    // Pads to four digits: 7 in 2026 gives "2026/0007", while 12345 keeps all five digits.
    if (cifre.size() < 4) cifre.insert(0, 4 - cifre.size(), '0');
    return formatta_intero(anno) + "/" + cifre;
}

std::string numero_per_file(std::string numero) {
    std::replace(numero.begin(), numero.end(), '/', '-');
    return numero;
}

std::string numero_preventivo(const Row& preventivo) {
    if (preventivo.has("numero") && preventivo["numero"].e_testo() &&
        !preventivo["numero"].testo().empty())
        return preventivo["numero"].testo();
    // The stored number is looked up only when the row carries both id and creation time;
    // otherwise, or when nothing is stored, the id's text is returned.
    if (preventivo.has("id") && preventivo.has("data_creazione")) {
        const auto letto = _execute_query(
            "SELECT anno, progressivo FROM numeri_preventivi WHERE id_preventivo = ? AND "
            "data_creazione IS NOT DISTINCT FROM ?",
            {preventivo["id"], preventivo["data_creazione"]}, Fetch::uno);
        if (letto.ok && !letto.righe.empty() && letto.righe.front()["anno"].e_intero() &&
            letto.righe.front()["progressivo"].e_intero())
            return formatta_numero_preventivo(letto.righe.front()["anno"].intero(),
                                              letto.righe.front()["progressivo"].intero());
    }
    return preventivo.testo("id");
}

} // namespace corvello
