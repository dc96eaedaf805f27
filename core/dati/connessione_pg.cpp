/*
 * Runs the program's statements on a PostgreSQL server, calling libpq through the FunzioniPg
 * table. esegui passes the text through segnaposti_pg to turn "?" into "$n", and turns each Value
 * into text or bytes with parametro. It sends the statement asynchronously, waits in
 * attendi_risposta under attendi_server and the attesa_ limit, then drains the results. valore
 * maps each cell, by its column's type identifier, to the Value class the file would hold. apri
 * creates the only instances and owns the connection, which the destructor finishes.
 */
#include "dati/connessione_pg.h"

#include "dati/attesa_del_server.h"
#include "dati/diagnosi_connessione.h"
#include "dati/libreria_pg.h"
#include "dati/parametri_connessione.h"
#include "dati/rifiuto_server.h"
#include "testo/formato.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <poll.h>
#include <sys/socket.h>

namespace corvello {

namespace {

// The type identifiers of the server's built-in types the program's columns use.
constexpr Oid BOOL = 16;
constexpr Oid BYTEA = 17;
constexpr Oid INT8 = 20;
constexpr Oid INT2 = 21;
constexpr Oid INT4 = 23;
constexpr Oid FLOAT4 = 700;
constexpr Oid FLOAT8 = 701;
constexpr Oid NUMERIC = 1700;

// Trailing newlines and spaces are dropped so that libpq's messages, which end in a newline, fit
// inside a sentence.
std::string senza_a_capo(std::string testo) {
    while (!testo.empty() && (testo.back() == '\n' || testo.back() == ' '))
        testo.pop_back();
    return testo;
}

// The server's spellings of the special values are matched before from_chars. Any other text must
// be a number up to its last character, so "1.5x" gives nothing and valore keeps it as text.
std::optional<double> reale(std::string_view testo) {
    if (testo == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (testo == "Infinity") return std::numeric_limits<double>::infinity();
    if (testo == "-Infinity") return -std::numeric_limits<double>::infinity();
    double v = 0;
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    if (errore != std::errc() || fine != testo.data() + testo.size()) return std::nullopt;
    return v;
}

// from_chars accepts no leading '+' or spaces and reports overflow as an error. So
// "9223372036854775808" gives nothing rather than a wrapped value.
std::optional<std::int64_t> intero(std::string_view testo) {
    std::int64_t v = 0;
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    if (errore != std::errc() || fine != testo.data() + testo.size()) return std::nullopt;
    return v;
}

// "12", "12.00" as 12; nothing for "12.5" or a number beyond 64 bits.
std::optional<std::int64_t> intero_di_numeric(std::string_view testo) {
    // For "12.00" the point is at 2 and only zeros follow, so "12" is parsed. "12.50" finds a '5'
    // and gives nothing. With no point, substr(0, npos) is the whole text.
    const std::size_t punto = testo.find('.');
    if (punto != std::string_view::npos &&
        testo.find_first_not_of('0', punto + 1) != std::string_view::npos)
        return std::nullopt;
    return intero(testo.substr(0, punto));
}

// A value of column `c` of row `r` in the storage class the file would give it.
Value valore(const FunzioniPg& f, const PGresult* risultato, int r, int c) {
    // NULL is checked first because PQgetvalue gives an empty string for it, which would otherwise
    // be read as empty text.
    if (f.PQgetisnull(risultato, r, c)) return {};
    const std::string_view testo(f.PQgetvalue(risultato, r, c),
                                 static_cast<std::size_t>(f.PQgetlength(risultato, r, c)));
    // The type is per column, so every row of a result takes the same branch. A parse failure, or
    // a type not listed here, keeps the value as text.
    switch (f.PQftype(risultato, c)) {
    case BOOL:
        // Results are requested in text format, where a boolean arrives as "t" or "f".
        return Value(std::int64_t{testo == "t" ? 1 : 0});
    case INT2:
    case INT4:
    case INT8:
        if (const auto v = intero(testo)) return Value(*v);
        break;
    case FLOAT4:
    case FLOAT8:
        if (const auto v = reale(testo)) return Value(*v);
        break;
    case NUMERIC:
        // The server's column for the file's INTEGER ones, which keep a whole number as an
        // integer and anything else as a real.
        if (const auto v = intero_di_numeric(testo)) return Value(*v);
        if (const auto v = reale(testo)) return Value(*v);
        break;
    case BYTEA: {
        std::size_t lunghezza = 0;
        // In text format bytea arrives escaped. PQunescapeBytea needs a terminated string, so the
        // text is copied into a std::string. Its buffer is copied out and then released with
        // PQfreemem, and a failed unescape leaves the value as text.
        unsigned char* byte = f.PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(std::string(testo).c_str()), &lunghezza);
        if (!byte) break;
        Blob blob{std::string(reinterpret_cast<const char*>(byte), lunghezza)};
        f.PQfreemem(byte);
        return Value(std::move(blob));
    }
    default:
        break;
    }
    return Value(std::string(testo));
}

// A parameter as the server receives it: text for everything but bytes.
struct Parametro {
    // No text means SQL NULL, sent as a null pointer. binario marks bytes, which are sent in
    // binary format and so need no escaping.
    std::optional<std::string> testo;
    bool binario = false;
};

Parametro parametro(const Value& v) {
    return std::visit(
        [](const auto& dato) -> Parametro {
            using T = std::decay_t<decltype(dato)>;
            if constexpr (std::is_same_v<T, Null>)
                return {};
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return {formatta_intero(dato)};
            else if constexpr (std::is_same_v<T, double>)
                return {formatta_reale(dato)};
            else if constexpr (std::is_same_v<T, std::string>)
                return {dato};
            else
                return {dato.byte, true};
        },
        v.dato());
}

} // namespace

// Walks the text once. A quoted span ends at the next matching quote, so a doubled quote reads as
// one span closing and another opening, copying the same bytes. An unclosed quote copies to the
// end. A bare "?" takes the next count, while "?NNN" keeps its own number and leaves the count
// alone: "a = ? AND b = ?5 AND c = ?" gives $1, $5, $2.
std::string segnaposti_pg(std::string_view sql) {
    std::string uscita;
    uscita.reserve(sql.size() + 8);
    int contati = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A quoted text or name, doubled quotes included, goes as it is.
            const std::size_t fine = sql.find(c, i + 1);
            const std::size_t fino = fine == std::string_view::npos ? sql.size() : fine + 1;
            uscita.append(sql.substr(i, fino - i));
            i = fino - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t fine = sql.find('\n', i);
            const std::size_t fino = fine == std::string_view::npos ? sql.size() : fine;
            uscita.append(sql.substr(i, fino - i));
            i = fino - 1;
        } else if (c == '?') {
            std::size_t j = i + 1;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
                ++j;
            uscita += '$';
            uscita +=
                j > i + 1 ? std::string(sql.substr(i + 1, j - i - 1)) : std::to_string(++contati);
            i = j - 1;
        } else {
            uscita += c;
        }
    }
    return uscita;
}

