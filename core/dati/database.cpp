#include "dati/database.h"

#include "calcolo/utils.h"
#include "dati/attesa_del_server.h"
#include "dati/connessione.h"
#include "dati/controllo_valori.h"
#include "dati/creazione_tabelle.h"
#include "dati/database_condiviso.h"
#include "dati/fatture.h"
#include "dati/invii_preventivi.h"
#include "dati/motore_server.h"
#include "dati/numeri_preventivi.h"
#include "dati/schema.h"
#include "dati/valori_salvabili.h"
#include "dati/versioni.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <sqlite3.h>

namespace corvello {

namespace {

// Reads through a memory map instead of copying every page into a fresh cache: each statement
// has a new connection, so a register of thousands of rows would be copied in again each time.
constexpr const char* LETTURA_MAPPATA = "PRAGMA mmap_size = 268435456";

thread_local std::string ultimo_errore;

void stampa_errore(std::string_view messaggio) {
    ultimo_errore = messaggio;
    static std::mutex uscita;
    const std::string riga = "Errore Database: " + std::string(messaggio) + "\n";
    std::lock_guard lock(uscita);
    std::fwrite(riga.data(), 1, riga.size(), stdout);
    std::fflush(stdout);
}

RisultatoQuery fallita(std::string messaggio) {
    stampa_errore(messaggio);
    RisultatoQuery r;
    r.errore = std::move(messaggio);
    return r;
}

// A statement asked for by something the window handled while it waited for the server.
constexpr const char* SERVER_OCCUPATO =
    "il database condiviso sta ancora rispondendo a un'altra operazione: riprova tra poco";

constexpr const char* TESTO_CON_NUL =
    "un testo contiene il carattere nullo (codice 0), che non si può salvare: toglilo e riprova";

Esito esito_di(const RisultatoQuery& r) {
    return {r.ok, r.errore};
}

constexpr const char* RECORD_MANCANTE =
    "Il record non esiste più: è stato eliminato, forse da un'altra finestra o da un altro "
    "programma. Nulla è stato salvato.";

// An update that changed no row did not happen.
Esito esito_aggiornamento(const RisultatoQuery& r) {
    if (r.ok && r.modificate == 0) {
        stampa_errore("no row to update");
        return {false, RECORD_MANCANTE, true};
    }
    return esito_di(r);
}

std::optional<Rows> righe_di(RisultatoQuery r) {
    if (!r.ok) return std::nullopt;
    return std::move(r.righe);
}

std::optional<Row> riga_di(RisultatoQuery r) {
    if (!r.ok || r.righe.empty()) return std::nullopt;
    return std::move(r.righe.front());
}

// An empty number field is no value: stored as null, never as an empty text, which the server's
// number column would refuse.
Row come_si_salva(Tabella tabella, const Row& dati) {
    Row salvata;
    const DescrizioneTabella& t = descrizione(tabella);
    for (const auto& [colonna, valore] : dati) {
        const Colonna* c = t.colonna(colonna);
        salvata.set(colonna, c && vuoto_in_numero(*c, valore) ? Value() : valore);
    }
    return salvata;
}

// Checks that every key of `dati` is a column of the table, so that no text from outside the
// program's fixed names can reach the statement, and that each value can be stored as it is.
std::optional<std::string> dati_non_salvabili(Tabella tabella, const Row& dati) {
    for (const auto& [colonna, valore] : dati)
        if (!colonna_di(tabella, colonna))
            return "no such column: " + colonna + " (" + std::string(nome_tabella(tabella)) + ")";
    for (const auto& [colonna, valore] : dati)
        if (auto motivo = valore_non_salvabile(*descrizione(tabella).colonna(colonna), valore))
            return motivo;
    return std::nullopt;
}

// The new id of a client or vehicle: one more than any id the table has and than any id that
// rows of other tables still point to, so that a new row never inherits a deleted row's links.
// Only the tables the file has take part: an older file may lack one.
std::string espressione_nuovo_id(Tabella tabella) {
    const std::string nome(nome_tabella(tabella));
    std::string espressione =
        "(SELECT COALESCE(MAX(m), 0) + 1 FROM (SELECT MAX(id) AS m FROM " + nome;
    for (const auto& [riferita, colonna] : riferimenti_a(nome)) {
        const std::string t(riferita->nome), c(colonna->nome);
        // The server has every table, its id columns only integers.
        if (sul_server()) {
            espressione += " UNION ALL SELECT MAX(" + c + ") FROM " + t;
            continue;
        }
        const auto esiste =
            _execute_query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                           {Value(t)}, Fetch::uno);
        if (!esiste.ok || esiste.righe.empty()) continue;
        espressione +=
            " UNION ALL SELECT MAX(" + c + ") FROM " + t + " WHERE typeof(" + c + ") = 'integer'";
    }
    return espressione + ") AS ids)";
}

// On the server, the id the file's engine would give a table without AUTOINCREMENT: one more than
// the highest (a deleted last row's id is given again, as on the file).
std::string id_come_sul_file(Tabella tabella, const Row& dati) {
    if (!sul_server() || dati.has("id") || descrizione(tabella).autoincremento()) return {};
    return "(SELECT COALESCE(MAX(id), 0) + 1 FROM " + std::string(nome_tabella(tabella)) + ")";
}

Inserimento inserisci(Tabella tabella, const Row& digitati, std::string_view espressione_id = {}) {
    const Row dati = come_si_salva(tabella, digitati);
    if (auto errore = dati_non_salvabili(tabella, dati))
        return {std::nullopt, fallita(*errore).errore};
    std::string colonne, segnaposto;
    std::vector<Value> valori;
    const std::string id_server = id_come_sul_file(tabella, dati);
    if (espressione_id.empty()) espressione_id = id_server;
    if (!espressione_id.empty()) {
        colonne = "id";
        segnaposto = espressione_id;
    }
    for (const auto& [colonna, valore] : dati) {
        if (!colonne.empty()) {
            colonne += ", ";
            segnaposto += ", ";
        }
        colonne += colonna;
        segnaposto += "?";
        valori.push_back(valore);
    }
    const std::string query = "INSERT INTO " + std::string(nome_tabella(tabella)) + " (" + colonne +
                              ") VALUES (" + segnaposto + ") RETURNING id";
    auto r = _execute_query(query, valori);
    if (!r.ok) return {std::nullopt, r.errore};
    // A trigger or rule of someone else's may drop the row without an error.
    if (!r.ultimo_id) return {std::nullopt, fallita(RIGA_SCARTATA).errore};
    return {r.ultimo_id, {}};
}

} // namespace

