/*
 * Turns a user-chosen file into a restorable copy without touching either the chosen file or the
 * database in use. prepara_file_da_ripristinare goes through a fixed sequence: reject the wrong
 * file, copy it beside the destination, open the copy, check integrity and schema, drop objects
 * the program does not know, note the missing tables, update the copy to the current version,
 * check its values and normalise them. Every failure returns a Preparazione with no file and a
 * rifiuto text, and the FileTemporaneo destructor discards the copy. On success the copy passes to
 * a FileDaRipristinare, together with a Resoconto of what changed and the list of absent tables
 * that sostituisce consults.
 */
#include "dati/file_da_ripristinare.h"

#include "dati/connessione.h"
#include "dati/controllo_schema.h"
#include "dati/controllo_valori.h"
#include "dati/copia_database.h"
#include "dati/database.h"
#include "dati/versioni.h"
#include "testo/formato.h"
#include "testo/utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace corvello {

namespace fs = std::filesystem;

namespace {

// Only the first 16 bytes are read. A shorter file fails the stream test, and the comparison
// includes the literal's terminating null byte.
bool intestazione_sqlite(const fs::path& file) {
    std::array<char, 16> intestazione{};
    std::ifstream in(file, std::ios::binary);
    in.read(intestazione.data(), intestazione.size());
    return in && std::memcmp(intestazione.data(), "SQLite format 3\0", 16) == 0;
}

// Why the chosen file cannot even be read as a backup, or nothing.
std::optional<std::string> motivo_di_rifiuto(const fs::path& scelto, bool database_in_uso_ammesso) {
    std::error_code ec;
    if (!fs::is_regular_file(scelto, ec))
        return "Il file scelto non esiste o non è un file: " + scelto.string();
    // equivalent also recognises the database in use under another path, such as a relative one or
    // a hard link. exists is checked first because equivalent reports an error when a path is
    // missing.
    if (!database_in_uso_ammesso && fs::exists(DATABASE_NAME, ec) &&
        fs::equivalent(scelto, DATABASE_NAME, ec))
        return "Il file scelto è il database in uso: scegli un file di backup.";
    if (!intestazione_sqlite(scelto)) return "Il file scelto non è un database SQLite valido.";
    return std::nullopt;
}

// A name from the file as a quoted identifier: whatever it holds stays a name.
std::string identificatore(std::string_view nome) {
    // Embedded quotes are doubled: the name a"b becomes "a""b".
    std::string q = "\"";
    for (const char c : nome)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The statement that removes an object the program does not know; nothing for a column, which
// the copy of the rows leaves out by itself.
std::optional<std::string> rimozione(const Estraneo& e) {
    // Any other type, such as a column, yields nothing to run, though prepara_file_da_ripristinare
    // still lists it in ignorati.
    if (e.tipo == "trigger") return "DROP TRIGGER IF EXISTS " + identificatore(e.nome);
    if (e.tipo == "view") return "DROP VIEW IF EXISTS " + identificatore(e.nome);
    if (e.tipo == "index") return "DROP INDEX IF EXISTS " + identificatore(e.nome);
    if (e.tipo == "table") return "DROP TABLE IF EXISTS " + identificatore(e.nome);
    return std::nullopt;
}

void funzione_utf8(sqlite3_context* contesto, int, sqlite3_value** argomenti) {
    // A SQL NULL yields a null pointer, which is treated as an empty text. The byte count is taken
    // after the text, so the two agree.
    const auto* byte = reinterpret_cast<const char*>(sqlite3_value_text(argomenti[0]));
    const std::string riparato = utf8_riparato(
        {byte ? byte : "", static_cast<std::size_t>(sqlite3_value_bytes(argomenti[0]))});
    // SQLITE_TRANSIENT makes SQLite copy the result, since riparato is destroyed when the function
    // returns.
    sqlite3_result_text(contesto, riparato.data(), static_cast<int>(riparato.size()),
                        SQLITE_TRANSIENT);
}

// Empty texts in number columns become null, texts that are not UTF-8 are replaced as they are
// shown: the copy then holds what the program would read.
bool normalizza(sqlite3* db, const EsameValori& esame, std::string& errore) {
    // The function is registered only when the statements that call it are generated.
    if (esame.testi_non_utf8 > 0 &&
        sqlite3_create_function(db, "testo_riparato", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                nullptr, funzione_utf8, nullptr, nullptr) != SQLITE_OK) {
        errore = sqlite3_errmsg(db);
        return false;
    }
    std::string sql;
    for (const DescrizioneTabella& t : tabelle()) {
        if (!t.ripristinata()) continue;
        for (const Colonna& c : t.colonne) {
            // Table and column names come from the program's own descriptions in tabelle(), not
            // from the file.
            const std::string tabella(t.nome), colonna(c.nome);
            if (c.numerica() && esame.vuoti_in_numeri > 0)
                sql +=
                    "UPDATE " + tabella + " SET " + colonna + " = NULL WHERE " + colonna + " = '';";
            // Blob columns are skipped. The IS NOT condition leaves already-valid texts untouched,
            // so only the texts that needed repair are rewritten.
            if (c.tipo != TipoColonna::blob && esame.testi_non_utf8 > 0)
                sql += "UPDATE " + tabella + " SET " + colonna + " = testo_riparato(" + colonna +
                       ") WHERE typeof(" + colonna + ") = 'text' AND testo_riparato(" + colonna +
                       ") IS NOT " + colonna + ";";
        }
    }
    // All updates run in one transaction. When there is nothing to do, the database is not touched
    // and the function returns true.
    return sql.empty() || esegui_sql(db, "BEGIN;" + sql + "COMMIT", errore);
}

// The filter esamina_valori uses to choose which tables to check.
bool da_controllare(const DescrizioneTabella& t) {
    return t.ripristinata();
}

std::string non_utilizzabile(const std::string& motivo) {
    return "Il file scelto non è un backup di questo programma: " + motivo + ".";
}

} // namespace

// Each part goes on its own line, a zero count adds nothing, and a count of 1 uses the singular
// sentence. For example, vuoti_resi_nulli 3 and testi_riparati 1 give "3 campi numerici vuoti…"
// followed by "Un testo conteneva…".
std::string Resoconto::testo() const {
    std::string testo;
    if (!ignorati.empty())
        testo += "Dal file scelto non sono stati copiati, perché il programma non li conosce: " +
                 elenca_problemi(ignorati) + ".";
    const auto frase = [&](std::int64_t quanti, const char* uno, const std::string& molti) {
        if (quanti == 0) return;
        testo += (testo.empty() ? "" : "\n") + (quanti == 1 ? std::string(uno) : molti);
    };
    frase(vuoti_resi_nulli, "Un campo numerico vuoto è stato salvato come valore assente.",
          formatta_intero(vuoti_resi_nulli) +
              " campi numerici vuoti sono stati salvati come valori assenti.");
    frase(testi_riparati,
          "Un testo conteneva caratteri non validi, sostituiti con «\xEF\xBF\xBD»: correggilo.",
          formatta_intero(testi_riparati) +
              " testi contenevano caratteri non validi, sostituiti con «\xEF\xBF\xBD»: "
              "correggili.");
    return testo;
}

FileDaRipristinare::FileDaRipristinare(std::unique_ptr<FileTemporaneo> copia, Resoconto resoconto,
                                       std::vector<std::string> tabelle_assenti)
    : copia_(std::move(copia)), resoconto_(std::move(resoconto)),
      tabelle_assenti_(std::move(tabelle_assenti)) {}

// Returns false for a table tied to quotes that the chosen file lacked: in the copy that table
// exists only as the empty one the version update made.
bool FileDaRipristinare::sostituisce(const DescrizioneTabella& tabella) const {
    return tabella.ripristinata() && !(tabella.legata_ai_preventivi &&
                                       std::find(tabelle_assenti_.begin(), tabelle_assenti_.end(),
                                                 tabella.nome) != tabelle_assenti_.end());
}

Preparazione prepara_file_da_ripristinare(const fs::path& scelto, const fs::path& destinazione,
                                          Motore motore, bool database_in_uso_ammesso) {
    // Cheap checks on the chosen file come before any copying.
    if (auto motivo = motivo_di_rifiuto(scelto, database_in_uso_ammesso)) return {{}, *motivo};
    // Held by unique_ptr so that every early return destroys it, which removes the temporary copy.
    // Only the success path moves it into the result.
    auto copia = std::make_unique<FileTemporaneo>(destinazione);
    if (const Esito letto = copia_in(scelto, *copia, destinazione); !letto.ok)
        return {{}, "Il file scelto non si può leggere: " + letto.testo};

    std::string errore;
    // Only the copy is opened, read-write, so the user's chosen file is never changed.
    const Connessione db = apri_connessione(copia->percorso(), SQLITE_OPEN_READWRITE, errore);
    if (!db) return {{}, "Il file scelto non si può aprire come database: " + errore};
    // The copy is thrown away whole on any failure: its journal needs no file.
    sqlite3_exec(db.get(), "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    if (auto danno = danno_del_database(db.get(), true))
        return {{},
                "Il file scelto è danneggiato (controllo di integrità fallito: " + *danno + ")."};
    const EsameSchema schema = esamina_schema(db.get(), Rigore::ripristino);
    if (schema.problema_versione) return {{}, "Il file scelto " + *schema.problema_versione + "."};
    if (!schema.problemi.empty()) return {{}, non_utilizzabile(elenca_problemi(schema.problemi))};

    Resoconto resoconto;
    // Each unknown object is listed before it is dropped. A drop that fails rejects the whole
    // file.
    for (const Estraneo& e : schema.estranei) {
        resoconto.ignorati.push_back(e.descrizione());
        if (const auto sql = rimozione(e); sql && !esegui_sql(db.get(), *sql, errore))
            return {{}, non_utilizzabile(errore)};
    }
    // This must be collected before porta_alla_versione_attuale, which gives the copy the
    // program's layout. Afterwards no table would appear absent.
    std::vector<std::string> assenti;
    for (const DescrizioneTabella& t : tabelle())
        if (!tabella_presente(db.get(), "main", t.nome)) assenti.emplace_back(t.nome);
    // An older file, or one that lost a table of the program's, gets what this program's layout
    // has, in the copy.
    const LetturaVersione versione = versione_da_aggiornare(esecutore_su(db.get()), Motore::file);
    if (!versione.versione) return {{}, non_utilizzabile(versione.errore)};
    // The update runs inside one transaction. A failure returns without COMMIT, and the copy is
    // discarded anyway.
    if (!esegui_sql(db.get(), "BEGIN", errore)) return {{}, non_utilizzabile(errore)};
    if (auto motivo =
            porta_alla_versione_attuale(esecutore_su(db.get()), Motore::file, *versione.versione))
        return {{}, non_utilizzabile(*motivo)};
    if (!esegui_sql(db.get(), "COMMIT", errore)) return {{}, non_utilizzabile(errore)};

    // Values are checked after the update, so they are checked against the current layout.
    const EsameValori valori = esamina_valori(db.get(), motore, da_controllare);
    if (valori.non_ammessi_totali > 0) {
        std::string elenco = elenca_problemi(valori.non_ammessi);
        // For example, with 5 listed problems and a total of 12, the message ends "(e altri 7)".
        if (valori.non_ammessi_totali > static_cast<std::int64_t>(valori.non_ammessi.size()))
            elenco += " (e altri " +
                      formatta_intero(valori.non_ammessi_totali -
                                      static_cast<std::int64_t>(valori.non_ammessi.size())) +
                      ")";
        return {{},
                "Il file scelto contiene valori che il programma non può usare: " + elenco +
                    ". Il database non è stato toccato."};
    }
    if (!normalizza(db.get(), valori, errore)) return {{}, non_utilizzabile(errore)};
    // These are the counts found before normalizza, which are exactly the values it changed.
    resoconto.vuoti_resi_nulli = valori.vuoti_in_numeri;
    resoconto.testi_riparati = valori.testi_non_utf8;
    return {std::make_unique<FileDaRipristinare>(std::move(copia), std::move(resoconto),
                                                 std::move(assenti)),
            {}};
}

} // namespace corvello