// The arrays only point into the strings held by `parametri`. They end with a null entry so
// PQconnectdbParams can find their end, and the final 0 stops the values from being expanded as a
// connection string.
std::unique_ptr<ConnessionePg> ConnessionePg::apri(const std::string& connessione,
                                                   std::string& errore) {
    const auto parametri = parametri_connessione(connessione, errore);
    if (!parametri) return nullptr;
    const FunzioniPg& f = *libreria_pg().funzioni;
    std::vector<const char*> chiavi, valori;
    for (const auto& [chiave, valore] : *parametri) {
        chiavi.push_back(chiave.c_str());
        valori.push_back(valore.c_str());
    }
    chiavi.push_back(nullptr);
    valori.push_back(nullptr);
    // Exactly what the parameters say: never a second try with less security.
    PGconn* db = nullptr;
    // On failure the handle is finished, set to null and `errore` rewritten. So once
    // attendi_server returns, db is either a connected handle or null with the last failure's
    // reason.
    attendi_server([&] {
        db = f.PQconnectdbParams(chiavi.data(), valori.data(), 0);
        if (db && f.PQstatus(db) == CONNECTION_OK) return;
        const std::string dettaglio = senza_a_capo(db ? f.PQerrorMessage(db) : "memoria esaurita");
        // Closed before the program's own look, which may meet a server that serves one at a
        // time.
        if (db) f.PQfinish(db);
        db = nullptr;
        errore = con_dettaglio("Impossibile collegarsi al database condiviso: " +
                                   diagnosi_connessione(*parametri) + ".",
                               dettaglio);
    });
    if (!db) return nullptr;
    // The server's notices ("table already exists, skipping") are not the user's business.
    f.PQsetNoticeProcessor(
        db, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<ConnessionePg>(new ConnessionePg(db, f));
}

ConnessionePg::ConnessionePg(pg_conn* connessione, const FunzioniPg& funzioni)
    : connessione_(connessione), f_(funzioni),
      attesa_(std::chrono::milliseconds(ATTESA_RISPOSTA_MS)) {}

// The callback returns nothing, so the reason is captured by reference.
std::optional<std::string> ConnessionePg::attendi_risposta() {
    std::optional<std::string> scaduta;
    attendi_server([&] { scaduta = attendi_fino_al_limite(); });
    return scaduta;
}

// Loops while input is read without error and a result is still pending. A read error ends the
// loop with no reason, leaving the failure to the results read afterwards. poll waits at most 50
// ms, so the limit is checked at least that often.
std::optional<std::string> ConnessionePg::attendi_fino_al_limite() {
    using namespace std::chrono;
    const auto inizio = steady_clock::now();
    std::optional<std::string> scaduta;
    while (f_.PQconsumeInput(connessione_) && f_.PQisBusy(connessione_)) {
        const auto trascorso = duration_cast<milliseconds>(steady_clock::now() - inizio);
        // An empty attesa_ never expires. shutdown leaves the descriptor to libpq, which still
        // owns it and closes it in PQfinish.
        if (attesa_ && trascorso >= *attesa_) {
            // A server that never got the statement, or a network that went silent: the
            // connection is closed, which the transaction's end and the next statement see.
            ::shutdown(f_.PQsocket(connessione_), SHUT_RDWR);
            f_.PQconsumeInput(connessione_);
            // The limit is shown in whole seconds, at least 1. A limit of 500 ms reads as "1
            // secondo" and one of 2500 ms as "2 secondi".
            const auto secondi =
                std::max<std::int64_t>(1, duration_cast<seconds>(*attesa_).count());
            scaduta = "Il database condiviso non ha risposto per " + formatta_intero(secondi) +
                      (secondi == 1 ? " secondo" : " secondi") +
                      ": la connessione è stata chiusa e l'operazione non è stata eseguita";
            break;
        }
        pollfd p{f_.PQsocket(connessione_), POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return scaduta;
}

// f_ is a reference, so the FunzioniPg table must outlive every ConnessionePg.
ConnessionePg::~ConnessionePg() {
    f_.PQfinish(connessione_);
}

bool ConnessionePg::viva() const {
    return f_.PQstatus(connessione_) == CONNECTION_OK;
}

bool ConnessionePg::transazione_fallita() const {
    return f_.PQtransactionStatus(connessione_) == PQTRANS_INERROR;
}

RisultatoQuery ConnessionePg::esegui(std::string_view sql, const std::vector<Value>& parametri,
                                     Fetch fetch) {
    // `testi` points into the strings of `valori`. That vector is complete before any pointer is
    // taken and lives for the whole call, so the pointers stay valid.
    std::vector<Parametro> valori;
    valori.reserve(parametri.size());
    for (const Value& v : parametri)
        valori.push_back(parametro(v));
    std::vector<const char*> testi;
    std::vector<int> lunghezze;
    std::vector<int> formati;
    for (const Parametro& p : valori) {
        testi.push_back(p.testo ? p.testo->data() : nullptr);
        lunghezze.push_back(p.testo ? static_cast<int>(p.testo->size()) : 0);
        formati.push_back(p.binario ? 1 : 0);
    }
    // The types are passed as null, so the server infers each parameter's type from the statement.
    // The final 0 asks for text results, which valore parses.
    const std::string testo = segnaposti_pg(sql);
    RisultatoQuery esito;
    // Sent, then waited for while the caller's hook runs, with a limit of the program's own.
    if (!f_.PQsendQueryParams(connessione_, testo.c_str(), static_cast<int>(valori.size()), nullptr,
                              testi.data(), lunghezze.data(), formati.data(), 0)) {
        // A failed send has no result, so only libpq's connection message is passed, with an empty
        // code and empty fields.
        esito.errore =
            spiega_rifiuto_server({.codice = {},
                                   .primario = senza_a_capo(f_.PQerrorMessage(connessione_)),
                                   .tabella = {},
                                   .colonna = {},
                                   .vincolo = {}});
        return esito;
    }
    const auto scaduta = attendi_risposta();
    // The last result is the statement's; the ones before it, none for one statement.
    PGresult* risultato = nullptr;
    // Every result must be read until PQgetResult gives null before the connection accepts another
    // statement. Only the last one is kept.
    while (PGresult* r = f_.PQgetResult(connessione_)) {
        if (risultato) f_.PQclear(risultato);
        risultato = r;
    }
    if (scaduta) {
        if (risultato) f_.PQclear(risultato);
        esito.errore = con_dettaglio(*scaduta + ".", senza_a_capo(f_.PQerrorMessage(connessione_)));
        return esito;
    }
    // Getting no result at all is treated as a fatal error.
    const ExecStatusType stato = risultato ? f_.PQresultStatus(risultato) : PGRES_FATAL_ERROR;
    if (stato != PGRES_COMMAND_OK && stato != PGRES_TUPLES_OK) {
        // The server's sentence alone as the detail: without "ERROR:" and the detail lines that
        // repeat the values.
        auto campo = [&](int codice) {
            const char* c = risultato ? f_.PQresultErrorField(risultato, codice) : nullptr;
            return std::string(c ? c : "");
        };
        // When there is no primary field, the whole message of the result is used, or the
        // connection's message when there is no result.
        std::string primario = campo(PG_DIAG_MESSAGE_PRIMARY);
        if (primario.empty())
            primario =
                risultato ? f_.PQresultErrorMessage(risultato) : f_.PQerrorMessage(connessione_);
        esito.errore = spiega_rifiuto_server({campo(PG_DIAG_SQLSTATE), senza_a_capo(primario),
                                              campo(PG_DIAG_TABLE_NAME), campo(PG_DIAG_COLUMN_NAME),
                                              campo(PG_DIAG_CONSTRAINT_NAME)});
        if (risultato) f_.PQclear(risultato);
        return esito;
    }
    esito.ok = true;
    const int righe = f_.PQntuples(risultato);
    const int colonne = f_.PQnfields(risultato);
    // PQcmdTuples gives an empty string for commands without a count. intero rejects it, and
    // modificate keeps its default.
    if (const auto cambiate = intero(f_.PQcmdTuples(risultato))) esito.modificate = *cambiate;
    // There is no last-insert id to fall back on here. ultimo_id is set only from an integer first
    // cell of a returned row.
    if (fetch == Fetch::nessuno && righe > 0 && colonne > 0) {
        const Value primo = valore(f_, risultato, 0, 0);
        if (primo.e_intero()) esito.ultimo_id = primo.intero();
    }
    if (fetch != Fetch::nessuno) {
        auto nomi = std::make_shared<std::vector<std::string>>();
        for (int c = 0; c < colonne; ++c)
            nomi->emplace_back(f_.PQfname(risultato, c));
        // Fetch::uno keeps at most one row even when the server sent more.
        const int quante = fetch == Fetch::uno ? std::min(righe, 1) : righe;
        esito.righe.reserve(static_cast<std::size_t>(quante));
        for (int r = 0; r < quante; ++r) {
            std::vector<Value> riga;
            riga.reserve(static_cast<std::size_t>(colonne));
            for (int c = 0; c < colonne; ++c)
                riga.push_back(valore(f_, risultato, r, c));
            esito.righe.emplace_back(nomi, std::move(riga));
        }
    }
    // Clearing the result frees every string PQgetvalue returned, which is why valore copies each
    // cell into a Value first.
    f_.PQclear(risultato);
    return esito;
}

} // namespace corvello