namespace {

// The statements of this process take turns. With the engine's rollback journal a thread that
// commits again and again can keep the readers of other threads from ever getting their lock,
// and they would fail after the lock timeout. Other processes still meet the engine's own lock
// and its timeout. Held until the connection is closed.
std::mutex turno;

// The shared read of this thread, while a LetturaCondivisa lives: it holds the turn. Its
// connection is empty when the file could not be opened; each statement then reports why.
struct Condivisa {
    std::unique_lock<std::mutex> in_turno;
    Connessione db;
    // A transaction's statements never land apart from it, on a connection of their own.
    bool scrittura = false;
    // On the server: whether the transaction began.
    bool sul_server = false;
    // Why the transaction did not begin, which each of its statements then reports.
    std::string non_aperta;
};

RisultatoQuery transazione_non_aperta(const Condivisa& c) {
    return fallita(c.non_aperta.empty() ? "la transazione non è stata aperta" : c.non_aperta);
}
thread_local std::optional<Condivisa> condivisa;

// The turn. While a worker holds it on the server (a backup, a count, a send's record) the wait
// goes through the hook for waits, so that the window keeps painting: a worker takes the turn and
// gives it back at once, and this thread tries again.
std::unique_lock<std::mutex> prendi_turno() {
    std::unique_lock in_turno(turno, std::try_to_lock);
    if (in_turno.owns_lock()) return in_turno;
    if (!sul_server()) {
        in_turno.lock();
        return in_turno;
    }
    while (!in_turno.owns_lock()) {
        attendi_server([] { const std::lock_guard libero(turno); });
        in_turno.try_lock();
    }
    return in_turno;
}

Connessione apri_per_leggere(int flag, std::string& errore) {
    Connessione db = apri_connessione(DATABASE_NAME, flag | SQLITE_OPEN_NOMUTEX, errore);
    if (db) sqlite3_exec(db.get(), LETTURA_MAPPATA, nullptr, nullptr, nullptr);
    return db;
}

// One statement on a connection of its own, or on the shared read's; `flag` says whether a
// missing file is created.
RisultatoQuery esegui(std::string_view query, const std::vector<Value>& params, Fetch fetch,
                      int flag) {
    // The server would cut such a text at the NUL and report success; the file would keep what
    // no view can show. Refused on both, whatever the statement.
    for (const Value& v : params)
        if (v.e_testo() && v.testo().find('\0') != std::string::npos) return fallita(TESTO_CON_NUL);
    if (in_attesa_del_server()) return fallita(SERVER_OCCUPATO);
    std::unique_lock<std::mutex> in_turno;
    if (!condivisa) in_turno = prendi_turno();
    if (sul_server()) {
        if (condivisa && condivisa->scrittura && !condivisa->sul_server)
            return transazione_non_aperta(*condivisa);
        RisultatoQuery r = esegui_sul_server(query, params, fetch);
        if (!r.ok) return fallita(std::move(r.errore));
        return r;
    }

    std::string errore;
    Connessione propria;
    sqlite3* db = condivisa ? condivisa->db.get() : nullptr;
    if (!db && condivisa && condivisa->scrittura) return transazione_non_aperta(*condivisa);
    if (!db) {
        propria = apri_per_leggere(flag, errore);
        if (!propria) return fallita(errore);
        db = propria.get();
    }
    RisultatoQuery risultato = esegui_su(db, query, params, fetch);
    if (!risultato.ok) return fallita(std::move(risultato.errore));
    return risultato;
}

} // namespace

