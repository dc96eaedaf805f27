// One connection to a PostgreSQL server for the data store: statements written as for the file
// ("?" placeholders) run with their values bound, never spliced into the text, and results come
// back in the storage classes the file gives (integers as integers, reals as reals, bytes as
// bytes, null as null).
#pragma once

#include "dati/database.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;

namespace corvello {

struct FunzioniPg;

class ConnessionePg {
public:
    // Opens the server named by `connessione` (a libpq connection string or URI) with the
    // program's defaults where it sets none (parametri_connessione.h); nothing, with `errore`
    // saying why in Italian and the library's own words after it, when the library or the server
    // is not there.
    static std::unique_ptr<ConnessionePg> apri(const std::string& connessione, std::string& errore);
    ~ConnessionePg();
    ConnessionePg(const ConnessionePg&) = delete;
    ConnessionePg& operator=(const ConnessionePg&) = delete;

    // Runs one statement. `ultimo_id` is the first column of the first row a statement returned
    // (an INSERT … RETURNING id), `modificate` the rows it changed; a failure carries the
    // server's message.
    RisultatoQuery esegui(std::string_view sql, const std::vector<Value>& parametri = {},
                          Fetch fetch = Fetch::nessuno);

    // Whether the connection still works: a server restarted or a network lost breaks it.
    bool viva() const;
    // How long a statement waits for the server's answer before the connection is closed as
    // lost (ATTESA_RISPOSTA_MS unless set); nothing waits as long as the statement runs.
    void limita_attesa(std::optional<std::chrono::milliseconds> attesa) { attesa_ = attesa; }
    // Whether a statement of the open transaction failed, so that it can only be rolled back.
    bool transazione_fallita() const;

private:
    ConnessionePg(pg_conn* connessione, const FunzioniPg& funzioni);
    // Waits for the answer to the statement sent, through the program's hook for waits; why it
    // gave up, when it did.
    std::optional<std::string> attendi_risposta();
    std::optional<std::string> attendi_fino_al_limite();

    pg_conn* connessione_;
    const FunzioniPg& f_;
    std::optional<std::chrono::milliseconds> attesa_;
};

// The statement with "?" and "?NNN" turned into "$n" and "$NNN", outside quoted texts, quoted
// names and comments.
std::string segnaposti_pg(std::string_view sql);

} // namespace corvello
