/*
 * Checks values against their column descriptions in three ways. valore_non_ammesso judges one
 * value, testing in order for empty, binary, NUL, number and then text. esamina_valori walks every
 * row of the chosen tables and keeps the first few refusals and non-UTF-8 places along with full
 * counts. LetturaControllata reads integers from rows of one described table and turns the first
 * bad value into a stored error sentence. posizione_valore and come_si_legge give all three their
 * wording.
 */
#include "dati/controllo_valori.h"

#include "dati/connessione.h"
#include "testo/formato.h"
#include "testo/utf8.h"

namespace corvello {

namespace {

// Each list keeps at most five messages, while the totals keep counting past them.
constexpr std::size_t ELENCATI = 5;

std::string tra_virgolette(std::string_view nome) {
    return "«" + std::string(nome) + "»";
}

// A value as the user reads it in a message: texts quoted and cut short.
std::string come_si_legge(const Value& v) {
    if (v.e_nullo()) return "un valore vuoto";
    if (v.e_blob()) return "dati binari";
    if (!v.e_testo()) return testo_valore(v);
    // The text is repaired to valid UTF-8 and its NUL bytes become spaces, so that the message
    // prints whole; beyond 40 bytes only the first 40 are kept, followed by an ellipsis.
    std::string t = utf8_riparato(v.testo());
    for (char& c : t)
        if (c == '\0') c = ' ';
    if (t.size() > 40) t = t.substr(0, 40) + "…";
    return "«" + t + "»";
}

bool intero_senza_resto(double v) {
    // A round trip through int64: 3.0 gives true, while 3.5 becomes 3 and gives false.
    return v == static_cast<double>(static_cast<std::int64_t>(v));
}

std::optional<std::string> rifiuto_numero(const DescrizioneTabella& t, const Colonna& c,
                                          const Value& v) {
    // The original tables keep a real such as 2.5 in an integer column, and only the program's own
    // tables refuse it. A negative counter is refused in every table, and numero() is safe to read
    // because only numbers reach here.
    const bool propria = t.gruppo != Gruppo::originale;
    if (c.tipo == TipoColonna::intero && propria && v.e_reale() && !intero_senza_resto(v.reale()))
        return "contiene " + come_si_legge(v) + " dove va un numero intero";
    if (c.contatore && *v.numero() < 0)
        return "contiene " + come_si_legge(v) + ", ma un contatore non è mai negativo";
    return std::nullopt;
}

} // namespace

std::string posizione_valore(const DescrizioneTabella& tabella, const Value& chiave,
                             std::string_view colonna) {
    std::string dove = "nella tabella " + tra_virgolette(tabella.nome);
    // With a null key the row part is left out: "nella tabella «x», colonna «y»".
    if (!chiave.e_nullo())
        dove += ", riga con " + std::string(tabella.chiave().nome) + " " + testo_valore(chiave);
    return dove + ", colonna " + tra_virgolette(colonna);
}

bool vuoto_in_numero(const Colonna& colonna, const Value& valore) {
    return colonna.numerica() && valore.e_testo() && valore.testo().empty();
}

std::optional<std::string> valore_non_ammesso(const DescrizioneTabella& t, const Colonna& c,
                                              const Value& v, Motore motore) {
    // An empty text in a number column is treated as null before any other test, so it is refused
    // only where the column needs a value.
    if (v.e_nullo() || vuoto_in_numero(c, v)) {
        if (c.non_nulla()) return std::string("è vuota, ma il programma ha bisogno di un valore");
        return std::nullopt;
    }
    // A binary value is accepted only in a blob column, and a blob column accepts only binary
    // values.
    if (v.e_blob() != (c.tipo == TipoColonna::blob))
        return v.e_blob() ? "contiene dati binari dove va un testo o un numero"
                          : "contiene " + come_si_legge(v) + " dove vanno dati binari";
    if (v.e_testo() && v.testo().find('\0') != std::string::npos)
        return "contiene un carattere nullo, che il programma non conserva";
    if (v.e_numero()) return c.numerica() ? rifiuto_numero(t, c, v) : std::nullopt;
    // A text in a number column: the file's own ten tables keep it, as the engine did.
    if (c.numerica() && (t.gruppo != Gruppo::originale || motore == Motore::server))
        return "contiene " + come_si_legge(v) + " dove va un numero";
    return std::nullopt;
}

EsameValori esamina_valori(sqlite3* db, Motore motore, bool (*quali)(const DescrizioneTabella&)) {
    EsameValori esame;
    const auto annota = [](std::vector<std::string>& elenco, std::int64_t& totale,
                           std::string testo) {
        if (elenco.size() < ELENCATI) elenco.push_back(std::move(testo));
        ++totale;
    };
    for (const DescrizioneTabella& t : tabelle()) {
        // Tables that the filter drops or that the file lacks are skipped without a message.
        if (!quali(t) || !tabella_presente(db, "main", t.nome)) continue;
        const std::string sql = "SELECT " + elenco_colonne(t) + " FROM " + std::string(t.nome);
        sqlite3_stmt* grezzo = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &grezzo, nullptr) != SQLITE_OK) {
            annota(esame.non_ammessi, esame.non_ammessi_totali,
                   "la tabella " + tra_virgolette(t.nome) +
                       " non si può leggere: " + sqlite3_errmsg(db));
            continue;
        }
        const Statement st(grezzo);
        // The key's position in the result is its offset in colonne, since result column i is read
        // as t.colonne[i].
        const auto chiave = static_cast<int>(&t.chiave() - t.colonne.data());
        int passo;
        while ((passo = sqlite3_step(st.get())) == SQLITE_ROW)
            for (std::size_t i = 0; i < t.colonne.size(); ++i) {
                const Colonna& c = t.colonne[i];
                const int indice = static_cast<int>(i);
                // Built only when something is recorded, because it reads the key and formats a
                // location.
                const auto dove = [&] {
                    return posizione_valore(t, valore_colonna(st.get(), chiave), c.nome);
                };
                // The storage class is read before the bytes, because fetching a value as text may
                // convert it and change what sqlite3_column_type reports.
                if (sqlite3_column_type(st.get(), indice) == SQLITE_TEXT) {
                    const std::string_view byte = byte_testo_colonna(st.get(), indice);
                    if (!utf8_valido(byte))
                        annota(esame.dove_non_utf8, esame.testi_non_utf8, dove());
                    // A text where a text goes has one rule, checked on its bytes: the long
                    // texts (a quote's calculation) are never copied.
                    if (!c.numerica() && c.tipo != TipoColonna::blob &&
                        byte.find('\0') == std::string_view::npos)
                        continue;
                }
                const Value v = valore_colonna(st.get(), indice);
                // The empty text is counted so that it becomes null, and it is still reported
                // below if the column needs a value.
                if (vuoto_in_numero(c, v)) ++esame.vuoti_in_numeri;
                if (auto motivo = valore_non_ammesso(t, c, v, motore))
                    annota(esame.non_ammessi, esame.non_ammessi_totali, dove() + " " + *motivo);
            }
        // A step error ends this table with a message, and the rows already checked keep their
        // findings.
        if (passo != SQLITE_DONE)
            annota(esame.non_ammessi, esame.non_ammessi_totali,
                   "la tabella " + tra_virgolette(t.nome) +
                       " non si può leggere fino in fondo: " + sqlite3_errmsg(db));
    }
    return esame;
}