namespace {

// The shared connection of this thread, its transaction begun with `inizio`.
void apri_condivisa(const char* inizio, bool scrittura) {
    if (in_attesa_del_server()) {
        // Neither begun nor holding the turn, which the wait's own statement holds: each
        // statement of it then says why.
        stampa_errore(SERVER_OCCUPATO);
        condivisa = Condivisa{{}, {}, scrittura, false, SERVER_OCCUPATO};
        return;
    }
    Condivisa c{prendi_turno(), {}, scrittura, false, {}};
    if (sul_server()) {
        const auto errore = inizia_sul_server(scrittura);
        if (errore) {
            stampa_errore(*errore);
            c.non_aperta = *errore;
        }
        c.sul_server = !errore;
        condivisa = std::move(c);
        return;
    }
    std::string errore;
    c.db = apri_per_leggere(SQLITE_OPEN_READWRITE, errore);
    if (c.db && sqlite3_exec(c.db.get(), inizio, nullptr, nullptr, nullptr) != SQLITE_OK) {
        errore = sqlite3_errmsg(c.db.get());
        stampa_errore(errore);
        c.db.reset();
    }
    if (!c.db) c.non_aperta = errore;
    condivisa = std::move(c);
}

bool chiudi_condivisa(const char* fine) {
    bool ok = false;
    if (condivisa->sul_server) {
        const auto errore = termina_sul_server(std::string_view(fine) == "COMMIT");
        if (errore) stampa_errore(*errore);
        ok = !errore;
    } else if (condivisa->db) {
        sqlite3* db = condivisa->db.get();
        // A full disk or an I/O error makes the engine roll the transaction back itself.
        if (std::string_view(fine) == "ROLLBACK" && sqlite3_get_autocommit(db)) {
            condivisa.reset();
            return true;
        }
        ok = sqlite3_exec(db, fine, nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) stampa_errore(sqlite3_errmsg(db));
    }
    condivisa.reset();
    return ok;
}

} // namespace

LetturaCondivisa::LetturaCondivisa() : esterna_(!condivisa) {
    // Deferred: the read lock is taken by the first statement and kept until the end.
    if (esterna_) apri_condivisa("BEGIN", false);
}

LetturaCondivisa::~LetturaCondivisa() {
    if (esterna_) chiudi_condivisa("COMMIT");
}

Transazione::Transazione() : esterna_(!condivisa) {
    // Immediate: the write lock is taken now, so no other writer slips in between a read and
    // the writes that depend on it.
    if (esterna_) apri_condivisa("BEGIN IMMEDIATE", true);
}

Transazione::~Transazione() {
    if (esterna_ && !chiusa_) chiudi_condivisa("ROLLBACK");
}

