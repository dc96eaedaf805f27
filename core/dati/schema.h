// Every table of the database, typed: the ten of the file, the program's own beside them and
// the database's own state. Creation on both engines, the start-up and restore checks, backup,
// the values a restore accepts and the checked reads all come from this one description.
#pragma once

#include "dati/database.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvello {

// The declared type of a column. TIMESTAMP is the creation time of a quote: an UTC text.
enum class TipoColonna { intero, reale, testo, istante, blob };

struct Colonna {
    std::string_view nome;
    TipoColonna tipo;
    // What the creation statement writes after the type: "PRIMARY KEY", "UNIQUE NOT NULL",
    // "DEFAULT 'Bozza'".
    std::string_view vincoli = {};
    // The table whose ids the column holds: documented, never enforced, as the file never did.
    std::string_view rimanda_a = {};
    // A number given out in order (a yearly number, a transmission number): whole and not
    // negative, and a restore keeps the higher of the database's value and the file's.
    bool contatore = false;
    // The layout version that added the column to its table: a file of an earlier version lacks
    // it until start-up brings the file forward.
    std::int64_t dalla_versione = 0;

    bool chiave() const { return vincoli.find("PRIMARY KEY") != std::string_view::npos; }
    bool non_nulla() const {
        return chiave() || vincoli.find("NOT NULL") != std::string_view::npos;
    }
    bool numerica() const { return tipo == TipoColonna::intero || tipo == TipoColonna::reale; }
};

enum class Gruppo {
    // The ten tables of the file, exactly as older files and other programs know them: the
    // engine's type affinity decides what they hold.
    originale,
    // The program's own tables beside them: each value of its column's class, checked.
    propria,
    // The database's own state (its version, its last automatic backup): a restore keeps the
    // database's, never the file's.
    stato,
};

struct DescrizioneTabella {
    std::string_view nome;
    Gruppo gruppo;
    std::span<const Colonna> colonne;
    // The clauses after the columns: "UNIQUE (anno, numero)", "FOREIGN KEY(…) REFERENCES …".
    std::span<const std::string_view> clausole = {};
    // Its rows name a quote by id and creation time: a restored file from before the table
    // leaves the database's, and the numbering that follows keeps those of quotes the file has
    // as they are (the numbers clients have read) and drops the rest.
    bool legata_ai_preventivi = false;

    const Colonna& chiave() const;
    // The column of that name; nullptr when the table has none.
    const Colonna* colonna(std::string_view nome) const;
    bool autoincremento() const;
    bool ripristinata() const { return gruppo != Gruppo::stato; }
    // Whether a counter: its rows are merged on a restore, not replaced.
    bool contatore() const;
};

// An index the program makes; the server's runs in the order the list reads.
struct Indice {
    std::string_view nome;
    std::string_view tabella;
    std::string_view colonne_file;
    std::string_view colonne_server;
};

// Every table in creation order: the ten first.
std::span<const DescrizioneTabella> tabelle();
const DescrizioneTabella& descrizione(Tabella tabella);
// The table of that name; nullptr when the program has none.
const DescrizioneTabella* descrizione(std::string_view nome);
bool colonna_di(Tabella tabella, std::string_view colonna);
// A column's name as a message to the user writes it: "ragione_sociale" as "ragione sociale".
std::string nome_leggibile(std::string_view colonna);
std::span<const Indice> indici();

// "a, b, c": the table's columns as a statement lists them.
std::string elenco_colonne(const DescrizioneTabella& tabella);

// Every column of every table that holds ids of `tabella`, with its table.
std::vector<std::pair<const DescrizioneTabella*, const Colonna*>>
riferimenti_a(std::string_view tabella);

// The structural cost items written into a new file, in id order.
std::span<const std::string_view> costi_strutturali_iniziali();

} // namespace corvello
