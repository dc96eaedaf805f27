#include "dati/schema.h"

#include <algorithm>
#include <array>

namespace corvello {

namespace {

using namespace std::string_view_literals;
using T = TipoColonna;

constexpr const char* CHIAVE = "PRIMARY KEY";

// clang-format off
constexpr std::array VEICOLI = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"nome_profilo", T::testo, "UNIQUE"},
    Colonna{"stato", T::testo},
    Colonna{"tipo_acquisizione", T::testo},
    Colonna{"costo_mensile_canone", T::reale},
    Colonna{"costo_mezzo", T::reale},
    Colonna{"valore_residuo", T::reale},
    Colonna{"km_vita_utile", T::reale},
    Colonna{"anni_ammortamento", T::intero},
    Colonna{"costo_bollo_annuale", T::reale},
    Colonna{"costo_assicurazione_annuale", T::reale},
    Colonna{"costo_gomme", T::reale},
    Colonna{"km_gomme", T::reale},
    Colonna{"costo_manutenzione", T::reale},
    Colonna{"km_manutenzione", T::reale},
    Colonna{"consumo_l_100km", T::reale},
    Colonna{"scadenza_bollo", T::testo},
    Colonna{"scadenza_assicurazione", T::testo},
    Colonna{"scadenza_revisione", T::testo},
    Colonna{"scadenza_tachigrafo", T::testo},
};
constexpr std::array DIPENDENTI = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"nome_dipendente", T::testo, "UNIQUE"},
    Colonna{"costo_aziendale_annuale", T::reale},
    Colonna{"giorni_lavorativi_annui", T::intero},
    Colonna{"ore_lavorative_giornaliere", T::reale},
    Colonna{"scadenza_patente", T::testo},
    Colonna{"scadenza_cqc", T::testo},
    Colonna{"scadenza_medica", T::testo},
    Colonna{"scadenza_tachi", T::testo},
    Colonna{"scadenza_sicurezza", T::testo},
    Colonna{"scadenza_primo_soccorso", T::testo},
    Colonna{"scadenza_rls", T::testo},
    Colonna{"scadenza_antincendio", T::testo},
    Colonna{"scadenza_muletto", T::testo},
    Colonna{"desc_extra1", T::testo},
    Colonna{"scadenza_extra1", T::testo},
    Colonna{"desc_extra2", T::testo},
    Colonna{"scadenza_extra2", T::testo},
};
constexpr std::array MANUTENZIONI = {
    Colonna{"id", T::intero, "PRIMARY KEY AUTOINCREMENT"},
    Colonna{"id_veicolo", T::intero, {}, "veicoli"},
    Colonna{"data", T::testo},
    Colonna{"descrizione", T::testo},
    Colonna{"km_al_momento", T::reale},
    Colonna{"costo", T::reale},
};
constexpr std::array CLAUSOLE_MANUTENZIONI = {"FOREIGN KEY(id_veicolo) REFERENCES veicoli(id)"sv};
constexpr std::array COSTI = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"voce_costo", T::testo, "UNIQUE"},
    Colonna{"costo_annuale", T::reale},
};
constexpr std::array RICAVI = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"voce_ricavo", T::testo, "UNIQUE"},
    Colonna{"importo_annuale", T::reale},
};
constexpr std::array IMPOSTAZIONI = {
    Colonna{"id", T::intero, "PRIMARY KEY CHECK (id = 1)"},
    Colonna{"giorni_lavorativi_annui", T::intero},
    Colonna{"costo_carburante_l", T::reale},
};
constexpr std::array AZIENDA = {
    Colonna{"id", T::intero, "PRIMARY KEY CHECK (id = 1)"},
    Colonna{"ragione_sociale", T::testo},
    Colonna{"indirizzo", T::testo},
    Colonna{"piva", T::testo},
    Colonna{"telefono", T::testo},
    Colonna{"email", T::testo},
    Colonna{"iban", T::testo},
    Colonna{"note_footer", T::testo},
    Colonna{"email_smtp_server", T::testo},
    Colonna{"email_smtp_port", T::intero},
    Colonna{"email_username", T::testo},
    Colonna{"email_password", T::testo},
};
constexpr std::array CLIENTI = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"ragione_sociale", T::testo, "UNIQUE"},
    Colonna{"indirizzo", T::testo},
    Colonna{"piva", T::testo},
    Colonna{"email", T::testo},
    Colonna{"telefono", T::testo},
};
constexpr std::array PREVENTIVI = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"data_creazione", T::istante, "DEFAULT CURRENT_TIMESTAMP"},
    Colonna{"id_cliente", T::intero, {}, "clienti"},
    Colonna{"descrizione_lavoro", T::testo},
    Colonna{"note_interne", T::testo},
    Colonna{"note_cliente", T::testo},
    Colonna{"dati_calcolo_json", T::testo},
    Colonna{"prezzo_finale", T::reale},
    Colonna{"stato", T::testo, "DEFAULT 'Bozza'"},
};
constexpr std::array CLAUSOLE_PREVENTIVI = {"FOREIGN KEY(id_cliente) REFERENCES clienti(id)"sv};
constexpr std::array GIRI = {
    Colonna{"id", T::intero, "PRIMARY KEY AUTOINCREMENT"},
    Colonna{"nome_giro", T::testo, "UNIQUE NOT NULL"},
    Colonna{"id_cliente", T::intero, {}, "clienti"},
    Colonna{"km_totali", T::reale},
    Colonna{"ore_stimate", T::reale},
    Colonna{"costi_accessori", T::reale},
    Colonna{"prezzo_cliente", T::reale},
    Colonna{"giri_mensili", T::intero, "DEFAULT 1"},
};
constexpr std::array CLAUSOLE_GIRI = {"FOREIGN KEY(id_cliente) REFERENCES clienti(id)"sv};

