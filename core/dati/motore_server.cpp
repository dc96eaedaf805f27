#include "dati/motore_server.h"

#include "dati/connessione_pg.h"
#include "dati/server.h"

#include <cctype>
#include <memory>

namespace corvello {

namespace {

enum class Stato { libera, lettura, scrittura };

struct Sessione {
    std::unique_ptr<ConnessionePg> connessione;
    Stato stato = Stato::libera;
    bool bloccata = false;
};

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
        if (!lettura(sql) && !s.bloccata) {
            const auto blocco = db->esegui(PRENDI_BLOCCO);
            if (!blocco.ok) return blocco;
            s.bloccata = true;
        }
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
    if (scrittura) {
        const auto blocco = db->esegui(PRENDI_BLOCCO);
        if (!blocco.ok) {
            termina_sul_server(false);
            return blocco.errore;
        }
        s.bloccata = true;
    }
    return std::nullopt;
}

std::optional<std::string> termina_sul_server(bool conferma) {
    Sessione& s = sessione();
    s.stato = Stato::libera;
    s.bloccata = false;
    if (!s.connessione) return "la connessione al database condiviso non è aperta";
    // After a failed statement the server refuses the rest of the transaction: a COMMIT
    // would only roll it back.
    const bool fallita = s.connessione->transazione_fallita();
    const auto fine = s.connessione->esegui(conferma && !fallita ? "COMMIT" : "ROLLBACK");
    if (!fine.ok) return fine.errore;
    if (conferma && fallita) return "la transazione è stata annullata dopo un errore";
    return std::nullopt;
}

void chiudi_connessione_server() {
    sessione() = {};
}

} // namespace corvello
