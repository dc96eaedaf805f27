#include "dati/backup_server.h"

#include "dati/connessione.h"
#include "dati/schema.h"
#include "dati/schema_server.h"
#include "dati/tabelle_proprie.h"

#include <algorithm>

namespace corvello {

namespace fs = std::filesystem;

namespace {

// A table as both engines know it.
struct TabellaCopiata {
    std::string nome;
    std::string_view create_sql;
    std::span<const std::string_view> colonne;
    // One of the program's own tables: a counter among them is merged, not replaced.
    const TabellaPropria* propria = nullptr;

    bool contatore() const { return propria && !propria->colonna_crescente.empty(); }
};

std::vector<TabellaCopiata> tabelle_copiate() {
    std::vector<TabellaCopiata> tabelle;
    for (const auto& d : schema())
        tabelle.push_back({std::string(nome_tabella(d.tabella)), d.create_sql, d.colonne});
    for (const TabellaPropria& t : tabelle_proprie())
        tabelle.push_back({std::string(t.nome), t.create_sql, t.colonne, &t});
    return tabelle;
}

// Writes `righe` into the table of the file open on `db`.
bool scrivi_righe(sqlite3* db, const TabellaCopiata& t, const Rows& righe, std::string& errore) {
    std::string segnaposti;
    for (std::size_t i = 0; i < t.colonne.size(); ++i)
        segnaposti += i ? ", ?" : "?";
    const std::string sql = "INSERT INTO " + t.nome + " (" + elenco_colonne(t.colonne) +
                            ") VALUES (" + segnaposti + ")";
    sqlite3_stmt* grezzo = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &grezzo, nullptr) != SQLITE_OK) {
        errore = sqlite3_errmsg(db);
        return false;
    }
    const Statement st(grezzo);
    for (const Row& riga : righe) {
        sqlite3_reset(st.get());
        for (std::size_t i = 0; i < t.colonne.size(); ++i)
            lega_valore(st.get(), static_cast<int>(i) + 1, riga[t.colonne[i]]);
        if (sqlite3_step(st.get()) != SQLITE_DONE) {
            errore = sqlite3_errmsg(db);
            return false;
        }
    }
    return true;
}

// The rows of a table of the file open on `db`; nothing when the file lacks the table.
std::optional<Rows> leggi_tabella(sqlite3* db, const TabellaCopiata& t, std::string& errore) {
    if (!tabella_presente(db, "main", t.nome)) return std::nullopt;
    sqlite3_stmt* grezzo = nullptr;
    const std::string sql = "SELECT " + elenco_colonne(t.colonne) + " FROM " + t.nome;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &grezzo, nullptr) != SQLITE_OK) {
        errore = sqlite3_errmsg(db);
        return Rows{};
    }
    const Statement st(grezzo);
    auto nomi = std::make_shared<std::vector<std::string>>(t.colonne.begin(), t.colonne.end());
    Rows righe;
    int passo;
    while ((passo = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::vector<Value> valori;
        for (std::size_t i = 0; i < t.colonne.size(); ++i)
            valori.push_back(valore_colonna(st.get(), static_cast<int>(i)));
        righe.emplace_back(nomi, std::move(valori));
    }
    if (passo != SQLITE_DONE) errore = sqlite3_errmsg(db);
    return righe;
}

// The rows of `righe` into the server's table, many to a statement: a round trip a row would
// make a restore of thousands of quotes slow on a network.
bool inserisci_sul_server(const EsecutoreServer& esegui, const TabellaCopiata& t, const Rows& righe,
                          std::string& errore) {
    const std::size_t per_istruzione = std::max<std::size_t>(1, 20000 / t.colonne.size());
    for (std::size_t inizio = 0; inizio < righe.size(); inizio += per_istruzione) {
        const std::size_t fine = std::min(righe.size(), inizio + per_istruzione);
        std::string sql = "INSERT INTO " + t.nome + " (" + elenco_colonne(t.colonne) + ") VALUES ";
        std::vector<Value> valori;
        for (std::size_t r = inizio; r < fine; ++r) {
            sql += r > inizio ? ", (" : "(";
            for (std::size_t c = 0; c < t.colonne.size(); ++c) {
                sql += c ? ", ?" : "?";
                valori.push_back(righe[r][t.colonne[c]]);
            }
            sql += ")";
        }
        // A counter keeps the higher of the two values: a number given is never given again.
        if (t.contatore()) sql += al_conflitto_del_ripristino(*t.propria, "GREATEST");
        const auto r = esegui(sql, valori, Fetch::nessuno);
        if (!r.ok) {
            errore = t.nome + ": " + r.errore;
            return false;
        }
    }
    return true;
}

} // namespace

