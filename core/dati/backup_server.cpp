#include "dati/backup_server.h"

#include "dati/connessione.h"
#include "dati/creazione_tabelle.h"
#include "dati/schema.h"
#include "dati/unione_contatori.h"
#include "dati/versioni.h"
#include "testo/formato.h"

#include <algorithm>

namespace corvello {

namespace fs = std::filesystem;

namespace {

std::string segnaposti(std::size_t quanti) {
    std::string s;
    for (std::size_t i = 0; i < quanti; ++i)
        s += i ? ", ?" : "?";
    return s;
}

// Writes `righe` into the table of the file open on `db`.
bool scrivi_righe(sqlite3* db, const DescrizioneTabella& t, const Rows& righe,
                  std::string& errore) {
    const std::string sql = "INSERT INTO " + std::string(t.nome) + " (" + elenco_colonne(t) +
                            ") VALUES (" + segnaposti(t.colonne.size()) + ")";
    sqlite3_stmt* grezzo = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &grezzo, nullptr) != SQLITE_OK) {
        errore = sqlite3_errmsg(db);
        return false;
    }
    const Statement st(grezzo);
    for (const Row& riga : righe) {
        sqlite3_reset(st.get());
        for (std::size_t i = 0; i < t.colonne.size(); ++i)
            lega_valore(st.get(), static_cast<int>(i) + 1, riga[t.colonne[i].nome]);
        if (sqlite3_step(st.get()) != SQLITE_DONE) {
            errore = sqlite3_errmsg(db);
            return false;
        }
    }
    return true;
}

// The server's counter of an AUTOINCREMENT table goes with the rows it numbered, as the file's
// would: the file's engine counted the rows written with their ids, and the higher count stays.
Esito copia_contatore_autoincremento(const Esecutore& esegui, sqlite3* db,
                                     const DescrizioneTabella& t) {
    const auto contatore = esegui(
        "SELECT COALESCE(pg_sequence_last_value(pg_get_serial_sequence(?, 'id')::regclass), 0) "
        "AS ultimo",
        {Value(t.nome)}, Fetch::uno);
    if (!contatore.ok) return {false, contatore.errore};
    for (const char* sql :
         {"UPDATE sqlite_sequence SET seq = MAX(seq, ?2) WHERE name = ?1",
          "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 "
          "FROM sqlite_sequence WHERE name = ?1)"}) {
        const auto r =
            esegui_su(db, sql, {Value(t.nome), contatore.righe.front()["ultimo"]}, Fetch::nessuno);
        if (!r.ok) return {false, r.errore};
    }
    return {true, {}};
}

// A number where the file's table has a text column becomes its text, as the file's type
// affinity makes it; the server's column would refuse it.
Rows come_testo_dove_va(const DescrizioneTabella& t, Rows righe) {
    for (Row& r : righe)
        for (const Colonna& c : t.colonne)
            if ((c.tipo == TipoColonna::testo || c.tipo == TipoColonna::istante) &&
                r[c.nome].e_numero())
                r.set(c.nome, Value(testo_valore(r[c.nome])));
    return righe;
}

// The rows of `righe` into the server's table, many to a statement: a round trip a row would
// make a restore of thousands of quotes slow on a network.
bool inserisci_sul_server(const Esecutore& esegui, const DescrizioneTabella& t, const Rows& righe,
                          std::string& errore) {
    const std::size_t per_istruzione = std::max<std::size_t>(1, 20000 / t.colonne.size());
    for (std::size_t inizio = 0; inizio < righe.size(); inizio += per_istruzione) {
        const std::size_t fine = std::min(righe.size(), inizio + per_istruzione);
        std::string sql =
            "INSERT INTO " + std::string(t.nome) + " (" + elenco_colonne(t) + ") VALUES ";
        std::vector<Value> valori;
        for (std::size_t r = inizio; r < fine; ++r) {
            sql += (r > inizio ? ", (" : "(") + segnaposti(t.colonne.size()) + ")";
            for (const Colonna& c : t.colonne)
                valori.push_back(righe[r][c.nome]);
        }
        const auto r = esegui(sql, valori, Fetch::nessuno);
        if (!r.ok) {
            errore = std::string(t.nome) + ": " + r.errore;
            return false;
        }
    }
    return true;
}