// The yearly number of each quote ("2026/0001"). The creation time is the quote's as it was
// numbered: a quote deleted and its id given to a new one (by this program or another) is told
// apart, and numbered anew.
constexpr std::array NUMERI = {
    Colonna{"id_preventivo", T::intero, CHIAVE, "preventivi"},
    Colonna{"anno", T::intero, "NOT NULL"},
    Colonna{"progressivo", T::intero, "NOT NULL"},
    Colonna{"data_creazione", T::testo},
};
constexpr std::array CLAUSOLE_NUMERI = {"UNIQUE (anno, progressivo)"sv};
// The last number given in each year, kept when its quote is deleted: a number is never given
// twice, whatever a delete or a restore does.
constexpr std::array CONTATORI = {
    Colonna{"anno", T::intero, CHIAVE},
    Colonna{"ultimo", T::intero, "NOT NULL", {}, true},
};
// Each quote e-mail that went out or failed, with the number the client read and the PDF
// attached. The quote's creation time keys it with the id, as for the numbers; the PDF comes
// last, so reads without it never touch its pages.
constexpr std::array INVII = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"id_preventivo", T::intero, "NOT NULL", "preventivi"},
    Colonna{"data_creazione", T::testo},
    Colonna{"numero", T::testo},
    Colonna{"data_invio", T::testo, "NOT NULL"},
    Colonna{"destinatario", T::testo},
    Colonna{"riuscito", T::intero, "NOT NULL"},
    Colonna{"errore", T::testo},
    Colonna{"nome_allegato", T::testo},
    Colonna{"pdf", T::blob},
};
// What the electronic invoice needs beyond the company's row; prossimo_invio is the next
// transmission number: a number already used would make the exchange system refuse the file.
constexpr std::array FISCALI_AZIENDA = {
    Colonna{"id", T::intero, "PRIMARY KEY CHECK (id = 1)"},
    Colonna{"via", T::testo},
    Colonna{"civico", T::testo},
    Colonna{"cap", T::testo},
    Colonna{"comune", T::testo},
    Colonna{"provincia", T::testo},
    Colonna{"nazione", T::testo, "DEFAULT 'IT'"},
    Colonna{"codice_fiscale", T::testo},
    Colonna{"regime_fiscale", T::testo, "DEFAULT 'RF01'"},
    Colonna{"banca", T::testo},
    Colonna{"prossimo_invio", T::intero, "NOT NULL DEFAULT 1", {}, true},
};
// What the electronic invoice needs beyond a client's row.
constexpr std::array FISCALI_CLIENTI = {
    Colonna{"id_cliente", T::intero, CHIAVE, "clienti"},
    Colonna{"via", T::testo},
    Colonna{"civico", T::testo},
    Colonna{"cap", T::testo},
    Colonna{"comune", T::testo},
    Colonna{"provincia", T::testo},
    Colonna{"nazione", T::testo, "DEFAULT 'IT'"},
    Colonna{"codice_fiscale", T::testo},
    Colonna{"codice_destinatario", T::testo},
    Colonna{"pec", T::testo},
    // A private person's name and surname, written in the file in place of the client's name.
    Colonna{"nome", T::testo, {}, {}, false, 3},
    Colonna{"cognome", T::testo, {}, {}, false, 3},
    // "Sì" when the client pays the VAT to the state itself (split payment: public bodies and
    // the firms the law lists); empty or "No" otherwise.
    Colonna{"scissione_pagamenti", T::testo, {}, {}, false, 3},
};
// Invoices and credit notes: amounts in cents; the parties as sent (JSON); the quote keyed on
// its id and creation time, as for the sends. A draft ("Bozza") has no number: it takes the next
// of its year when it is issued, so that a deleted draft leaves no hole.
constexpr std::array FATTURE = {
    Colonna{"id", T::intero, "PRIMARY KEY AUTOINCREMENT"},
    Colonna{"tipo", T::testo, "NOT NULL DEFAULT 'TD01'"},
    Colonna{"anno", T::intero, "NOT NULL"},
    Colonna{"numero", T::intero},
    Colonna{"data", T::testo, "NOT NULL"},
    Colonna{"id_cliente", T::intero, {}, "clienti"},
    Colonna{"nome_cliente", T::testo},
    Colonna{"id_preventivo", T::intero, {}, "preventivi"},
    Colonna{"data_creazione_preventivo", T::testo},
    Colonna{"id_fattura_origine", T::intero, {}, "fatture"},
    Colonna{"stato", T::testo, "NOT NULL DEFAULT 'Da inviare'"},
    Colonna{"modalita_pagamento", T::testo},
    Colonna{"scadenza", T::testo},
    Colonna{"imponibile", T::intero, "NOT NULL"},
    Colonna{"imposta", T::intero, "NOT NULL"},
    Colonna{"totale", T::intero, "NOT NULL"},
    Colonna{"progressivo_invio", T::testo},
    Colonna{"parti", T::testo},
    Colonna{"creata_il", T::testo, "DEFAULT CURRENT_TIMESTAMP"},
};
constexpr std::array CLAUSOLE_FATTURE = {"UNIQUE (anno, numero)"sv};
// Each courtesy copy of an invoice or credit note e-mailed to the client, or failed, with the PDF
// that went out (last, so that reads without it never touch its pages).
constexpr std::array INVII_FATTURE = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"id_fattura", T::intero, "NOT NULL", "fatture"},
    Colonna{"data_invio", T::testo, "NOT NULL"},
    Colonna{"destinatario", T::testo},
    Colonna{"riuscito", T::intero, "NOT NULL"},
    Colonna{"errore", T::testo},
    Colonna{"nome_allegato", T::testo},
    Colonna{"pdf", T::blob},
};
// Quantities in hundredths, prices in cents, rates in hundredths of a percent.
constexpr std::array RIGHE_FATTURE = {
    Colonna{"id", T::intero, CHIAVE},
    Colonna{"id_fattura", T::intero, "NOT NULL", "fatture"},
    Colonna{"posizione", T::intero, "NOT NULL"},
    Colonna{"descrizione", T::testo, "NOT NULL"},
    Colonna{"quantita", T::intero, "NOT NULL"},
    Colonna{"prezzo", T::intero, "NOT NULL"},
    Colonna{"aliquota", T::intero, "NOT NULL"},
    Colonna{"natura", T::testo},
};
// The version of the database's layout, which start-up brings forward step by step, and when
// its last automatic backup was written (UTC), so that a clock stuck on one day does not stop
// them.
constexpr std::array STATO = {
    Colonna{"id", T::intero, "PRIMARY KEY CHECK (id = 1)"},
    Colonna{"versione", T::intero, "NOT NULL"},
    Colonna{"ultimo_backup_automatico", T::testo},
};

