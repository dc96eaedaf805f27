/*
 * Describes the three registers (clients, drivers, vehicles) as record dialogs, plus the text of
 * each register's cards. Each `modulo_*` builds its `ModuloRecord` once, as a function-local
 * static, on the first call. The description holds the fields as column key, label and kind, then
 * the table and the functions that read, add, update and delete its rows. Only clients go further:
 * their typed values are split into the client row and the fiscal row before each write, and they
 * are checked before saving. They also get `fiscali_del_cliente`, whose signature matches
 * `RecordAperto::LetturaCollegata`, so the fiscal columns can be compared too.
 */
#include "views/registri.h"

#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "fiscale/dati_digitati.h"
#include "parole.h"

#include <algorithm>

namespace corvello {

namespace {

// The four field builders differ only in kind and, for `facoltativo`, the extra trailing `true`.
// Labels are read as UTF-8, so accented labels such as "Sì" or "Quantità" keep their letters.
FieldSpec testo(const char* chiave, const char* etichetta) {
    return {chiave, QString::fromUtf8(etichetta), TipoCampo::text, {}};
}
FieldSpec facoltativo(const char* chiave, const char* etichetta) {
    return {chiave, QString::fromUtf8(etichetta), TipoCampo::text, {}, true};
}
FieldSpec numero(const char* chiave, const char* etichetta) {
    return {chiave, QString::fromUtf8(etichetta), TipoCampo::numeric, {}};
}
FieldSpec scelta(const char* chiave, const char* etichetta, QStringList opzioni) {
    return {chiave, QString::fromUtf8(etichetta), TipoCampo::combo, std::move(opzioni)};
}

// A client's typed values split into its row and its fiscal row, both as stored.
std::pair<Row, Row> cliente_e_dati_fiscali(const Row& valori) {
    Row cliente;
    Row fiscali;
    // The column list is taken once, outside the loop, and each typed column is searched in it.
    const auto colonne_fiscali = colonne_fiscali_cliente();
    // The values go through `normalizza_dati_fiscali` first, so the split and the write see the
    // normalised values. A column in the fiscal list goes to the fiscal row; every other column
    // goes to the client row.
    for (const auto& [colonna, valore] : normalizza_dati_fiscali(valori)) {
        const bool fiscale = std::find(colonne_fiscali.begin(), colonne_fiscali.end(), colonna) !=
                             colonne_fiscali.end();
        (fiscale ? fiscali : cliente).set(colonna, valore);
    }
    return {std::move(cliente), std::move(fiscali)};
}

// A client's fiscal row with every column but its key, null where it has none, as the
// register's joined read shows it.
std::optional<Row> fiscali_del_cliente(std::int64_t id) {
    // When the fiscal data cannot be read, the comparison gets nothing rather than an empty row.
    const auto letti = get_dati_fiscali_cliente(id);
    if (!letti) return std::nullopt;
    Row fiscali;
    // The keys come from the same column list `cliente_e_dati_fiscali` uses to split the form's
    // values, so this row and the typed fiscal row carry the same columns.
    for (const std::string_view colonna : colonne_fiscali_cliente())
        fiscali.set(colonna, (*letti)[colonna]);
    return fiscali;
}

} // namespace

// A function-local static: the returned reference stays valid after the call, and every caller
// shares the one description.
const ModuloRecord& modulo_cliente() {
    static const ModuloRecord modulo{
        QStringLiteral("Nuovo Cliente"),
        QStringLiteral("Modifica Cliente"),
        // The VAT number may stay empty for a private person (nome and cognome below).
        {testo("ragione_sociale", "Ragione Sociale"),
         testo("indirizzo", "Indirizzo"),
         facoltativo("piva", "P.IVA"),
         testo("email", "Email"),
         testo("telefono", "Telefono"),
         // What the electronic invoice needs, below the client's usual data.
         facoltativo("via", "Via / Piazza (fattura elettronica)"),
         facoltativo("civico", "N. civico"),
         facoltativo("cap", "CAP"),
         facoltativo("comune", "Comune"),
         facoltativo("provincia", "Provincia (sigla)"),
         facoltativo("nazione", "Nazione (sigla, vuoto = IT)"),
         facoltativo("codice_fiscale", "Codice fiscale"),
         facoltativo("codice_destinatario", "Codice destinatario SdI"),
         facoltativo("pec", "PEC"),
         // A private person is written by name and surname; split payment for public bodies
         // and the firms the law lists.
         facoltativo("nome", "Nome (persona fisica)"),
         facoltativo("cognome", "Cognome (persona fisica)"),
         {"scissione_pagamenti",
          QStringLiteral("Scissione dei pagamenti (split payment)"),
          TipoCampo::combo,
          {QStringLiteral("No"), QStringLiteral("Sì")},
          true}},
        "ragione_sociale",
        Tabella::clienti,
        get_clienti_con_dati_fiscali,
        [](const Row& valori) {
            // A new client is written with one call that takes both rows, the client's and its
            // fiscal one.
            const auto [cliente, fiscali] = cliente_e_dati_fiscali(valori);
            return add_cliente_con_dati_fiscali(cliente, fiscali);
        },
        [](std::int64_t id, const Row& valori) {
            // The update takes the same split as the add, keyed by the client's `id`.
            const auto [cliente, fiscali] = cliente_e_dati_fiscali(valori);
            return update_cliente_con_dati_fiscali(id, cliente, fiscali);
        },
        delete_cliente,
        {},
        [](const Row& valori) -> std::optional<std::string> {
            // The checks run in order and the first error found is returned: fiscal data first,
            // then a missing VAT number, then a VAT number equal to the company's own. When no
            // company is stored, an empty number is passed for the comparison.
            if (auto errore = errore_dati_fiscali(valori)) return errore;
            if (auto errore = errore_partita_iva_mancante(valori)) return errore;
            const auto azienda = get_azienda();
            return errore_partita_iva_propria(valori, azienda ? azienda->testo("piva") : "");
        },
        fiscali_del_cliente};
    return modulo;
}

// Drivers hand the register functions over directly: their values are not split or checked, and
// there is no linked read.
const ModuloRecord& modulo_autista() {
    static const ModuloRecord modulo{
        QStringLiteral("Nuovo Autista"),
        QStringLiteral("Modifica Autista"),
        {testo("nome_dipendente", "Nome e Cognome"),
         numero("costo_aziendale_annuale", "Costo Annuo Azienda (€)"),
         numero("giorni_lavorativi_annui", "Giorni Lavorati/Anno"),
         numero("ore_lavorative_giornaliere", "Ore Medie/Giorno"),
         testo("scadenza_patente", "Scad. Patente (GG/MM/AAAA)"),
         testo("scadenza_cqc", "Scad. CQC (GG/MM/AAAA)"),
         testo("scadenza_tachi", "Scad. Carta Tachigrafica (GG/MM/AAAA)"),
         testo("scadenza_medica", "Scad. Visita Medica (GG/MM/AAAA)"),
         testo("scadenza_sicurezza", "Scad. Corso Sicurezza (GG/MM/AAAA)"),
         testo("scadenza_muletto", "Scad. Patentino Muletto (GG/MM/AAAA)"),
         testo("scadenza_primo_soccorso", "Scad. Primo Soccorso (Opzionale)"),
         testo("scadenza_antincendio", "Scad. Antincendio (Opzionale)"),
         testo("scadenza_rls", "Scad. RLS (Opzionale)"),
         testo("desc_extra1", "Descrizione Extra 1 (es. Gru)"),
         testo("scadenza_extra1", "Scadenza Extra 1 (GG/MM/AAAA)"),
         testo("desc_extra2", "Descrizione Extra 2"),
         testo("scadenza_extra2", "Scadenza Extra 2 (GG/MM/AAAA)")},
        "nome_dipendente",
        Tabella::dipendenti,
        get_all_dipendenti,
        add_dipendente,
        update_dipendente,
        delete_dipendente};
    return modulo;
}

// The two choice fields take their options from `parola`, so the stored `stato` is the same text
// the choices and `testo_veicolo` show.
const ModuloRecord& modulo_veicolo() {
    static const ModuloRecord modulo{
        QStringLiteral("Nuovo Veicolo"),
        QStringLiteral("Modifica Veicolo"),
        {testo("nome_profilo", "Targa/Nome"),
         scelta("stato", "Stato", {parola(PRODUTTIVO), parola(FERMO)}),
         scelta("tipo_acquisizione", "Acquisto", {parola(PROPRIETA), parola(LEASING_NOLEGGIO)}),
         numero("costo_mezzo", "Costo Acquisto (€)"),
         numero("valore_residuo", "Valore Rivendita (€)"), numero("km_vita_utile", "Km Vita Utile"),
         numero("anni_ammortamento", "Anni Ammortamento"),
         numero("costo_mensile_canone", "Rata Leasing (€)"),
         numero("costo_bollo_annuale", "Bollo Annuo (€)"),
         numero("costo_assicurazione_annuale", "Assicurazione Annua (€)"),
         numero("consumo_l_100km", "Consumo L/100km"), numero("costo_gomme", "Costo Gomme (€)"),
         numero("km_gomme", "Durata Gomme (Km)"),
         numero("costo_manutenzione", "Costo Tagliando (€)"),
         numero("km_manutenzione", "Km Tagliando"),
         testo("scadenza_bollo", "Scad. Bollo (DD/MM/YYYY)"),
         testo("scadenza_assicurazione", "Scad. Assicurazione (DD/MM/YYYY)"),
         testo("scadenza_revisione", "Scad. Revisione (DD/MM/YYYY)"),
         testo("scadenza_tachigrafo", "Scad. Tachigrafo (DD/MM/YYYY)")},
        "nome_profilo",
        Tabella::veicoli,
        get_all_veicoli,
        add_veicolo,
        update_veicolo,
        delete_veicolo};
    return modulo;
}

QString testo_cliente(const Row& riga) {
    return QString::fromStdString(riga.testo("ragione_sociale"));
}

QString testo_autista(const Row& riga) {
    return QString::fromStdString(riga.testo("nome_dipendente"));
}

// The text is joined as one `std::string` from the two stored columns, then converted once.
QString testo_veicolo(const Row& riga) {
    return QString::fromStdString(riga.testo("nome_profilo") + " (" + riga.testo("stato") + ")");
}

} // namespace corvello
