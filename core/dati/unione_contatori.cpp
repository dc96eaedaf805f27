#include "dati/unione_contatori.h"

#include <map>
#include <optional>

namespace corvello {

namespace {

std::optional<std::int64_t> contatore_valido(const Value& v) {
    if (v.e_intero() && v.intero() >= 0) return v.intero();
    return std::nullopt;
}

// Keys compared by value: an integer key and a real of the same value are one; a key of another
// class (another program's) is never equal to a number.
struct ChiaveMinore {
    static int classe(const Value& v) {
        return v.e_nullo() ? 0 : v.e_numero() ? 1 : v.e_testo() ? 2 : 3;
    }
    bool operator()(const Value& a, const Value& b) const {
        if (classe(a) != classe(b)) return classe(a) < classe(b);
        if (a.e_numero()) return *a.numero() < *b.numero();
        if (a.e_testo()) return a.testo() < b.testo();
        return a.e_blob() && a.blob().byte < b.blob().byte;
    }
};

} // namespace

Rows righe_dei_contatori(const DescrizioneTabella& tabella, const Rows& attuali,
                         const Rows& dal_file) {
    const std::string chiave(tabella.chiave().nome);
    std::map<Value, Row, ChiaveMinore> unite;
    for (const Row& r : dal_file)
        unite.emplace(r[chiave], r);
    for (const Row& attuale : attuali) {
        auto [posto, nuova] = unite.try_emplace(attuale[chiave], Row{{chiave, attuale[chiave]}});
        Row& riga = posto->second;
        for (const Colonna& c : tabella.colonne) {
            if (!c.contatore) continue;
            const auto suo = contatore_valido(attuale[c.nome]);
            const auto del_file = contatore_valido(riga[c.nome]);
            if (suo && (!del_file || *suo > *del_file)) riga.set(c.nome, Value(*suo));
        }
        // A key only the database had, whose counters are none of them valid, goes.
        if (nuova && riga.size() == 1) unite.erase(posto);
    }
    Rows righe;
    for (auto& [k, r] : unite)
        righe.push_back(std::move(r));
    return righe;
}

std::optional<std::string> ripristina_contatori(const Esecutore& esegui,
                                                const DescrizioneTabella& tabella,
                                                const Rows& dal_file) {
    const std::string nome(tabella.nome);
    const auto attuali =
        esegui("SELECT " + elenco_colonne(tabella) + " FROM " + nome, {}, Fetch::tutti);
    if (!attuali.ok) return nome + ": " + attuali.errore;
    const Rows unite = righe_dei_contatori(tabella, attuali.righe, dal_file);
    if (const auto svuotata = esegui("DELETE FROM " + nome, {}, Fetch::nessuno); !svuotata.ok)
        return nome + ": " + svuotata.errore;
    // Each row with only the columns it has: a counter the file lacked keeps the table's
    // defaults in the others.
    for (const Row& riga : unite) {
        std::string colonne, segnaposti;
        std::vector<Value> valori;
        for (const auto& [colonna, valore] : riga) {
            colonne += (colonne.empty() ? "" : ", ") + colonna;
            segnaposti += segnaposti.empty() ? "?" : ", ?";
            valori.push_back(valore);
        }
        const auto scritta =
            esegui("INSERT INTO " + nome + " (" + colonne + ") VALUES (" + segnaposti + ")", valori,
                   Fetch::nessuno);
        if (!scritta.ok) return nome + ": " + scritta.errore;
    }
    return std::nullopt;
}

} // namespace corvello
