#include "dati/controllo_schema.h"

#include "dati/connessione.h"
#include "dati/database.h"
#include "dati/schema.h"
#include "dati/tabelle_proprie.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <span>

namespace corvello {

namespace {

// The first column of every row of `sql` with `parametro` bound, or nothing when the engine
// refuses it.
std::optional<std::vector<std::string>> colonna(sqlite3* db, const char* sql,
                                                const std::string& parametro = {}) {
    sqlite3_stmt* grezzo = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &grezzo, nullptr) != SQLITE_OK) return std::nullopt;
    Statement st(grezzo);
    if (!parametro.empty())
        sqlite3_bind_text(st.get(), 1, parametro.data(), static_cast<int>(parametro.size()),
                          SQLITE_TRANSIENT);
    std::vector<std::string> valori;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        valori.push_back(testo_colonna(st.get(), 0));
    if (rc != SQLITE_DONE) return std::nullopt;
    return valori;
}

std::string tra_virgolette(const std::string& nome) {
    return "«" + nome + "»";
}

std::string elenco(const std::vector<std::string>& nomi) {
    std::string testo;
    for (const std::string& n : nomi)
        testo += (testo.empty() ? "" : ", ") + n;
    return testo;
}

// An index is harmless when it only orders plain columns of its table.
bool indice_semplice(sqlite3* db, const std::string& nome) {
    const auto parziale =
        colonna(db,
                "SELECT \"partial\" FROM pragma_index_list((SELECT tbl_name FROM sqlite_master "
                "WHERE type = 'index' AND name = ?1)) WHERE name = ?1",
                nome);
    const auto espressioni =
        colonna(db, "SELECT count(*) FROM pragma_index_xinfo(?) WHERE key AND cid = -2", nome);
    return parziale && espressioni && !espressioni->empty() && espressioni->front() == "0" &&
           std::all_of(parziale->begin(), parziale->end(),
                       [](const std::string& p) { return p == "0"; });
}

void controlla_oggetti(sqlite3* db, std::vector<std::string>& problemi) {
    sqlite3_stmt* grezzo = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &grezzo, nullptr) !=
        SQLITE_OK) {
        problemi.push_back("il suo schema non si può leggere (" + std::string(sqlite3_errmsg(db)) +
                           ")");
        return;
    }
    Statement st(grezzo);
    std::set<std::string> nostre;
    for (const auto& t : schema())
        nostre.emplace(nome_tabella(t.tabella));
    for (const auto& t : tabelle_proprie())
        nostre.emplace(t.nome);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const std::string tipo = testo_colonna(st.get(), 0);
        const std::string nome = testo_colonna(st.get(), 1);
        if (tipo == "trigger")
            problemi.push_back("contiene il trigger " + tra_virgolette(nome));
        else if (tipo == "view")
            problemi.push_back("contiene la vista " + tra_virgolette(nome));
        else if (tipo == "table" && !nostre.count(nome) && nome.rfind("sqlite_", 0) != 0)
            problemi.push_back("contiene la tabella estranea " + tra_virgolette(nome));
        else if (tipo == "index" && nome.rfind("sqlite_autoindex_", 0) != 0 &&
                 !indice_semplice(db, nome))
            problemi.push_back("contiene l'indice " + tra_virgolette(nome) +
                               " su espressioni o parziale");
    }
}

// The columns of table `nome` against the program's `attese`; a missing table is added to
// `mancanti` unless it is `facoltativa`.
void controlla_colonne(sqlite3* db, const std::string& nome,
                       std::span<const std::string_view> attese, bool facoltativa, Rigore rigore,
                       std::vector<std::string>& mancanti, std::vector<std::string>& problemi) {
    const auto presenti = colonna(db, "SELECT name FROM pragma_table_info(?)", nome);
    if (!presenti) {
        problemi.push_back("la tabella " + tra_virgolette(nome) + " non si può leggere");
        return;
    }
    if (presenti->empty()) {
        if (!facoltativa) mancanti.push_back(nome);
        return;
    }
    std::vector<std::string> senza, estranee;
    for (const auto c : attese)
        if (std::find(presenti->begin(), presenti->end(), c) == presenti->end())
            senza.emplace_back(c);
    for (const std::string& c : *presenti)
        if (std::find(attese.begin(), attese.end(), c) == attese.end()) estranee.push_back(c);
    if (!senza.empty())
        problemi.push_back("nella tabella " + tra_virgolette(nome) + " mancano le colonne " +
                           elenco(senza));
    if (!estranee.empty() && rigore == Rigore::ripristino)
        problemi.push_back("la tabella " + tra_virgolette(nome) +
                           " ha colonne estranee: " + elenco(estranee));
}

void controlla_tabelle(sqlite3* db, Rigore rigore, std::vector<std::string>& problemi) {
    std::vector<std::string> mancanti;
    for (const auto& definizione : schema())
        controlla_colonne(db, std::string(nome_tabella(definizione.tabella)), definizione.colonne,
                          false, rigore, mancanti, problemi);
    if (!mancanti.empty()) problemi.push_back("mancano le tabelle " + elenco(mancanti));
    // The program's own tables may be missing: an older file gets them at start-up. A file that
    // is to replace the database has them as the program makes them, or not at all.
    if (rigore != Rigore::ripristino) return;
    for (const TabellaPropria& propria : tabelle_proprie())
        controlla_colonne(db, std::string(propria.nome), propria.colonne, true, rigore, mancanti,
                          problemi);
}

} // namespace

std::vector<std::string> problemi_schema(sqlite3* db, Rigore rigore) {
    std::vector<std::string> problemi;
    const auto codifica = colonna(db, "PRAGMA encoding");
    if (!codifica || codifica->empty()) {
        problemi.push_back("non si può leggere (" + std::string(sqlite3_errmsg(db)) + ")");
        return problemi;
    }
    if (rigore == Rigore::ripristino) {
        if (codifica->front() != "UTF-8")
            problemi.push_back("usa la codifica " + codifica->front() + " invece di UTF-8");
        controlla_oggetti(db, problemi);
    }
    controlla_tabelle(db, rigore, problemi);
    return problemi;
}

std::string elenca_problemi(const std::vector<std::string>& problemi) {
    return elenco(problemi);
}

} // namespace corvello