bool Transazione::conferma() {
    if (!esterna_) return true;
    if (!chiusa_) {
        chiusa_ = true;
        confermata_ = chiudi_condivisa("COMMIT");
    }
    return confermata_;
}

RisultatoQuery _execute_query(std::string_view query, const std::vector<Value>& params,
                              Fetch fetch) {
    // A missing file is never made here: a database deleted or moved away under the program
    // would otherwise come back empty, and a dangling link would get a target.
    return esegui(query, params, fetch, SQLITE_OPEN_READWRITE);
}

std::string ultimo_errore_database() {
    return ultimo_errore;
}

void segnala_errore_database(std::string_view messaggio) {
    stampa_errore(messaggio);
}

std::optional<Rows> _get_all(Tabella tabella) {
    return righe_di(
        // In id order, which the file gives without being asked and the server only when asked.
        _execute_query("SELECT * FROM " + std::string(nome_tabella(tabella)) + " ORDER BY id", {},
                       Fetch::tutti));
}

Inserimento _add(Tabella tabella, const Row& dati) {
    return inserisci(tabella, dati);
}

Esito _update(Tabella tabella, std::int64_t id, const Row& digitati) {
    const Row dati = come_si_salva(tabella, digitati);
    if (auto errore = dati_non_salvabili(tabella, dati)) return esito_di(fallita(*errore));
    std::string assegnazioni;
    std::vector<Value> valori;
    for (const auto& [colonna, valore] : dati) {
        if (!assegnazioni.empty()) assegnazioni += ", ";
        assegnazioni += colonna + " = ?";
        valori.push_back(valore);
    }
    valori.emplace_back(id);
    return esito_aggiornamento(_execute_query("UPDATE " + std::string(nome_tabella(tabella)) +
                                                  " SET " + assegnazioni + " WHERE id = ?",
                                              valori));
}

Esito _delete(Tabella tabella, std::int64_t id) {
    return esito_di(_execute_query(
        "DELETE FROM " + std::string(nome_tabella(tabella)) + " WHERE id = ?", {Value(id)}));
}

// clang-format off
std::optional<Rows> get_all_veicoli() { return _get_all(Tabella::veicoli); }
Inserimento add_veicolo(const Row& d) { return inserisci(Tabella::veicoli, d, espressione_nuovo_id(Tabella::veicoli)); }
Esito update_veicolo(std::int64_t id, const Row& d) { return _update(Tabella::veicoli, id, d); }
Esito delete_veicolo(std::int64_t id) { return _delete(Tabella::veicoli, id); }

std::optional<Rows> get_all_dipendenti() { return _get_all(Tabella::dipendenti); }
Inserimento add_dipendente(const Row& d) { return _add(Tabella::dipendenti, d); }
Esito update_dipendente(std::int64_t id, const Row& d) { return _update(Tabella::dipendenti, id, d); }
Esito delete_dipendente(std::int64_t id) { return _delete(Tabella::dipendenti, id); }

std::optional<Rows> get_all_costi_strutturali() { return _get_all(Tabella::costi_strutturali); }
Inserimento add_costo_strutturale(const Row& d) { return _add(Tabella::costi_strutturali, d); }
Esito update_costo_strutturale(std::int64_t id, const Row& d) { return _update(Tabella::costi_strutturali, id, d); }
Esito delete_costo_strutturale(std::int64_t id) { return _delete(Tabella::costi_strutturali, id); }

std::optional<Rows> get_all_ricavi_fissi() { return _get_all(Tabella::ricavi_fissi); }
Inserimento add_ricavo_fisso(const Row& d) { return _add(Tabella::ricavi_fissi, d); }
Esito update_ricavo_fisso(std::int64_t id, const Row& d) { return _update(Tabella::ricavi_fissi, id, d); }
Esito delete_ricavo_fisso(std::int64_t id) { return _delete(Tabella::ricavi_fissi, id); }

