/*
 * Reads and writes the company's and the clients' fiscal rows, building each write from the
 * schema's table description so that only column names the schema knows reach the SQL text.
 * scrivi_riga is the one writer: assegnazioni checks every key of the given row against the
 * table's non-key columns and collects the column list, the placeholders and the "excluded"
 * updates of an upsert, refusing the whole row at the first unknown name. The client operations
 * open a Transazione, write the client and then its fiscal row, and reach conferma only when both
 * succeeded. The transmission counter is made, read, checked and moved inside one transaction.
 */
#include "dati/dati_fiscali.h"

#include "dati/controllo_valori.h"
#include "dati/database.h"
#include "dati/schema.h"
#include "fiscale/fattura.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace corvello {

namespace {

// The column list and values of `dati`, whose keys must be columns of `tabella` beyond its key:
// only the program's own names reach the SQL text. An empty number is stored as null.
struct Assegnazioni {
    // Comma-separated names in the row's order; segnaposti holds one "?" for each of them and
    // aggiornamenti one "nome = excluded.nome" for each, the SET list of the upsert.
    std::string colonne;
    std::string segnaposti;
    std::string aggiornamenti;
    std::vector<Value> valori;
    // The message for the first rejected key; once set, the other members are partial and must not
    // be used.
    std::optional<std::string> estranea;
};

Assegnazioni assegnazioni(const Row& dati, const DescrizioneTabella& tabella) {
    Assegnazioni a;
    for (const auto& [nome, valore] : dati) {
        const Colonna* colonna = tabella.colonna(nome);
        // The key is refused as well, because scrivi_riga supplies it itself as `id`.
        if (!colonna || colonna->chiave()) {
            a.estranea = "colonna sconosciuta: " + nome;
            return a;
        }
        // For dati {a, b}: colonne "a, b", segnaposti "?, ?", aggiornamenti "a = excluded.a, b =
        // excluded.b".
        const std::string separatore = a.colonne.empty() ? "" : ", ";
        a.colonne += separatore + nome;
        a.segnaposti += separatore + "?";
        a.aggiornamenti += separatore + nome + " = excluded." + nome;
        a.valori.push_back(vuoto_in_numero(*colonna, valore) ? Value() : valore);
    }
    return a;
}

// Inserts or updates the row of `tabella` whose key is `id`.
RisultatoQuery scrivi_riga(std::string_view tabella, std::int64_t id, const Row& dati) {
    // `tabella` must be a table the schema describes: the pointer is not checked.
    const DescrizioneTabella& t = *descrizione(tabella);
    Assegnazioni a = assegnazioni(dati, t);
    if (a.estranea) {
        RisultatoQuery rifiutata;
        rifiutata.errore = *a.estranea;
        return rifiutata;
    }
    const std::string k(t.chiave().nome);
    // For dati_fiscali_clienti, key id_cliente, and dati {x}: "INSERT INTO dati_fiscali_clienti
    // (id_cliente, x) VALUES (?, ?) ON CONFLICT (id_cliente) DO UPDATE SET x = excluded.x".
    std::string sql = "INSERT INTO " + std::string(tabella) + " (" + k;
    if (!a.colonne.empty()) sql += ", " + a.colonne;
    sql += ") VALUES (?";
    if (!a.segnaposti.empty()) sql += ", " + a.segnaposti;
    sql += ") ON CONFLICT (" + k + ") DO ";
    // An empty row gives DO NOTHING: the row is made when missing and left unchanged otherwise.
    sql += a.aggiornamenti.empty() ? "NOTHING" : "UPDATE SET " + a.aggiornamenti;
    // The id comes first, matching the key's placeholder before the others.
    std::vector<Value> valori{Value(id)};
    std::move(a.valori.begin(), a.valori.end(), std::back_inserter(valori));
    return _execute_query(sql, valori);
}

// A client's fiscal columns, or the company's, beyond the key.
std::vector<std::string_view> oltre_la_chiave(std::string_view tabella) {
    std::vector<std::string_view> colonne;
    // In the description's order, which is also the order of the columns
    // get_clienti_con_dati_fiscali selects.
    for (const Colonna& c : descrizione(tabella)->colonne)
        if (!c.chiave()) colonne.push_back(c.nome);
    return colonne;
}

Esito esito_di(const RisultatoQuery& r) {
    return {r.ok, r.errore};
}

// Keeps a failed read (nothing) apart from a read that found no row (an empty Row); only the first
// row is used.
std::optional<Row> riga_o_vuota(const RisultatoQuery& r) {
    if (!r.ok) return std::nullopt;
    return r.righe.empty() ? Row() : r.righe.front();
}

} // namespace

std::vector<std::string_view> colonne_fiscali_cliente() {
    return oltre_la_chiave("dati_fiscali_clienti");
}

std::optional<Row> get_dati_fiscali_azienda() {
    return riga_o_vuota(
        _execute_query("SELECT * FROM dati_fiscali_azienda WHERE id = 1", {}, Fetch::uno));
}

Esito update_dati_fiscali_azienda(const Row& dati) {
    return esito_di(scrivi_riga("dati_fiscali_azienda", 1, dati));
}