constexpr std::array TABELLE = {
    DescrizioneTabella{"veicoli", Gruppo::originale, VEICOLI},
    DescrizioneTabella{"dipendenti", Gruppo::originale, DIPENDENTI},
    DescrizioneTabella{"manutenzioni_reali", Gruppo::originale, MANUTENZIONI, CLAUSOLE_MANUTENZIONI},
    DescrizioneTabella{"costi_strutturali", Gruppo::originale, COSTI},
    DescrizioneTabella{"ricavi_fissi", Gruppo::originale, RICAVI},
    DescrizioneTabella{"impostazioni", Gruppo::originale, IMPOSTAZIONI},
    DescrizioneTabella{"azienda_proprietaria", Gruppo::originale, AZIENDA},
    DescrizioneTabella{"clienti", Gruppo::originale, CLIENTI},
    DescrizioneTabella{"preventivi", Gruppo::originale, PREVENTIVI, CLAUSOLE_PREVENTIVI},
    DescrizioneTabella{"giri_fissi", Gruppo::originale, GIRI, CLAUSOLE_GIRI},
    DescrizioneTabella{"numeri_preventivi", Gruppo::propria, NUMERI, CLAUSOLE_NUMERI, true},
    DescrizioneTabella{"contatori_preventivi", Gruppo::propria, CONTATORI},
    DescrizioneTabella{"invii_preventivi", Gruppo::propria, INVII, {}, true},
    DescrizioneTabella{"dati_fiscali_azienda", Gruppo::propria, FISCALI_AZIENDA},
    DescrizioneTabella{"dati_fiscali_clienti", Gruppo::propria, FISCALI_CLIENTI},
    DescrizioneTabella{"fatture", Gruppo::propria, FATTURE, CLAUSOLE_FATTURE},
    DescrizioneTabella{"righe_fatture", Gruppo::propria, RIGHE_FATTURE},
    DescrizioneTabella{"contatori_fatture", Gruppo::propria, CONTATORI},
    DescrizioneTabella{"invii_fatture", Gruppo::propria, INVII_FATTURE},
    DescrizioneTabella{"stato_database", Gruppo::stato, STATO},
};