std::optional<Rows> get_all_clienti() { return _get_all(Tabella::clienti); }
Inserimento add_cliente(const Row& d) { return inserisci(Tabella::clienti, d, espressione_nuovo_id(Tabella::clienti)); }
Esito update_cliente(std::int64_t id, const Row& d) { return _update(Tabella::clienti, id, d); }
Esito delete_cliente(std::int64_t id) {
    Transazione insieme;
    // An invoice is a fiscal document of its client's: the client stays while one names it.
    const auto documenti = _execute_query(
        "SELECT tipo, numero, anno FROM fatture WHERE id_cliente = ? ORDER BY numero IS NULL, anno, numero", {Value(id)},
        Fetch::tutti);
    if (!documenti.ok) return {false, documenti.errore};
    if (!documenti.righe.empty()) {
        std::string elenco;
        for (std::size_t i = 0; i < documenti.righe.size() && i < 5; ++i) {
            const Row& d = documenti.righe[i];
            elenco += (i ? ", " : "") +
                      std::string(d["tipo"] == Value(TIPO_NOTA_DI_CREDITO) ? "nota di credito " : "fattura ") +
                      (d["numero"].e_nullo() ? std::string("in bozza")
                                             : d.testo("numero") + "/" + d.testo("anno"));
        }
        if (documenti.righe.size() > 5) elenco += "…";
        return {false, "Il cliente ha documenti fiscali (" + elenco +
                           "): non si elimina, perché fatture e note di credito restano "
                           "intestate a lui."};
    }
    // Its fiscal data go with it, so that a client given its id later starts without them.
    Esito esito = _delete(Tabella::clienti, id);
    if (!esito.ok) return esito;
    const auto fiscali =
        _execute_query("DELETE FROM dati_fiscali_clienti WHERE id_cliente = ?", {Value(id)});
    if (!fiscali.ok) return {false, fiscali.errore};
    if (!insieme.conferma()) return {false, ultimo_errore_database()};
    return esito;
}

Inserimento add_preventivo(const Row& d) {
    // The quote and its yearly number land together: a quote told saved has its number.
    Transazione insieme;
    Inserimento inserito = _add(Tabella::preventivi, d);
    if (!inserito) return inserito;
    if (const Esito numerato = numera_preventivo(*inserito.id, anno_corrente()); !numerato.ok)
        return {std::nullopt, numerato.testo};
    if (!insieme.conferma()) return {std::nullopt, ultimo_errore_database()};
    return inserito;
}
Esito update_preventivo(std::int64_t id, const Row& d) { return _update(Tabella::preventivi, id, d); }
Esito delete_preventivo(std::int64_t id) {
    // Its number goes with it, and is not given again: the year's counter keeps it.
    Esito esito = _delete(Tabella::preventivi, id);
    if (esito.ok) _execute_query("DELETE FROM numeri_preventivi WHERE id_preventivo = ?", {Value(id)});
    // So do its sends; any left behind are never shown on another quote, being keyed on the
    // creation time too.
    if (esito.ok) _execute_query("DELETE FROM invii_preventivi WHERE id_preventivo = ?", {Value(id)});
    return esito;
}

Inserimento add_giro_fisso(const Row& d) { return _add(Tabella::giri_fissi, d); }
Esito update_giro_fisso(std::int64_t id, const Row& d) { return _update(Tabella::giri_fissi, id, d); }
Esito delete_giro_fisso(std::int64_t id) { return _delete(Tabella::giri_fissi, id); }

Inserimento add_manutenzione(const Row& d) { return _add(Tabella::manutenzioni_reali, d); }
Esito delete_manutenzione(std::int64_t id) { return _delete(Tabella::manutenzioni_reali, id); }

// clang-format on

Esito update_azienda(const Row& dati) {
    const Esito esito = _update(Tabella::azienda_proprietaria, 1, dati);
    if (!esito.record_mancante) return esito;
    // A file that lost its company row gets it back with what the user saved.
    Row con_id{{"id", 1}};
    for (const auto& [colonna, valore] : dati)
        con_id.set(colonna, valore);
    if (!_add(Tabella::azienda_proprietaria, con_id)) return {false, ultimo_errore_database()};
    return {true, {}};
}

Esito update_stato_preventivo(std::int64_t id, std::string_view stato) {
    return esito_aggiornamento(
        _execute_query("UPDATE preventivi SET stato = ? WHERE id = ?", {Value(stato), Value(id)}));
}

std::optional<Rows> get_preventivi_completi() {
    return righe_di(_execute_query("SELECT p.*, c.ragione_sociale AS nome_cliente "
                                   "FROM preventivi p LEFT JOIN clienti c ON p.id_cliente = c.id "
                                   "ORDER BY p.data_creazione DESC NULLS LAST, p.id DESC",
                                   {}, Fetch::tutti));
}