LetturaControllata::LetturaControllata(std::string_view tabella)
    : tabella_(*descrizione(tabella)) {}

std::optional<std::int64_t> LetturaControllata::intero_o_nullo(const Row& riga,
                                                               std::string_view colonna,
                                                               std::string_view nel_risultato) {
    // The row is looked up by nel_risultato when one is given, but messages always name colonna.
    const Value& v = riga[nel_risultato.empty() ? colonna : nel_risultato];
    if (v.e_intero()) return v.intero();
    if (v.e_nullo()) return std::nullopt;
    // A whole real such as 7.0 reads as 7, while 7.5 is an error.
    if (v.e_reale() && intero_senza_resto(v.reale())) return static_cast<std::int64_t>(v.reale());
    // Only the first bad value is described; later ones return nothing and leave errore_
    // unchanged.
    if (!errore_)
        errore_ = "Il database contiene un valore non valido " +
                  posizione_valore(tabella_, riga[tabella_.chiave().nome], colonna) + ": " +
                  come_si_legge(v) +
                  " dove va un numero intero. È stato scritto da un altro "
                  "programma o ripristinato da un file non valido: "
                  "ripristina un backup integro.";
    return std::nullopt;
}

std::int64_t LetturaControllata::intero(const Row& riga, std::string_view colonna,
                                        std::string_view nel_risultato) {
    const auto v = intero_o_nullo(riga, colonna, nel_risultato);
    // A null is an error only here, and a value already refused by intero_o_nullo keeps its own
    // sentence.
    if (!v && !errore_)
        errore_ = "Il database contiene un valore vuoto " +
                  posizione_valore(tabella_, riga[tabella_.chiave().nome], colonna) +
                  ", dove va un numero intero. Ripristina un backup integro.";
    return v.value_or(0);
}

} // namespace corvello
