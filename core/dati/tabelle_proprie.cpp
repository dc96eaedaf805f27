#include "dati/tabelle_proprie.h"

#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/dati_fiscali.h"
#include "dati/schema_server.h"

#include <array>

namespace corvello {

namespace {

// The yearly number of each quote ("2026/0001"). The creation time is the quote's as it was
// numbered: a quote deleted and its id given to a new one (by this program or another) is told
// apart, and numbered anew.
constexpr std::array<std::string_view, 4> COLONNE_NUMERI = {"id_preventivo", "anno", "progressivo",
                                                            "data_creazione"};
// The last number given in each year, kept when its quote is deleted: a number is never given
// twice.
constexpr std::array<std::string_view, 2> COLONNE_CONTATORI = {"anno", "ultimo"};
// Each quote e-mail that went out or failed, with the number the client read and the PDF
// attached. The quote's creation time keys it with the id, as for the numbers; the PDF comes
// last, so reads without it never touch its pages.
constexpr std::array<std::string_view, 10> COLONNE_INVII = {
    "id",           "id_preventivo", "data_creazione", "numero",        "data_invio",
    "destinatario", "riuscito",      "errore",         "nome_allegato", "pdf"};

// Invoices and credit notes: amounts in cents; the parties as sent (JSON); the quote keyed on
// its id and creation time, as for the sends.
constexpr std::array<std::string_view, 19> COLONNE_FATTURE = {"id",
                                                              "tipo",
                                                              "anno",
                                                              "numero",
                                                              "data",
                                                              "id_cliente",
                                                              "nome_cliente",
                                                              "id_preventivo",
                                                              "data_creazione_preventivo",
                                                              "id_fattura_origine",
                                                              "stato",
                                                              "modalita_pagamento",
                                                              "scadenza",
                                                              "imponibile",
                                                              "imposta",
                                                              "totale",
                                                              "progressivo_invio",
                                                              "parti",
                                                              "creata_il"};
constexpr std::array<std::string_view, 8> COLONNE_RIGHE_FATTURE = {
    "id", "id_fattura", "posizione", "descrizione", "quantita", "prezzo", "aliquota", "natura"};
constexpr std::array<std::string_view, 2> COLONNE_CONTATORI_FATTURE = {"anno", "ultimo"};

constexpr std::array<TabellaPropria, 8> TABELLE = {{
    {"numeri_preventivi",
     "CREATE TABLE IF NOT EXISTS numeri_preventivi ("
     "id_preventivo INTEGER PRIMARY KEY, "
     "anno INTEGER NOT NULL, "
     "progressivo INTEGER NOT NULL, "
     "data_creazione TEXT, "
     "UNIQUE (anno, progressivo))",
     COLONNE_NUMERI},
    {"contatori_preventivi",
     "CREATE TABLE IF NOT EXISTS contatori_preventivi ("
     "anno INTEGER PRIMARY KEY, "
     "ultimo INTEGER NOT NULL)",
     COLONNE_CONTATORI,
     // Going back to a backup does not take back the numbers given since: they may be on
     // documents already sent. Each year keeps the higher of the two counters.
     "ultimo"},
    {"invii_preventivi",
     "CREATE TABLE IF NOT EXISTS invii_preventivi ("
     "id INTEGER PRIMARY KEY, "
     "id_preventivo INTEGER NOT NULL, "
     "data_creazione TEXT, "
     "numero TEXT, "
     "data_invio TEXT NOT NULL, "
     "destinatario TEXT, "
     "riuscito INTEGER NOT NULL, "
     "errore TEXT, "
     "nome_allegato TEXT, "
     "pdf BLOB)",
     COLONNE_INVII},
    {"dati_fiscali_azienda",
     "CREATE TABLE IF NOT EXISTS dati_fiscali_azienda ("
     "id INTEGER PRIMARY KEY CHECK (id = 1), "
     "via TEXT, civico TEXT, cap TEXT, comune TEXT, provincia TEXT, nazione TEXT DEFAULT 'IT', "
     "codice_fiscale TEXT, regime_fiscale TEXT DEFAULT 'RF01', banca TEXT, "
     "prossimo_invio INTEGER NOT NULL DEFAULT 1)",
     COLONNE_FISCALI_AZIENDA,
     // A transmission number already used would make the exchange system refuse the file: the
     // higher of the two counters stays.
     "prossimo_invio"},
    {"dati_fiscali_clienti",
     "CREATE TABLE IF NOT EXISTS dati_fiscali_clienti ("
     "id_cliente INTEGER PRIMARY KEY, "
     "via TEXT, civico TEXT, cap TEXT, comune TEXT, provincia TEXT, nazione TEXT DEFAULT 'IT', "
     "codice_fiscale TEXT, codice_destinatario TEXT, pec TEXT)",
     COLONNE_FISCALI_CLIENTE},
    {"fatture",
     "CREATE TABLE IF NOT EXISTS fatture ("
     "id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "tipo TEXT NOT NULL DEFAULT 'TD01', "
     "anno INTEGER NOT NULL, "
     "numero INTEGER NOT NULL, "
     "data TEXT NOT NULL, "
     "id_cliente INTEGER, "
     "nome_cliente TEXT, "
     "id_preventivo INTEGER, "
     "data_creazione_preventivo TEXT, "
     "id_fattura_origine INTEGER, "
     "stato TEXT NOT NULL DEFAULT 'Da inviare', "
     "modalita_pagamento TEXT, "
     "scadenza TEXT, "
     "imponibile INTEGER NOT NULL, "
     "imposta INTEGER NOT NULL, "
     "totale INTEGER NOT NULL, "
     "progressivo_invio TEXT, "
     "parti TEXT, "
     "creata_il TEXT DEFAULT CURRENT_TIMESTAMP, "
     "UNIQUE (anno, numero))",
     COLONNE_FATTURE},
    {"righe_fatture",
     "CREATE TABLE IF NOT EXISTS righe_fatture ("
     "id INTEGER PRIMARY KEY, "
     "id_fattura INTEGER NOT NULL, "
     "posizione INTEGER NOT NULL, "
     "descrizione TEXT NOT NULL, "
     "quantita INTEGER NOT NULL, "
     "prezzo INTEGER NOT NULL, "
     "aliquota INTEGER NOT NULL, "
     "natura TEXT)",
     COLONNE_RIGHE_FATTURE},
    {"contatori_fatture",
     "CREATE TABLE IF NOT EXISTS contatori_fatture ("
     "anno INTEGER PRIMARY KEY, "
     "ultimo INTEGER NOT NULL)",
     COLONNE_CONTATORI_FATTURE,
     // As for the quotes: a number given is never given again, whatever the backup says.
     "ultimo"},
}};

// A quote's sends and its last one (the archive's list) found without reading the others.
constexpr std::array<std::string_view, 3> INDICI = {
    "CREATE INDEX IF NOT EXISTS indice_invii_preventivo ON invii_preventivi (id_preventivo, "
    "data_invio)",
    // A document's lines, and a quote's invoice for the archive's cards.
    "CREATE INDEX IF NOT EXISTS indice_righe_fattura ON righe_fatture (id_fattura, posizione)",
    "CREATE INDEX IF NOT EXISTS indice_fatture_preventivo ON fatture (id_preventivo)"};

} // namespace

std::string al_conflitto_del_ripristino(const TabellaPropria& t, std::string_view massimo) {
    const std::string nome(t.nome);
    std::string sql = " ON CONFLICT (" + std::string(t.colonne.front()) + ") DO UPDATE SET ";
    for (std::size_t c = 1; c < t.colonne.size(); ++c) {
        const std::string colonna(t.colonne[c]);
        sql += (c > 1 ? ", " : "") + colonna + " = " +
               (colonna == t.colonna_crescente ? std::string(massimo) + "(" + nome + "." + colonna +
                                                     ", excluded." + colonna + ")"
                                               : "excluded." + colonna);
    }
    return sql;
}

std::span<const TabellaPropria> tabelle_proprie() {
    return TABELLE;
}

bool crea_tabelle_proprie() {
    bool tutte = true;
    for (const TabellaPropria& t : TABELLE)
        tutte = _execute_query(sul_server() ? tabella_per_server(t.create_sql)
                                            : std::string(t.create_sql))
                    .ok &&
                tutte;
    for (const std::string_view indice : INDICI)
        tutte = _execute_query(indice).ok && tutte;
    return tutte;
}

} // namespace corvello
