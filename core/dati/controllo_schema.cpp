/*
 * Examines an open database file against the described tables and returns an EsameSchema of
 * Italian problem sentences. esamina_schema reads the encoding first, which also shows whether the
 * file can be read at all. A restore then demands UTF-8 and collects triggers, views, unknown
 * tables and unusual indexes. Each described table's columns are then compared with the file's,
 * demanding only columns that the recorded version has, and elenca_problemi joins the problems
 * into one sentence.
 */
#include "dati/controllo_schema.h"

#include "dati/connessione.h"
#include "dati/schema.h"
#include "dati/versioni.h"

#include <algorithm>
#include <optional>

namespace corvello {

namespace {

// The first column of every row of `sql` with `parametro` bound, or nothing when the engine
// refuses it.
std::optional<std::vector<std::string>> colonna(sqlite3* db, const char* sql,
                                                const std::string& parametro = {}) {
    sqlite3_stmt* grezzo = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &grezzo, nullptr) != SQLITE_OK) return std::nullopt;
    Statement st(grezzo);
    // An empty parametro leaves the parameter unbound, so it reads as NULL; both ?1 in one
    // statement take this single binding.
    if (!parametro.empty())
        sqlite3_bind_text(st.get(), 1, parametro.data(), static_cast<int>(parametro.size()),
                          SQLITE_TRANSIENT);
    std::vector<std::string> valori;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        valori.push_back(testo_colonna(st.get(), 0));
    // Any end other than SQLITE_DONE, such as a busy lock or a damaged page, discards the rows
    // read so far, so callers never get a partial list.
    if (rc != SQLITE_DONE) return std::nullopt;
    return valori;
}

std::string tra_virgolette(std::string_view nome) {
    return "«" + std::string(nome) + "»";
}

// An index is harmless when it only orders plain columns of its table.
bool indice_semplice(sqlite3* db, const std::string& nome) {
    // The first query finds the index's table through sqlite_master and reads the partial flag
    // from that table's index list; the second counts key columns with cid -2, which the engine
    // uses for expressions.
    const auto parziale =
        colonna(db,
                "SELECT \"partial\" FROM pragma_index_list((SELECT tbl_name FROM sqlite_master "
                "WHERE type = 'index' AND name = ?1)) WHERE name = ?1",
                nome);
    const auto espressioni =
        colonna(db, "SELECT count(*) FROM pragma_index_xinfo(?) WHERE key AND cid = -2", nome);
    // A failed query makes the index not simple; count(*) gives one row, which must be "0", and
    // every partial flag must be "0" too.
    return parziale && espressioni && !espressioni->empty() && espressioni->front() == "0" &&
           std::all_of(parziale->begin(), parziale->end(),
                       [](const std::string& p) { return p == "0"; });
}

bool indice_del_programma(std::string_view nome) {
    const auto nostri = indici();
    // sqlite_autoindex_ names are the ones the engine gives the indexes behind PRIMARY KEY and
    // UNIQUE constraints.
    return nome.starts_with("sqlite_autoindex_") ||
           std::any_of(nostri.begin(), nostri.end(),
                       [&](const Indice& i) { return i.nome == nome; });
}

// Triggers, views, tables the program does not know, and indexes other than its own.
void cerca_oggetti_estranei(sqlite3* db, EsameSchema& esame) {
    sqlite3_stmt* grezzo = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM sqlite_master", -1, &grezzo,
                           nullptr) != SQLITE_OK) {
        esame.problemi.push_back("il suo schema non si può leggere (" +
                                 std::string(sqlite3_errmsg(db)) + ")");
        return;
    }
    Statement st(grezzo);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        std::string tipo = testo_colonna(st.get(), 0);
        std::string nome = testo_colonna(st.get(), 1);
        // Tables named sqlite_ are the engine's own and are kept. An index of the program's own is
        // still foreign when it is partial or on expressions; indice_semplice runs its queries
        // while this statement is still stepping.
        const bool estraneo =
            tipo == "trigger" || tipo == "view" ||
            (tipo == "table" && !descrizione(nome) && !nome.starts_with("sqlite_")) ||
            (tipo == "index" && (!indice_del_programma(nome) || !indice_semplice(db, nome)));
        if (estraneo)
            esame.estranei.push_back(
                {std::move(tipo), std::move(nome), testo_colonna(st.get(), 2)});
    }
}

