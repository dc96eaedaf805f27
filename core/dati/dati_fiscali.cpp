#include "dati/dati_fiscali.h"

#include "dati/database.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace corvello {

namespace {

// The column list and values of `dati`, whose keys must be among `ammesse`: only the program's
// own names reach the SQL text.
struct Assegnazioni {
    std::string colonne;
    std::string segnaposti;
    std::string aggiornamenti;
    std::vector<Value> valori;
    std::optional<std::string> estranea;
};

Assegnazioni assegnazioni(const Row& dati, std::span<const std::string_view> ammesse) {
    Assegnazioni a;
    for (const auto& [nome, valore] : dati) {
        const auto colonna = std::find(ammesse.begin(), ammesse.end(), nome);
        if (colonna == ammesse.end()) {
            a.estranea = "colonna sconosciuta: " + nome;
            return a;
        }
        const std::string separatore = a.colonne.empty() ? "" : ", ";
        a.colonne += separatore + std::string(*colonna);
        a.segnaposti += separatore + "?";
        a.aggiornamenti +=
            separatore + std::string(*colonna) + " = excluded." + std::string(*colonna);
        a.valori.push_back(valore);
    }
    return a;
}

// Inserts or updates the row whose key `chiave` is `id`.
RisultatoQuery scrivi_riga(std::string_view tabella, std::string_view chiave, std::int64_t id,
                           const Row& dati, std::span<const std::string_view> ammesse) {
    Assegnazioni a = assegnazioni(dati, ammesse);
    if (a.estranea) {
        RisultatoQuery rifiutata;
        rifiutata.errore = *a.estranea;
        return rifiutata;
    }
    const std::string k(chiave);
    std::string sql = "INSERT INTO " + std::string(tabella) + " (" + k;
    if (!a.colonne.empty()) sql += ", " + a.colonne;
    sql += ") VALUES (?";
    if (!a.segnaposti.empty()) sql += ", " + a.segnaposti;
    sql += ") ON CONFLICT (" + k + ") DO ";
    sql += a.aggiornamenti.empty() ? "NOTHING" : "UPDATE SET " + a.aggiornamenti;
    a.valori.insert(a.valori.begin(), Value(id));
    return _execute_query(sql, a.valori);
}

std::span<const std::string_view> oltre_la_chiave(std::span<const std::string_view> colonne) {
    return colonne.subspan(1);
}

Esito esito_di(const RisultatoQuery& r) {
    return {r.ok, r.errore};
}

std::optional<Row> riga_o_vuota(const RisultatoQuery& r) {
    if (!r.ok) return std::nullopt;
    return r.righe.empty() ? Row() : r.righe.front();
}

} // namespace

std::optional<Row> get_dati_fiscali_azienda() {
    return riga_o_vuota(
        _execute_query("SELECT * FROM dati_fiscali_azienda WHERE id = 1", {}, Fetch::uno));
}

Esito update_dati_fiscali_azienda(const Row& dati) {
    return esito_di(scrivi_riga("dati_fiscali_azienda", "id", 1, dati,
                                oltre_la_chiave(COLONNE_FISCALI_AZIENDA)));
}

std::optional<Row> get_dati_fiscali_cliente(std::int64_t id_cliente) {
    return riga_o_vuota(_execute_query("SELECT * FROM dati_fiscali_clienti WHERE id_cliente = ?",
                                       {Value(id_cliente)}, Fetch::uno));
}

std::optional<Rows> get_clienti_con_dati_fiscali() {
    std::string colonne;
    for (const std::string_view c : oltre_la_chiave(COLONNE_FISCALI_CLIENTE))
        colonne += ", f." + std::string(c);
    auto letti = _execute_query("SELECT c.*" + colonne +
                                    " FROM clienti c LEFT JOIN dati_fiscali_clienti f ON "
                                    "f.id_cliente = c.id ORDER BY c.id",
                                {}, Fetch::tutti);
    if (!letti.ok) return std::nullopt;
    return std::move(letti.righe);
}

Inserimento add_cliente_con_dati_fiscali(const Row& cliente, const Row& fiscali) {
    Transazione insieme;
    Inserimento inserito = add_cliente(cliente);
    if (!inserito) return inserito;
    // A client id given again after a deletion by another program must not inherit its data.
    const auto scritti =
        fiscali.empty() ? _execute_query("DELETE FROM dati_fiscali_clienti WHERE id_cliente = ?",
                                         {Value(*inserito)})
                        : scrivi_riga("dati_fiscali_clienti", "id_cliente", *inserito, fiscali,
                                      oltre_la_chiave(COLONNE_FISCALI_CLIENTE));
    if (!scritti.ok) return {std::nullopt, scritti.errore};
    if (!insieme.conferma()) return {std::nullopt, ultimo_errore_database()};
    return inserito;
}

Esito update_cliente_con_dati_fiscali(std::int64_t id, const Row& cliente, const Row& fiscali) {
    Transazione insieme;
    Esito aggiornato = cliente.empty() ? Esito{} : update_cliente(id, cliente);
    if (!aggiornato.ok) return aggiornato;
    const auto scritti = scrivi_riga("dati_fiscali_clienti", "id_cliente", id, fiscali,
                                     oltre_la_chiave(COLONNE_FISCALI_CLIENTE));
    if (!scritti.ok) return {false, scritti.errore};
    if (!insieme.conferma()) return {false, ultimo_errore_database()};
    return aggiornato;
}

bool scarta_dati_fiscali_orfani() {
    return _execute_query("DELETE FROM dati_fiscali_clienti WHERE id_cliente NOT IN (SELECT id "
                          "FROM clienti WHERE id IS NOT NULL)")
        .ok;
}

std::optional<std::int64_t> prendi_progressivo_invio() {
    Transazione insieme;
    if (!_execute_query("INSERT INTO dati_fiscali_azienda (id) VALUES (1) ON CONFLICT (id) DO "
                        "NOTHING")
             .ok)
        return std::nullopt;
    const auto letto = _execute_query(
        "SELECT prossimo_invio FROM dati_fiscali_azienda WHERE id = 1", {}, Fetch::uno);
    if (!letto.ok || letto.righe.empty()) return std::nullopt;
    const auto n = letto.righe.front()["prossimo_invio"].numero();
    const std::int64_t preso = n && *n >= 1 ? static_cast<std::int64_t>(*n) : 1;
    if (!_execute_query("UPDATE dati_fiscali_azienda SET prossimo_invio = ? WHERE id = 1",
                        {Value(preso + 1)})
             .ok ||
        !insieme.conferma())
        return std::nullopt;
    return preso;
}

} // namespace corvello