namespace {

std::string elenco_preventivi() {
    return "SELECT p.id, p.data_creazione, p.id_cliente, p.descrizione_lavoro, p.prezzo_finale, "
           "p.stato, c.ragione_sociale AS nome_cliente, " +
           COLONNA_NUMERO + ", " + std::string(COLONNE_ULTIMO_INVIO) + ", " +
           colonna_fattura_preventivo() +
           " FROM preventivi p LEFT JOIN clienti c ON p.id_cliente = c.id " +
           std::string(UNIONE_NUMERO) + unione_ultimo_invio() + unione_fattura_preventivo();
}

} // namespace

std::optional<Rows> get_elenco_preventivi(std::optional<std::int64_t> quanti) {
    // No limit is LIMIT -1 on the file, LIMIT NULL on the server.
    std::vector<Value> limite(1);
    if (quanti || !sul_server()) limite.front() = Value(quanti.value_or(-1));
    return righe_di(_execute_query(elenco_preventivi() +
                                       "ORDER BY p.data_creazione DESC NULLS LAST, p.id DESC "
                                       "LIMIT ?",
                                   limite, Fetch::tutti));
}

std::optional<Rows> get_elenco_preventivi_dopo(const Row& ultimo, std::int64_t quanti) {
    const Value& data = ultimo["data_creazione"];
    Rows pagina;
    // Dated quotes after the last one read, through the index on the creation time.
    if (!data.e_nullo()) {
        auto datati = righe_di(_execute_query(
            elenco_preventivi() +
                "WHERE p.data_creazione IS NOT NULL AND (p.data_creazione, p.id) < (?, ?) "
                "ORDER BY p.data_creazione DESC NULLS LAST, p.id DESC LIMIT ?",
            {data, ultimo["id"], Value(quanti)}, Fetch::tutti));
        if (!datati) return std::nullopt;
        pagina = std::move(*datati);
    }
    if (static_cast<std::int64_t>(pagina.size()) == quanti) return pagina;
    // Then those without a creation time, which the list shows last.
    auto senza_data = righe_di(_execute_query(
        elenco_preventivi() + "WHERE p.data_creazione IS NULL AND p.id < ? "
                              "ORDER BY p.id DESC LIMIT ?",
        {data.e_nullo() ? ultimo["id"] : Value(std::numeric_limits<std::int64_t>::max()),
         Value(quanti - static_cast<std::int64_t>(pagina.size()))},
        Fetch::tutti));
    if (!senza_data) return std::nullopt;
    for (Row& r : *senza_data)
        pagina.push_back(std::move(r));
    return pagina;
}

std::optional<Row> get_voce_elenco_preventivi(std::int64_t id) {
    return riga_di(_execute_query(elenco_preventivi() + "WHERE p.id = ?", {Value(id)}, Fetch::uno));
}

std::optional<std::int64_t> conta_preventivi() {
    const auto riga =
        riga_di(_execute_query("SELECT COUNT(*) AS quanti FROM preventivi", {}, Fetch::uno));
    if (!riga || !(*riga)["quanti"].e_intero()) return std::nullopt;
    return (*riga)["quanti"].intero();
}

std::optional<Row> get_preventivo_completo(std::int64_t id) {
    return riga_di(_execute_query("SELECT p.*, c.ragione_sociale AS nome_cliente, " +
                                      std::string(COLONNA_NUMERO) +
                                      " FROM preventivi p LEFT JOIN clienti c ON p.id_cliente = "
                                      "c.id " +
                                      std::string(UNIONE_NUMERO) + "WHERE p.id = ?",
                                  {Value(id)}, Fetch::uno));
}

std::optional<Rows> get_giri_fissi_completi() {
    return righe_di(_execute_query("SELECT g.*, c.ragione_sociale AS nome_cliente "
                                   "FROM giri_fissi g LEFT JOIN clienti c ON g.id_cliente = c.id "
                                   "ORDER BY g.nome_giro ASC",
                                   {}, Fetch::tutti));
}