// The columns of `tabella` against its description; false when the file lacks the table.
bool controlla_colonne(sqlite3* db, const DescrizioneTabella& tabella, Rigore rigore,
                       std::int64_t versione, EsameSchema& esame) {
    const std::string nome(tabella.nome);
    const auto presenti = colonna(db, "SELECT name FROM pragma_table_info(?)", nome);
    if (!presenti) {
        esame.problemi.push_back("la tabella " + tra_virgolette(nome) + " non si può leggere");
        // Reported here and counted as present, so controlla_tabelle does not also name it among
        // the missing tables.
        return true;
    }
    if (presenti->empty()) return false;
    // With versione 2, a column of version 3 is not demanded, while a column of version 1 that the
    // file lacks joins the comma list.
    std::string senza;
    // A column a later version added is made when the file is brought forward.
    for (const Colonna& c : tabella.colonne)
        if (c.dalla_versione <= versione &&
            std::find(presenti->begin(), presenti->end(), c.nome) == presenti->end())
            senza.append(senza.empty() ? "" : ", ").append(c.nome);
    if (!senza.empty())
        esame.problemi.push_back("nella tabella " + tra_virgolette(nome) + " mancano le colonne " +
                                 senza);
    // At start-up, columns beyond the description are ignored; only a restore lists them.
    if (rigore == Rigore::ripristino)
        for (const std::string& c : *presenti)
            if (!tabella.colonna(c)) esame.estranei.push_back({"column", c, nome});
    return true;
}

void controlla_tabelle(sqlite3* db, Rigore rigore, std::int64_t versione, EsameSchema& esame) {
    std::string mancanti;
    for (const DescrizioneTabella& t : tabelle())
        // The program's own tables may be missing: start-up or the restore makes them.
        if (!controlla_colonne(db, t, rigore, versione, esame) && t.gruppo == Gruppo::originale)
            mancanti.append(mancanti.empty() ? "" : ", ").append(t.nome);
    if (!mancanti.empty()) esame.problemi.push_back("mancano le tabelle " + mancanti);
}

} // namespace

std::string Estraneo::descrizione() const {
    if (tipo == "trigger") return "il trigger " + tra_virgolette(nome);
    if (tipo == "view") return "la vista " + tra_virgolette(nome);
    if (tipo == "table") return "la tabella estranea " + tra_virgolette(nome);
    if (tipo == "index") return "l'indice " + tra_virgolette(nome);
    return "la colonna " + tra_virgolette(nome) + " della tabella " + tra_virgolette(tabella);
}

EsameSchema esamina_schema(sqlite3* db, Rigore rigore) {
    EsameSchema esame;
    // A failed or empty encoding read stops the examination at once, with one problem and version
    // 0.
    const auto codifica = colonna(db, "PRAGMA encoding");
    if (!codifica || codifica->empty()) {
        esame.problemi.push_back("non si può leggere (" + std::string(sqlite3_errmsg(db)) + ")");
        return esame;
    }
    if (rigore == Rigore::ripristino) {
        if (codifica->front() != "UTF-8")
            esame.problemi.push_back("usa la codifica " + codifica->front() + " invece di UTF-8");
        cerca_oggetti_estranei(db, esame);
    }
    // Tables are checked with the recorded version, or with 0 when it cannot be read; then only
    // columns present from version 0 are demanded, and the reading's error follows the table
    // problems.
    const LetturaVersione versione = leggi_versione(esecutore_su(db), Motore::file);
    controlla_tabelle(db, rigore, versione.versione.value_or(0), esame);
    if (!versione.versione)
        esame.problemi.push_back(versione.errore);
    else
        esame.problema_versione = versione_non_utilizzabile(*versione.versione);
    esame.versione = versione.versione.value_or(0);
    return esame;
}

// An empty list gives an empty text.
std::string elenca_problemi(const std::vector<std::string>& problemi) {
    std::string testo;
    for (const std::string& p : problemi)
        testo.append(testo.empty() ? "" : ", ").append(p);
    return testo;
}

} // namespace corvello
