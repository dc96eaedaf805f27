#include "dati/avvio_database.h"

#include "dati/connessione.h"
#include "dati/controllo_schema.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/dati_fiscali.h"
#include "dati/numeri_preventivi.h"
#include "dati/server.h"
#include "dati/versioni.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace corvello {

namespace fs = std::filesystem;

namespace {

// A database file starts with this text, and its first page is never shorter than its header.
constexpr char INTESTAZIONE[] = "SQLite format 3";
constexpr std::uintmax_t MINIMO = 100;

std::optional<std::string> problema_del_file(const fs::path& file) {
    std::error_code ec;
    const auto collegamento = fs::symlink_status(file, ec);
    const auto stato = fs::status(file, ec);
    if (fs::is_symlink(collegamento) && !fs::exists(stato))
        return "è un collegamento a un file che non esiste (" +
               fs::read_symlink(file, ec).string() + ")";
    if (fs::is_directory(stato)) return "è una cartella, non un file";
    if (!fs::is_regular_file(stato)) return "non è un file normale";
    if (fs::file_size(file, ec) < MINIMO) return "è troppo corto: è troncato o non è un database";
    std::array<char, sizeof INTESTAZIONE> letta{};
    std::ifstream in(file, std::ios::binary);
    in.read(letta.data(), letta.size());
    if (!in) return "non si può leggere";
    if (std::memcmp(letta.data(), INTESTAZIONE, sizeof INTESTAZIONE) != 0)
        return "non è un database SQLite";
    std::string errore;
    const Connessione db = apri_connessione(file, SQLITE_OPEN_READONLY, errore);
    if (!db) return "non si può aprire (" + errore + ")";
    const EsameSchema esame = esamina_schema(db.get(), Rigore::avvio);
    if (esame.problema_versione) return esame.problema_versione;
    if (!esame.problemi.empty()) return elenca_problemi(esame.problemi);
    return std::nullopt;
}

} // namespace

namespace {

// The server has the ten tables, none of them (a new database), or a part: not the program's.
DatabaseTrovato esamina_server() {
    const auto tabelle = _execute_query(CONTA_TABELLE_PROGRAMMA, {}, Fetch::uno);
    if (!tabelle.ok) return {false, "il database condiviso non risponde: " + tabelle.errore};
    const Value presenti = tabelle.righe.front()["presenti"];
    if (presenti == Value(0)) return {true, std::nullopt};
    if (presenti != Value(10))
        return {false, "il database condiviso contiene solo una parte delle tabelle del programma"};
    const LetturaVersione versione = leggi_versione(_execute_query, Motore::server);
    if (!versione.versione) return {false, "il database condiviso " + versione.errore};
    if (auto motivo = versione_non_utilizzabile(*versione.versione))
        return {false, "il database condiviso " + *motivo};
    return {false, std::nullopt};
}

} // namespace

DatabaseTrovato esamina_database() {
    if (sul_server()) return esamina_server();
    std::error_code ec;
    const fs::path file = DATABASE_NAME;
    const auto collegamento = fs::symlink_status(file, ec);
    if (!fs::exists(collegamento)) return {true, std::nullopt};
    if (fs::is_regular_file(fs::status(file, ec)) && fs::file_size(file, ec) == 0 && !ec)
        return {true, std::nullopt};
    return {false, problema_del_file(file)};
}

std::optional<std::string> aggiorna_database(Revisione revisione) {
    const LetturaVersione versione = versione_da_aggiornare(_execute_query, motore_in_uso());
    if (!versione.versione) return versione.errore;
    if (*versione.versione < VERSIONE_DATABASE) {
        Transazione insieme;
        if (auto motivo =
                porta_alla_versione_attuale(_execute_query, motore_in_uso(), *versione.versione))
            return motivo;
        if (!insieme.conferma()) return ultimo_errore_database();
    }
    // Numbering every quote costs a tenth of a second at 100,000 quotes: before the first frame
    // only when the newest lack their number, after a restore always; a quote without one
    // elsewhere is found after the first frame (preventivi_senza_numero).
    if (revisione == Revisione::completa || numerazione_da_rivedere()) numera_preventivi();
    scarta_dati_fiscali_orfani();
    return std::nullopt;
}

namespace {

// Every table there, at this program's version, the newest quotes numbered, no client's fiscal
// data left behind: a shared database that needs nothing at start, found in two reads without
// the write lock, so that a PC across a slow link starts in few round trips.
bool server_pronto() {
    std::string errore;
    if (tabelle_tutte_presenti(_execute_query, Motore::server, errore) != true) return false;
    const auto r = _execute_query(
        std::string("SELECT (SELECT versione FROM stato_database WHERE id = 1) AS versione, ") +
            NUMERAZIONE_DA_RIVEDERE +
            " AS diversi, EXISTS (SELECT 1 FROM dati_fiscali_clienti "
            "WHERE " +
            DATI_FISCALI_ORFANI + ") AS orfani",
        {}, Fetch::uno);
    if (!r.ok || r.righe.empty()) return false;
    const Row& stato = r.righe.front();
    return stato["versione"] == Value(VERSIONE_DATABASE) && stato["diversi"] == Value(0) &&
           stato["orfani"] == Value(0);
}

} // namespace

DatabaseTrovato prepara_database() {
    if (sul_server() && server_pronto()) return {false, std::nullopt};
    // Two PCs started at once on a new server make its tables one after the other.
    std::optional<Transazione> insieme;
    if (sul_server()) insieme.emplace();
    DatabaseTrovato trovato = esamina_database();
    if (trovato.da_creare)
        setup_database();
    else if (!trovato.problema)
        if (auto motivo = aggiorna_database())
            trovato.problema = "la sua struttura non si è potuta aggiornare (" + *motivo +
                               "): il database è rimasto com'era";
    if (insieme && !trovato.problema) insieme->conferma();
    return trovato;
}

} // namespace corvello