std::optional<Rows> get_manutenzioni_veicolo(std::int64_t id_veicolo) {
    // The dates are DD/MM/YYYY texts, whose text order is not the calendar's: the rows come in
    // id order (newest entry first on equal dates) and are sorted on the day each one names.
    auto righe = righe_di(
        _execute_query("SELECT * FROM manutenzioni_reali WHERE id_veicolo = ? ORDER BY id DESC",
                       {Value(id_veicolo)}, Fetch::tutti));
    if (!righe) return righe;
    struct Chiave {
        std::optional<std::chrono::year_month_day> giorno;
        std::string testo;
        std::size_t posizione;
    };
    std::vector<Chiave> chiavi;
    chiavi.reserve(righe->size());
    for (std::size_t i = 0; i < righe->size(); ++i) {
        std::string testo = (*righe)[i].testo("data");
        chiavi.push_back({leggi_data(testo), std::move(testo), i});
    }
    // Newest day first; dates that cannot be read last, in text order.
    std::stable_sort(chiavi.begin(), chiavi.end(), [](const Chiave& a, const Chiave& b) {
        if (a.giorno && b.giorno) return *a.giorno > *b.giorno;
        if (a.giorno || b.giorno) return a.giorno.has_value();
        return a.testo < b.testo;
    });
    Rows ordinate;
    ordinate.reserve(righe->size());
    for (const Chiave& c : chiavi)
        ordinate.push_back(std::move((*righe)[c.posizione]));
    return ordinate;
}

namespace {

LetturaRiga lettura_di(RisultatoQuery r) {
    if (!r.ok) return {false, std::nullopt, std::move(r.errore)};
    if (r.righe.empty()) return {true, std::nullopt, {}};
    return {true, std::move(r.righe.front()), {}};
}

} // namespace

LetturaRiga leggi_impostazioni() {
    return lettura_di(_execute_query("SELECT * FROM impostazioni WHERE id = 1", {}, Fetch::uno));
}

std::optional<Row> get_impostazioni() {
    return leggi_impostazioni().riga;
}

Esito update_impostazioni(std::int64_t giorni_lavorativi_annui, double costo_carburante_l) {
    // The row is created when a file lost it.
    return esito_di(
        _execute_query("INSERT INTO impostazioni (id, giorni_lavorativi_annui, costo_carburante_l) "
                       "VALUES (1, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                       "giorni_lavorativi_annui = excluded.giorni_lavorativi_annui, "
                       "costo_carburante_l = excluded.costo_carburante_l",
                       {Value(giorni_lavorativi_annui), Value(costo_carburante_l)}));
}

LetturaRiga leggi_azienda() {
    return lettura_di(
        _execute_query("SELECT * FROM azienda_proprietaria WHERE id = 1", {}, Fetch::uno));
}

std::optional<Row> get_azienda() {
    return leggi_azienda().riga;
}

void setup_database() {
    // The first connection makes the file; the rest is one transaction, all of it or nothing.
    if (!sul_server())
        esegui(crea_tabella(descrizione(Tabella::veicoli), Motore::file), {}, Fetch::nessuno,
               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Transazione insieme;
    crea_schema(_execute_query, motore_in_uso());

    auto impostazioni = _execute_query("SELECT id FROM impostazioni WHERE id = 1", {}, Fetch::uno);
    if (impostazioni.ok && impostazioni.righe.empty())
        _execute_query("INSERT INTO impostazioni (id, giorni_lavorativi_annui, costo_carburante_l) "
                       "VALUES (?, ?, ?)",
                       {Value(1), Value(240), Value(1.85)});

    auto azienda =
        _execute_query("SELECT id FROM azienda_proprietaria WHERE id = 1", {}, Fetch::uno);
    if (azienda.ok && azienda.righe.empty())
        _execute_query(
            "INSERT INTO azienda_proprietaria (id, ragione_sociale, note_footer) "
            "VALUES (?, ?, ?)",
            {Value(1), Value("La Mia Azienda"), Value("Offerta valida 5 giorni lavorativi")});

    auto costi = _execute_query("SELECT id FROM costi_strutturali LIMIT 1", {}, Fetch::uno);
    if (costi.ok && costi.righe.empty())
        for (auto voce : costi_strutturali_iniziali())
            _execute_query(
                "INSERT INTO costi_strutturali (voce_costo, costo_annuale) VALUES (?, ?)",
                {Value(voce), Value(0.0)});
    insieme.conferma();
}

} // namespace corvello