// The server's numbering goes on after the highest id, and after the file's counter.
bool numerazione_dopo(const Esecutore& esegui, sqlite3* db, const DescrizioneTabella& t,
                      std::string& errore) {
    const auto seq = esegui_su(db, "SELECT seq FROM sqlite_sequence WHERE name = ?",
                               {Value(t.nome)}, Fetch::uno);
    const Value contatore = seq.ok && !seq.righe.empty() && seq.righe.front()["seq"].e_intero()
                                ? seq.righe.front()["seq"]
                                : Value(0);
    const auto numerata =
        esegui("SELECT setval(pg_get_serial_sequence(?1, 'id'), GREATEST(n, 1), n > 0) FROM "
               "(SELECT GREATEST(COALESCE((SELECT MAX(id) FROM " +
                   std::string(t.nome) + "), 0), ?2) AS n) AS ultimo",
               {Value(t.nome), contatore}, Fetch::nessuno);
    if (!numerata.ok) errore = std::string(t.nome) + ": " + numerata.errore;
    return numerata.ok;
}

} // namespace

Esito copia_server_in_file(const Esecutore& esegui, const FileTemporaneo& tmp) {
    if (!tmp.stato().ok) return {false, tmp.stato().errore};
    std::string errore;
    const Connessione db = apri_connessione(tmp.percorso(), SQLITE_OPEN_READWRITE, errore);
    if (!db) return {false, errore};
    // A copy that fails is thrown away whole: its journal needs no file.
    sqlite3_exec(db.get(), "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    if (!esegui_sql(db.get(), "BEGIN", errore)) return {false, errore};
    if (auto motivo = crea_schema(esecutore_su(db.get()), Motore::file)) return {false, *motivo};
    for (const DescrizioneTabella& t : tabelle()) {
        const auto righe = esegui("SELECT " + elenco_colonne(t) + " FROM " + std::string(t.nome) +
                                      " ORDER BY " + std::string(t.chiave().nome),
                                  {}, Fetch::tutti);
        if (!righe.ok) return {false, righe.errore};
        // The server's state row replaces the one the new file was made with.
        if (!esegui_sql(db.get(), "DELETE FROM " + std::string(t.nome), errore) ||
            !scrivi_righe(db.get(), t, righe.righe, errore))
            return {false, errore};
        if (t.autoincremento())
            if (const Esito copiato = copia_contatore_autoincremento(esegui, db.get(), t);
                !copiato.ok)
                return copiato;
    }
    if (!esegui_sql(db.get(), "COMMIT", errore)) return {false, errore};
    return {true, {}};
}

Esito copia_file_nel_server(const Esecutore& esegui, const FileDaRipristinare& file) {
    std::string errore;
    const Connessione db = apri_connessione(file.percorso(), SQLITE_OPEN_READONLY, errore);
    if (!db) return {false, errore};
    for (const DescrizioneTabella& t : tabelle()) {
        if (!file.sostituisce(t)) continue;
        const std::string nome(t.nome);
        const auto letti =
            esegui_su(db.get(), "SELECT " + elenco_colonne(t) + " FROM " + nome, {}, Fetch::tutti);
        if (!letti.ok) return {false, nome + ": " + letti.errore};
        const Rows righe = come_testo_dove_va(t, letti.righe);
        if (t.contatore()) {
            if (auto motivo = ripristina_contatori(esegui, t, righe)) return {false, *motivo};
        } else {
            const auto svuotata = esegui("DELETE FROM " + nome, {}, Fetch::nessuno);
            if (!svuotata.ok) return {false, nome + ": " + svuotata.errore};
            if (!inserisci_sul_server(esegui, t, righe, errore)) return {false, errore};
        }
        if (t.chiave().nome == "id" && !numerazione_dopo(esegui, db.get(), t, errore))
            return {false, errore};
    }
    return {true, {}};
}

} // namespace corvello
