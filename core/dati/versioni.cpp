#include "dati/versioni.h"

#include "dati/creazione_tabelle.h"
#include "dati/schema.h"
#include "testo/formato.h"

#include <algorithm>
#include <array>
#include <functional>

namespace corvello {

namespace {

constexpr std::string_view TABELLA_STATO = "stato_database";

std::optional<std::string> esegui_o_motivo(const Esecutore& esegui, const std::string& sql,
                                           const std::vector<Value>& valori = {}) {
    const RisultatoQuery r = esegui(sql, valori, Fetch::nessuno);
    if (r.ok) return std::nullopt;
    return r.errore;
}

// The tables `quali` picks and every index, where missing.
std::optional<std::string> crea_dove_mancano(const Esecutore& esegui, Motore motore,
                                             std::function<bool(const DescrizioneTabella&)> quali) {
    for (const DescrizioneTabella& t : tabelle())
        if (quali(t))
            if (auto motivo = esegui_o_motivo(esegui, crea_tabella(t, motore))) return motivo;
    for (const Indice& i : indici())
        if (auto motivo = esegui_o_motivo(esegui, crea_indice(i, motore))) return motivo;
    return std::nullopt;
}

// A draft has no number yet: `fatture.numero` takes nulls. The server drops the constraint; the
// file, which cannot, makes the table again under its new description and moves the rows and
// the id sequence over (no table refers to it through a key the engine enforces).
std::optional<std::string> numero_facoltativo(const Esecutore& esegui, Motore motore) {
    if (motore == Motore::server)
        return esegui_o_motivo(esegui, "ALTER TABLE fatture ALTER COLUMN numero DROP NOT NULL");
    const DescrizioneTabella& fatture = *descrizione("fatture");
    std::string colonne;
    for (const Colonna& c : fatture.colonne)
        colonne += (colonne.empty() ? "" : ", ") + std::string(c.nome);
    for (const std::string& sql :
         {std::string("ALTER TABLE fatture RENAME TO fatture_struttura_1"),
          crea_tabella(fatture, motore),
          "INSERT INTO fatture (" + colonne + ") SELECT " + colonne + " FROM fatture_struttura_1",
          std::string("UPDATE sqlite_sequence SET seq = (SELECT MAX(seq) FROM sqlite_sequence "
                      "WHERE name IN ('fatture', 'fatture_struttura_1')) WHERE name = 'fatture'"),
          std::string("DROP TABLE fatture_struttura_1")})
        if (auto motivo = esegui_o_motivo(esegui, sql)) return motivo;
    return crea_dove_mancano(esegui, motore, [](const DescrizioneTabella&) { return false; });
}

bool colonna_presente(const Esecutore& esegui, Motore motore, std::string_view tabella,
                      std::string_view colonna) {
    const RisultatoQuery r = esegui(
        motore == Motore::file
            ? "SELECT 1 FROM pragma_table_info(?) WHERE name = ?"
            : "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() AND "
              "table_name = ? AND column_name = ?",
        {Value(tabella), Value(colonna)}, Fetch::uno);
    return r.ok && !r.righe.empty();
}

// A client may be a private person, and may pay the VAT to the state itself (split payment): the
// columns where missing.
std::optional<std::string> persona_e_scissione(const Esecutore& esegui, Motore motore) {
    const DescrizioneTabella& fiscali = *descrizione("dati_fiscali_clienti");
    for (const std::string_view colonna : {"nome", "cognome", "scissione_pagamenti"})
        if (!colonna_presente(esegui, motore, fiscali.nome, colonna))
            if (auto motivo = esegui_o_motivo(esegui, aggiungi_colonna(fiscali, colonna, motore)))
                return motivo;
    return std::nullopt;
}

// The invoices' e-mails are recorded as the quotes' are.
std::optional<std::string> invii_delle_fatture(const Esecutore& esegui, Motore motore) {
    return crea_dove_mancano(esegui, motore,
                             [](const DescrizioneTabella& t) { return t.nome == "invii_fatture"; });
}

struct Passo {
    // The version the step brings the database to, from the one before.
    std::int64_t verso;
    std::optional<std::string> (*esegui)(const Esecutore&, Motore);
};

// The steps, in order; each runs on a database of the version before it. A step may meet what a
// newer program's creation already made (a table of the description as it is now): it makes only
// what is missing.
constexpr std::array<Passo, 4> PASSI = {{
    // Version 0 is any file of the program before it recorded versions: the ten tables, and none,
    // some or all of its own tables of that time (the quotes' numbers and counters, their sends,
    // the fiscal data, the invoices, their lines and counters), which never changed their columns,
    // and perhaps without the indexes.
    {1,
     [](const Esecutore& esegui, Motore motore) {
         return crea_dove_mancano(esegui, motore, [](const DescrizioneTabella& t) {
             return t.gruppo != Gruppo::originale;
         });
     }},
    {2, numero_facoltativo},
    {3, persona_e_scissione},
    {4, invii_delle_fatture},
}};

std::optional<std::string> registra_versione(const Esecutore& esegui) {
    return esegui_o_motivo(esegui,
                           "INSERT INTO stato_database (id, versione) VALUES (1, ?) ON CONFLICT "
                           "(id) DO UPDATE SET versione = excluded.versione",
                           {Value(VERSIONE_DATABASE)});
}

} // namespace

bool tabella_presente(const Esecutore& esegui, Motore motore, std::string_view tabella) {
    const RisultatoQuery r = esegui(
        motore == Motore::file ? "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"
                               : "SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                 "current_schema() AND table_name = ?",
        {Value(tabella)}, Fetch::uno);
    return r.ok && !r.righe.empty();
}

LetturaVersione leggi_versione(const Esecutore& esegui, Motore motore) {
    if (!tabella_presente(esegui, motore, TABELLA_STATO)) return {0, {}};
    const RisultatoQuery r =
        esegui("SELECT versione FROM stato_database WHERE id = 1", {}, Fetch::uno);
    if (!r.ok) return {std::nullopt, r.errore};
    if (r.righe.empty()) return {0, {}};
    const Value& v = r.righe.front()["versione"];
    if (!v.e_intero() || v.intero() < 0)
        return {std::nullopt, "la versione registrata nella tabella «stato_database» non è un "
                              "numero intero: " +
                                  testo_valore(v)};
    return {v.intero(), {}};
}

std::optional<bool> tabelle_tutte_presenti(const Esecutore& esegui, Motore motore,
                                           std::string& errore) {
    std::string nomi;
    std::vector<Value> valori;
    for (const DescrizioneTabella& t : tabelle()) {
        nomi.append(nomi.empty() ? "?" : ", ?");
        valori.emplace_back(t.nome);
    }
    const RisultatoQuery presenti = esegui(
        (motore == Motore::file ? "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' "
                                  "AND name IN ("
                                : "SELECT COUNT(*) AS n FROM information_schema.tables WHERE "
                                  "table_schema = current_schema() AND table_name IN (") +
            nomi + ")",
        valori, Fetch::uno);
    if (!presenti.ok) {
        errore = presenti.errore;
        return std::nullopt;
    }
    return presenti.righe.front()["n"] == Value(std::int64_t(tabelle().size()));
}

LetturaVersione versione_da_aggiornare(const Esecutore& esegui, Motore motore) {
    std::string errore;
    const auto tutte = tabelle_tutte_presenti(esegui, motore, errore);
    if (!tutte) return {std::nullopt, errore};
    LetturaVersione letta = leggi_versione(esegui, motore);
    if (letta.versione && !*tutte) letta.versione = std::min<std::int64_t>(*letta.versione, 0);
    return letta;
}

std::optional<std::string> versione_non_utilizzabile(std::int64_t versione) {
    if (versione <= VERSIONE_DATABASE) return std::nullopt;
    return "è stato scritto da una versione più recente di Corvello (struttura " +
           formatta_intero(versione) + ", questo programma arriva alla " +
           formatta_intero(VERSIONE_DATABASE) + "): aggiorna il programma su questo PC";
}

std::optional<std::string> porta_alla_versione_attuale(const Esecutore& esegui, Motore motore,
                                                       std::int64_t versione) {
    if (auto motivo = versione_non_utilizzabile(versione)) return motivo;
    for (const Passo& passo : PASSI)
        if (passo.verso > versione)
            if (auto motivo = passo.esegui(esegui, motore))
                return "aggiornamento alla struttura " + formatta_intero(passo.verso) +
                       " non riuscito: " + *motivo;
    return registra_versione(esegui);
}

std::optional<std::string> crea_schema(const Esecutore& esegui, Motore motore) {
    if (auto motivo =
            crea_dove_mancano(esegui, motore, [](const DescrizioneTabella&) { return true; }))
        return motivo;
    return registra_versione(esegui);
}

} // namespace corvello