constexpr std::array INDICI = {
    // The archive opens on its newest quotes: with this index it reads them without sorting
    // every quote. The server's runs in the list's own order, since its nulls would otherwise
    // come first.
    Indice{"indice_preventivi_creazione", "preventivi", "data_creazione",
           "data_creazione DESC NULLS LAST, id DESC"},
    // A quote's sends and its last one (the archive's list) found without reading the others.
    Indice{"indice_invii_preventivo", "invii_preventivi", "id_preventivo, data_invio",
           "id_preventivo, data_invio"},
    // A document's lines, and a quote's invoice for the archive's cards.
    Indice{"indice_righe_fattura", "righe_fatture", "id_fattura, posizione",
           "id_fattura, posizione"},
    Indice{"indice_fatture_preventivo", "fatture", "id_preventivo", "id_preventivo"},
    // A document's sends and its last one (the register's list).
    Indice{"indice_invii_fattura", "invii_fatture", "id_fattura, data_invio",
           "id_fattura, data_invio"},
};
// clang-format on

constexpr std::array COSTI_INIZIALI = {"Affitto Sede"sv,
                                       "Energia Elettrica"sv,
                                       "Telefonia/Internet"sv,
                                       "Commercialista"sv,
                                       "INPS"sv,
                                       "INAIL"sv,
                                       "Assicurazioni"sv,
                                       "Manutenzione Ufficio"sv,
                                       "Software"sv,
                                       "Consulente Lavoro"sv};

} // namespace

const Colonna& DescrizioneTabella::chiave() const {
    return *std::find_if(colonne.begin(), colonne.end(),
                         [](const Colonna& c) { return c.chiave(); });
}

const Colonna* DescrizioneTabella::colonna(std::string_view nome_colonna) const {
    const auto c = std::find_if(colonne.begin(), colonne.end(),
                                [&](const Colonna& c) { return c.nome == nome_colonna; });
    return c == colonne.end() ? nullptr : &*c;
}

bool DescrizioneTabella::autoincremento() const {
    return chiave().vincoli.find("AUTOINCREMENT") != std::string_view::npos;
}

bool DescrizioneTabella::contatore() const {
    return std::any_of(colonne.begin(), colonne.end(),
                       [](const Colonna& c) { return c.contatore; });
}

std::span<const DescrizioneTabella> tabelle() {
    return TABELLE;
}

const DescrizioneTabella& descrizione(Tabella tabella) {
    return TABELLE[static_cast<std::size_t>(tabella)];
}

const DescrizioneTabella* descrizione(std::string_view nome) {
    const auto t = std::find_if(TABELLE.begin(), TABELLE.end(),
                                [&](const DescrizioneTabella& t) { return t.nome == nome; });
    return t == TABELLE.end() ? nullptr : &*t;
}

bool colonna_di(Tabella tabella, std::string_view colonna) {
    return descrizione(tabella).colonna(colonna) != nullptr;
}

std::string nome_leggibile(std::string_view colonna) {
    std::string nome(colonna);
    std::replace(nome.begin(), nome.end(), '_', ' ');
    return nome;
}

std::span<const Indice> indici() {
    return INDICI;
}

std::string elenco_colonne(const DescrizioneTabella& tabella) {
    std::string elenco;
    for (const Colonna& c : tabella.colonne)
        elenco.append(elenco.empty() ? "" : ", ").append(c.nome);
    return elenco;
}

std::vector<std::pair<const DescrizioneTabella*, const Colonna*>>
riferimenti_a(std::string_view tabella) {
    std::vector<std::pair<const DescrizioneTabella*, const Colonna*>> trovati;
    for (const DescrizioneTabella& t : TABELLE)
        for (const Colonna& c : t.colonne)
            if (c.rimanda_a == tabella) trovati.emplace_back(&t, &c);
    return trovati;
}

std::span<const std::string_view> costi_strutturali_iniziali() {
    return COSTI_INIZIALI;
}

std::string_view nome_tabella(Tabella tabella) {
    return descrizione(tabella).nome;
}

} // namespace corvello
