// The data store: one SQLite file in the working directory, one connection per statement.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvello {

inline constexpr const char* DATABASE_NAME = "trasporti_be.db";

// The program's ten tables. Table names reach SQL text only through this enumeration.
enum class Tabella {
    veicoli,
    dipendenti,
    manutenzioni_reali,
    costi_strutturali,
    ricavi_fissi,
    impostazioni,
    azienda_proprietaria,
    clienti,
    preventivi,
    giri_fissi,
};
std::string_view nome_tabella(Tabella tabella);

enum class Fetch { nessuno, uno, tutti };

struct RisultatoQuery {
    bool ok = false;
    std::string errore;                    // the engine's message, when not ok
    Rows righe;                            // Fetch::uno: at most one row; Fetch::tutti: all rows
    std::optional<std::int64_t> ultimo_id; // Fetch::nessuno: the last inserted row id
    std::int64_t modificate = 0;           // Fetch::nessuno: rows changed by the statement
};

// Runs one statement somewhere: the data store, a connection of its own, a file being checked.
using Esecutore = std::function<RisultatoQuery(std::string_view, const std::vector<Value>&, Fetch)>;

// Runs one statement on a fresh connection, values bound to the "?" placeholders. A failure
// prints "Errore Database: {e}" on standard output and comes back with ok false.
RisultatoQuery _execute_query(std::string_view query, const std::vector<Value>& params = {},
                              Fetch fetch = Fetch::nessuno);

// While an instance lives, the statements of its thread run on one connection inside one read
// transaction: registers read together see the same moment, and the file is opened and mapped
// once instead of once a statement. Other threads' statements wait for it to end. For reads.
class LetturaCondivisa {
public:
    LetturaCondivisa();
    ~LetturaCondivisa();
    LetturaCondivisa(const LetturaCondivisa&) = delete;
    LetturaCondivisa& operator=(const LetturaCondivisa&) = delete;

private:
    bool esterna_;
};

// While an instance lives, the statements of its thread run on one connection inside one write
// transaction, taken at once: they land together when `conferma` succeeds, and none of them
// lands otherwise. Inside another shared read or transaction it adds nothing to it.
class Transazione {
public:
    Transazione();
    ~Transazione();
    Transazione(const Transazione&) = delete;
    Transazione& operator=(const Transazione&) = delete;

    // Whether the statements landed.
    bool conferma();

private:
    bool esterna_;
    bool chiusa_ = false;
    bool confermata_ = false;
};

// The engine's message of the last statement of this thread that failed, to tell the user why
// a read gave nothing.
std::string ultimo_errore_database();
// A read that met a value it cannot use reports it as a failed statement is reported.
void segnala_errore_database(std::string_view messaggio);

// Generic row operations. `dati` is an ordered column → value mapping whose keys must be
// columns of the table; any other key refuses the statement.
std::optional<Rows> _get_all(Tabella tabella);
Inserimento _add(Tabella tabella, const Row& dati);

// An insert the engine answered without its row: a trigger or rule of someone else's dropped it.
inline constexpr const char* RIGA_SCARTATA =
    "Il database non ha registrato la riga: una regola o un trigger aggiunti al database "
    "l'hanno scartata senza errore. Nulla è stato salvato.";
Esito _update(Tabella tabella, std::int64_t id, const Row& dati);
Esito _delete(Tabella tabella, std::int64_t id);

// Named accessors. Reads give nothing on failure; inserts the new id or nothing; updates and
// deletes whether they succeeded, with the engine's message. An update that finds no row to
// change fails with `record_mancante`, except for the company row and the settings row, which
// are created when missing.
std::optional<Rows> get_all_veicoli();
Inserimento add_veicolo(const Row& dati);
Esito update_veicolo(std::int64_t id, const Row& dati);
Esito delete_veicolo(std::int64_t id);

std::optional<Rows> get_all_dipendenti();
Inserimento add_dipendente(const Row& dati);
Esito update_dipendente(std::int64_t id, const Row& dati);
Esito delete_dipendente(std::int64_t id);

std::optional<Rows> get_all_costi_strutturali();
Inserimento add_costo_strutturale(const Row& dati);
Esito update_costo_strutturale(std::int64_t id, const Row& dati);
Esito delete_costo_strutturale(std::int64_t id);

std::optional<Rows> get_all_ricavi_fissi();
Inserimento add_ricavo_fisso(const Row& dati);
Esito update_ricavo_fisso(std::int64_t id, const Row& dati);
Esito delete_ricavo_fisso(std::int64_t id);

std::optional<Rows> get_all_clienti();
Inserimento add_cliente(const Row& dati);
Esito update_cliente(std::int64_t id, const Row& dati);
Esito delete_cliente(std::int64_t id);

// Every quote with `nome_cliente` joined, newest first.
std::optional<Rows> get_preventivi_completi();
// The archive's list with only what its cards show (id, data_creazione, id_cliente,
// descrizione_lavoro, prezzo_finale, stato, nome_cliente, the yearly number as numero, the last
// send as ultimo_invio_data, ultimo_invio_destinatario, ultimo_invio_riuscito, its invoice's
// number as fattura_numero), newest first (the
// same second: the newest id first); with `quanti`, only the first ones, which the index on the
// creation time finds without reading the rest.
std::optional<Rows> get_elenco_preventivi(std::optional<std::int64_t> quanti = std::nullopt);
// The `quanti` quotes that follow `ultimo`, a row of that list, in the list's order: the archive
// reads its list a page at a time. Quotes without a creation time come last.
std::optional<Rows> get_elenco_preventivi_dopo(const Row& ultimo, std::int64_t quanti);
// How many quotes the archive holds.
std::optional<std::int64_t> conta_preventivi();
// The quote `id` as the list reads it; nothing when it is gone or cannot be read.
std::optional<Row> get_voce_elenco_preventivi(std::int64_t id);
// One quote with all its columns and nome_cliente, as the joined read gives it, and its yearly
// number as numero (null when it has none yet); nothing when there is no such quote.
std::optional<Row> get_preventivo_completo(std::int64_t id);
Inserimento add_preventivo(const Row& dati);
Esito update_preventivo(std::int64_t id, const Row& dati);
Esito delete_preventivo(std::int64_t id);
Esito update_stato_preventivo(std::int64_t id, std::string_view stato);

// Every route with `nome_cliente` joined, by name in byte order.
std::optional<Rows> get_giri_fissi_completi();
Inserimento add_giro_fisso(const Row& dati);
Esito update_giro_fisso(std::int64_t id, const Row& dati);
Esito delete_giro_fisso(std::int64_t id);

// One vehicle's maintenance rows, newest day first (the newer entry first on the same day);
// dates that cannot be read come last, in text order.
std::optional<Rows> get_manutenzioni_veicolo(std::int64_t id_veicolo);
Inserimento add_manutenzione(const Row& dati);
Esito delete_manutenzione(std::int64_t id);

// A row that a file may lack: `ok` false when the read failed (`errore` says why), otherwise the
// row or nothing.
struct LetturaRiga {
    bool ok = false;
    std::optional<Row> riga;
    std::string errore;
};

std::optional<Row> get_impostazioni();
LetturaRiga leggi_impostazioni();
Esito update_impostazioni(std::int64_t giorni_lavorativi_annui, double costo_carburante_l);

std::optional<Row> get_azienda();
LetturaRiga leggi_azienda();
Esito update_azienda(const Row& dati);

// Makes a new database: every table and index of the current layout, its version recorded, and
// the seed rows; in the file of the working directory, made when missing, or on the server.
void setup_database();

} // namespace corvello
