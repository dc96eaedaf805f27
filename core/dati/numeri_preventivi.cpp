#include "dati/numeri_preventivi.h"

#include "calcolo/utils.h"
#include "dati/database.h"
#include "dati/invii_preventivi.h"
#include "testo/formato.h"

#include <algorithm>
#include <map>

namespace corvello {

namespace {

int anno_di(const Value& data_creazione, int anno_senza_data) {
    if (!data_creazione.e_testo()) return anno_senza_data;
    const auto giorno = giorno_locale_di_utc(data_creazione.testo());
    return giorno ? static_cast<int>(giorno->year()) : anno_senza_data;
}

// The number and the year's counter together; inside the caller's transaction.
bool assegna(const Value& id, const Value& data_creazione, std::int64_t anno, std::int64_t numero) {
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

} // namespace

bool numera_preventivi(int anno_senza_data) {
    Transazione insieme;
    if (!_execute_query("DELETE FROM numeri_preventivi WHERE NOT EXISTS (SELECT 1 FROM "
                        "preventivi p WHERE p.id = numeri_preventivi.id_preventivo AND "
                        "p.data_creazione IS NOT DISTINCT FROM numeri_preventivi.data_creazione)")
             .ok ||
        !scarta_invii_orfani())
        return false;
    const auto senza = _execute_query(
        "SELECT p.id, p.data_creazione FROM preventivi p WHERE NOT EXISTS (SELECT 1 FROM "
        "numeri_preventivi n WHERE n.id_preventivo = p.id) "
        "ORDER BY p.data_creazione IS NULL, p.data_creazione, p.id",
        {}, Fetch::tutti);
    if (!senza.ok) return false;
    if (senza.righe.empty()) return insieme.conferma();

    // The last number of each year: the counter, or a number already given above it (a file
    // whose counters were lost).
    const auto dati = _execute_query(
        "SELECT anno, MAX(ultimo) AS ultimo FROM (SELECT anno, ultimo FROM contatori_preventivi "
        "UNION ALL SELECT anno, progressivo FROM numeri_preventivi) AS dati GROUP BY anno",
        {}, Fetch::tutti);
    if (!dati.ok) return false;
    std::map<std::int64_t, std::int64_t> ultimi;
    for (const Row& r : dati.righe)
        if (r["anno"].e_intero() && r["ultimo"].e_intero())
            ultimi[r["anno"].intero()] = r["ultimo"].intero();

    for (const Row& p : senza.righe) {
        const std::int64_t anno = anno_di(p["data_creazione"], anno_senza_data);
        if (!assegna(p["id"], p["data_creazione"], anno, ++ultimi[anno])) return false;
    }
    return insieme.conferma();
}

bool numera_preventivi() {
    return numera_preventivi(anno_corrente());
}

bool numera_preventivo(std::int64_t id, int anno_senza_data) {
    Transazione insieme;
    const auto quello = _execute_query("SELECT data_creazione FROM preventivi WHERE id = ?",
                                       {Value(id)}, Fetch::uno);
    if (!quello.ok || quello.righe.empty()) return false;
    const Value data = quello.righe.front()["data_creazione"];
    const std::int64_t anno = anno_di(data, anno_senza_data);
    const auto ultimo = _execute_query(
        "SELECT MAX(u) AS ultimo FROM (SELECT ultimo AS u FROM contatori_preventivi WHERE anno = "
        "?1 UNION ALL SELECT MAX(progressivo) FROM numeri_preventivi WHERE anno = ?1) AS ultimi",
        {Value(anno)}, Fetch::uno);
    if (!ultimo.ok ||
        !_execute_query("DELETE FROM numeri_preventivi WHERE id_preventivo = ?", {Value(id)}).ok)
        return false;
    const Value u = ultimo.righe.empty() ? Value() : ultimo.righe.front()["ultimo"];
    return assegna(Value(id), data, anno, (u.e_intero() ? u.intero() : 0) + 1) &&
           insieme.conferma();
}

bool numerazione_da_rivedere() {
    const auto r =
        _execute_query("SELECT (SELECT MAX(id) FROM preventivi) IS DISTINCT FROM (SELECT "
                       "MAX(id_preventivo) FROM numeri_preventivi) AS diversi",
                       {}, Fetch::uno);
    return !r.ok || r.righe.empty() || !r.righe.front()["diversi"].e_intero() ||
           r.righe.front()["diversi"].intero() != 0;
}

int anno_corrente() {
    return static_cast<int>(
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(adesso_locale())).year());
}

std::string formatta_numero_preventivo(std::int64_t anno, std::int64_t progressivo) {
    std::string cifre = formatta_intero(progressivo);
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
