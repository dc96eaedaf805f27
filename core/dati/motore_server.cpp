#include "dati/motore_server.h"

#include "dati/attesa_del_server.h"
#include "dati/connessione_pg.h"
#include "dati/server.h"

#include <cctype>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace corvello {

namespace {

enum class Stato { libera, lettura, scrittura };

struct Sessione {
    std::unique_ptr<ConnessionePg> connessione;
    Stato stato = Stato::libera;
    bool bloccata = false;
    // The server's id of the write transaction under way, asked with the lock: after a COMMIT
    // lost with its connection, the server tells from it whether the transaction was saved.
    std::optional<std::int64_t> transazione;
};

constexpr const char* NON_SALVATO =
    "la connessione al database condiviso si è interrotta durante il salvataggio e il server "
    "non l'ha registrato: nulla è stato salvato";
constexpr const char* ESITO_IGNOTO =
    "la connessione al database condiviso si è interrotta durante il salvataggio e non è stato "
    "possibile sapere se il server l'ha registrato: controlla i dati prima di inserirli di nuovo";

Sessione& sessione() {
    static Sessione s;
    return s;
}

RisultatoQuery fallita(std::string errore) {
    RisultatoQuery r;
    r.errore = std::move(errore);
    return r;
}

// The connection, opened when there is none or the last one broke (a server restarted, a
// network cable pulled): outside a transaction nothing is lost by opening a new one.
ConnessionePg* connessione(std::string& errore) {
    Sessione& s = sessione();
    if (s.connessione && !s.connessione->viva() && s.stato == Stato::libera) s.connessione.reset();
    if (!s.connessione) s.connessione = ConnessionePg::apri(server_condiviso(), errore);
    return s.connessione.get();
}

std::optional<std::string> prendi_blocco(ConnessionePg& db, Sessione& s) {
    const auto r = db.esegui(PRENDI_BLOCCO, {}, Fetch::uno);
    if (!r.ok) return r.errore;
    s.bloccata = true;
    const Value& id = r.righe.front()["transazione"];
    if (id.e_intero()) s.transazione = id.intero();
    return std::nullopt;
}

// Whether the transaction `id`, whose COMMIT got no answer, was saved, asked on a new
// connection; the reason when it was not or could not be known. A transaction still open there
// is one whose connection the server has not yet seen fall: it is ended, and asked again.
std::optional<std::string> esito_del_commit_perso(Sessione& s, std::int64_t id) {
    s.connessione.reset();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limite) {
        std::string errore;
        auto db = ConnessionePg::apri(server_condiviso(), errore);
        if (!db) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            continue;
        }
        const auto r = db->esegui("SELECT txid_status(?) AS stato", {Value(id)}, Fetch::uno);
        if (!r.ok) return ESITO_IGNOTO;
        const Value& stato = r.righe.front()["stato"];
        if (stato == Value("committed")) {
            s.connessione = std::move(db);
            return std::nullopt;
        }
        if (stato != Value("in progress")) {
            s.connessione = std::move(db);
            return NON_SALVATO;
        }
        db->esegui("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                   "backend_xid::text = (?::bigint % 4294967296)::text",
                   {Value(id)});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ESITO_IGNOTO;
}

bool lettura(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    std::string parola;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        parola += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return parola == "SELECT";
}

} // namespace

RisultatoQuery esegui_sul_server(std::string_view sql, const std::vector<Value>& parametri,
                                 Fetch fetch) {
    std::string errore;
    ConnessionePg* db = connessione(errore);
    if (!db) return fallita(errore);
    Sessione& s = sessione();
    if (s.stato != Stato::libera) {
        if (!lettura(sql) && !s.bloccata)
            if (auto motivo = prendi_blocco(*db, s)) return fallita(*motivo);
        return db->esegui(sql, parametri, fetch);
    }
    if (lettura(sql)) return db->esegui(sql, parametri, fetch);
    if (auto motivo = inizia_sul_server(true)) return fallita(*motivo);
    RisultatoQuery r = db->esegui(sql, parametri, fetch);
    if (auto motivo = termina_sul_server(r.ok)) {
        if (r.ok) return fallita(*motivo);
    }
    return r;
}

std::optional<std::string> inizia_sul_server(bool scrittura) {
    std::string errore;
    ConnessionePg* db = connessione(errore);
    if (!db) return errore;
    Sessione& s = sessione();
    // A read sees every table at one moment, as a read transaction on the file does.
    const auto inizio = db->esegui(scrittura ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ");
    if (!inizio.ok) return inizio.errore;
    s.stato = scrittura ? Stato::scrittura : Stato::lettura;
    s.bloccata = false;
    s.transazione.reset();
    if (scrittura)
        if (auto motivo = prendi_blocco(*db, s)) {
            termina_sul_server(false);
            return motivo;
        }
    return std::nullopt;
}

std::optional<std::string> termina_sul_server(bool conferma) {
    Sessione& s = sessione();
    s.stato = Stato::libera;
    s.bloccata = false;
    const auto transazione = std::exchange(s.transazione, std::nullopt);
    if (!s.connessione) return "la connessione al database condiviso non è aperta";
    // After a failed statement the server refuses the rest of the transaction: a COMMIT
    // would only roll it back.
    const bool fallita = s.connessione->transazione_fallita();
    const bool commit = conferma && !fallita;
    const auto fine = s.connessione->esegui(commit ? "COMMIT" : "ROLLBACK");
    if (!fine.ok && commit && transazione && !s.connessione->viva()) {
        // Up to ten seconds of new connections and pauses, all of it one wait.
        std::optional<std::string> esito;
        attendi_server([&] { esito = esito_del_commit_perso(s, *transazione); });
        return esito;
    }
    if (!fine.ok) return fine.errore;
    if (conferma && fallita) return "la transazione è stata annullata dopo un errore";
    return std::nullopt;
}

void chiudi_connessione_server() {
    sessione() = {};
}

} // namespace corvello