std::optional<Row> get_dati_fiscali_cliente(std::int64_t id_cliente) {
    return riga_o_vuota(_execute_query("SELECT * FROM dati_fiscali_clienti WHERE id_cliente = ?",
                                       {Value(id_cliente)}, Fetch::uno));
}

std::optional<Rows> get_clienti_con_dati_fiscali() {
    std::string colonne;
    // Each fiscal column is named as f.<column> after c.*, leaving out f.id_cliente; a client with
    // no fiscal row gets nulls from the LEFT JOIN.
    for (const std::string_view c : colonne_fiscali_cliente())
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
    // A refused client insert goes back as it is, with the engine's reason, before any fiscal
    // write.
    if (!inserito) return inserito;
    // A client id given again after a deletion by another program must not inherit its data.
    const auto scritti =
        fiscali.empty() ? _execute_query("DELETE FROM dati_fiscali_clienti WHERE id_cliente = ?",
                                         {Value(*inserito)})
                        : scrivi_riga("dati_fiscali_clienti", *inserito, fiscali);
    // Returning here, before conferma, leaves the client insert unconfirmed as well.
    if (!scritti.ok) return {std::nullopt, scritti.errore};
    if (!insieme.conferma()) return {std::nullopt, ultimo_errore_database()};
    return inserito;
}

Esito update_cliente_con_dati_fiscali(std::int64_t id, const Row& cliente, const Row& fiscali) {
    Transazione insieme;
    // An empty `cliente` skips the client update and counts as success.
    Esito aggiornato = cliente.empty() ? Esito{} : update_cliente(id, cliente);
    if (!aggiornato.ok) return aggiornato;
    // The fiscal row is written even when `fiscali` is empty, which only makes the row when it is
    // missing.
    const auto scritti = scrivi_riga("dati_fiscali_clienti", id, fiscali);
    if (!scritti.ok) return {false, scritti.errore};
    if (!insieme.conferma()) return {false, ultimo_errore_database()};
    return aggiornato;
}

bool scarta_dati_fiscali_orfani() {
    // Only whether the delete ran is returned, not how many rows it removed.
    return _execute_query(std::string("DELETE FROM dati_fiscali_clienti WHERE ") +
                          DATI_FISCALI_ORFANI)
        .ok;
}

Esito imposta_prossimo_invio(std::int64_t prossimo) {
    Transazione insieme;
    // Makes row 1 when missing, so the read below always has a row to find.
    if (!_execute_query("INSERT INTO dati_fiscali_azienda (id) VALUES (1) ON CONFLICT (id) DO "
                        "NOTHING")
             .ok)
        return {false, ultimo_errore_database()};
    const auto letto = _execute_query(
        "SELECT id, prossimo_invio FROM dati_fiscali_azienda WHERE id = 1", {}, Fetch::uno);
    if (!letto.ok || letto.righe.empty()) return {false, letto.errore};
    LetturaControllata valori("dati_fiscali_azienda");
    // LetturaControllata records a value that is not a whole number instead of returning it; ok()
    // and errore() tell.
    const std::int64_t attuale = valori.intero(letto.righe.front(), "prossimo_invio");
    if (!valori.ok()) return {false, *valori.errore()};
    // Only a smaller number is refused: with the counter at 5, 3 is refused, while 5 and 7 are
    // accepted.
    if (prossimo < attuale)
        return {false, "Il prossimo progressivo d'invio è già " +
                           formatta_progressivo_invio(attuale) +
                           ": non può tornare indietro, perché i numeri prima di questo sono già "
                           "stati dati a file esportati."};
    // The update and the commit share one test: either failing returns the database's last error.
    if (!_execute_query("UPDATE dati_fiscali_azienda SET prossimo_invio = ? WHERE id = 1",
                        {Value(prossimo)})
             .ok ||
        !insieme.conferma())
        return {false, ultimo_errore_database()};
    return {};
}

std::optional<std::int64_t> prendi_progressivo_invio() {
    Transazione insieme;
    if (!_execute_query("INSERT INTO dati_fiscali_azienda (id) VALUES (1) ON CONFLICT (id) DO "
                        "NOTHING")
             .ok)
        return std::nullopt;
    const auto letto = _execute_query(
        "SELECT id, prossimo_invio FROM dati_fiscali_azienda WHERE id = 1", {}, Fetch::uno);
    if (!letto.ok || letto.righe.empty()) return std::nullopt;
    // A number that is not a whole one stops the export, named: 00001 is never given again.
    LetturaControllata valori("dati_fiscali_azienda");
    const std::int64_t prossimo = valori.intero(letto.righe.front(), "prossimo_invio");
    if (!valori.ok()) {
        // The reason is reported here because the caller receives only nothing.
        segnala_errore_database(*valori.errore());
        return std::nullopt;
    }
    // A counter below 1 hands out 1: counter 0 gives 1 and stores 2, counter 7 gives 7 and stores
    // 8.
    const std::int64_t preso = std::max<std::int64_t>(prossimo, 1);
    // The number is returned only when the advanced counter has been committed, so a failed write
    // hands out no number.
    if (!_execute_query("UPDATE dati_fiscali_azienda SET prossimo_invio = ? WHERE id = 1",
                        {Value(preso + 1)})
             .ok ||
        !insieme.conferma())
        return std::nullopt;
    return preso;
}

} // namespace corvello