bool crea_tabelle_sul_server(const EsecutoreServer& esegui) {
    for (const TabellaCopiata& t : tabelle_copiate())
        if (!esegui(tabella_per_server(t.create_sql), {}, Fetch::nessuno).ok) return false;
    return true;
}

Esito copia_server_in_file(const EsecutoreServer& esegui, const fs::path& destinazione) {
    FileTemporaneo tmp(destinazione);
    if (!tmp.stato().ok) return {false, tmp.stato().errore};
    std::string errore;
    const Connessione db = apri_connessione(tmp.percorso(), SQLITE_OPEN_READWRITE, errore);
    if (!db) return {false, errore};
    // A copy that fails is thrown away whole: its journal needs no file.
    sqlite3_exec(db.get(), "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    if (!esegui_sql(db.get(), "BEGIN", errore)) return {false, errore};
    for (const TabellaCopiata& t : tabelle_copiate()) {
        const auto righe = esegui("SELECT " + elenco_colonne(t.colonne) + " FROM " + t.nome +
                                      " ORDER BY " + std::string(t.colonne.front()),
                                  {}, Fetch::tutti);
        if (!righe.ok) return {false, righe.errore};
        if (!esegui_sql(db.get(), std::string(t.create_sql), errore) ||
            !scrivi_righe(db.get(), t, righe.righe, errore))
            return {false, errore};
        if (t.create_sql.find("AUTOINCREMENT") == std::string_view::npos) continue;
        // The server's counter goes with the rows it numbered, as the file's would.
        const auto contatore = esegui(
            "SELECT COALESCE(pg_sequence_last_value(pg_get_serial_sequence(?, 'id')::regclass), "
            "0) AS ultimo",
            {Value(t.nome)}, Fetch::uno);
        if (!contatore.ok) return {false, contatore.errore};
        // The file's engine counted the rows written with their ids: the higher count stays.
        for (const char* sql :
             {"UPDATE sqlite_sequence SET seq = MAX(seq, ?2) WHERE name = ?1",
              "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 "
              "FROM sqlite_sequence WHERE name = ?1)"}) {
            sqlite3_stmt* grezzo = nullptr;
            sqlite3_prepare_v2(db.get(), sql, -1, &grezzo, nullptr);
            const Statement st(grezzo);
            lega_valore(st.get(), 1, Value(t.nome));
            lega_valore(st.get(), 2, contatore.righe.front()["ultimo"]);
            if (sqlite3_step(st.get()) != SQLITE_DONE) return {false, sqlite3_errmsg(db.get())};
        }
    }
    if (!esegui_sql(db.get(), "COMMIT", errore)) return {false, errore};
    const EsitoScrittura scritto = tmp.conferma();
    if (!scritto.ok) return {false, scritto.errore};
    return {true, destinazione.string()};
}

Esito copia_file_nel_server(const EsecutoreServer& esegui, const fs::path& file) {
    std::string errore;
    const Connessione db = apri_connessione(file, SQLITE_OPEN_READONLY, errore);
    if (!db) return {false, errore};
    for (const TabellaCopiata& t : tabelle_copiate()) {
        const auto righe = leggi_tabella(db.get(), t, errore);
        if (!errore.empty()) return {false, errore};
        // A file from before a table of the program's own leaves the server's rows.
        if (!righe) continue;
        if (!(t.propria && !t.propria->colonna_crescente.empty()) &&
            !esegui("DELETE FROM " + t.nome, {}, Fetch::nessuno).ok)
            return {false, ultimo_errore_database()};
        if (!inserisci_sul_server(esegui, t, *righe, errore)) return {false, errore};
        if (t.colonne.front() != "id") continue;
        // The server's numbering goes on after the highest id, and after the file's counter.
        Value contatore(0);
        sqlite3_stmt* grezzo = nullptr;
        sqlite3_prepare_v2(db.get(), "SELECT seq FROM sqlite_sequence WHERE name = ?", -1, &grezzo,
                           nullptr);
        const Statement st(grezzo);
        if (st) {
            lega_valore(st.get(), 1, Value(t.nome));
            if (sqlite3_step(st.get()) == SQLITE_ROW) contatore = valore_colonna(st.get(), 0);
        }
        const auto numerata =
            esegui("SELECT setval(pg_get_serial_sequence(?1, 'id'), GREATEST(n, 1), n > 0) FROM "
                   "(SELECT GREATEST(COALESCE((SELECT MAX(id) FROM " +
                       t.nome + "), 0), ?2) AS n) AS ultimo",
                   {Value(t.nome), contatore}, Fetch::nessuno);
        if (!numerata.ok) return {false, t.nome + ": " + numerata.errore};
    }
    return {true, {}};
}

} // namespace corvello
