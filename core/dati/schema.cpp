#include "dati/schema.h"

#include <algorithm>
#include <array>

namespace corvello {

namespace {

using namespace std::string_view_literals;

constexpr std::array COLONNE_VEICOLI = {"id"sv,
                                        "nome_profilo"sv,
                                        "stato"sv,
                                        "tipo_acquisizione"sv,
                                        "costo_mensile_canone"sv,
                                        "costo_mezzo"sv,
                                        "valore_residuo"sv,
                                        "km_vita_utile"sv,
                                        "anni_ammortamento"sv,
                                        "costo_bollo_annuale"sv,
                                        "costo_assicurazione_annuale"sv,
                                        "costo_gomme"sv,
                                        "km_gomme"sv,
                                        "costo_manutenzione"sv,
                                        "km_manutenzione"sv,
                                        "consumo_l_100km"sv,
                                        "scadenza_bollo"sv,
                                        "scadenza_assicurazione"sv,
                                        "scadenza_revisione"sv,
                                        "scadenza_tachigrafo"sv};
constexpr std::array COLONNE_DIPENDENTI = {"id"sv,
                                           "nome_dipendente"sv,
                                           "costo_aziendale_annuale"sv,
                                           "giorni_lavorativi_annui"sv,
                                           "ore_lavorative_giornaliere"sv,
                                           "scadenza_patente"sv,
                                           "scadenza_cqc"sv,
                                           "scadenza_medica"sv,
                                           "scadenza_tachi"sv,
                                           "scadenza_sicurezza"sv,
                                           "scadenza_primo_soccorso"sv,
                                           "scadenza_rls"sv,
                                           "scadenza_antincendio"sv,
                                           "scadenza_muletto"sv,
                                           "desc_extra1"sv,
                                           "scadenza_extra1"sv,
                                           "desc_extra2"sv,
                                           "scadenza_extra2"sv};
constexpr std::array COLONNE_MANUTENZIONI = {"id"sv,          "id_veicolo"sv,    "data"sv,
                                             "descrizione"sv, "km_al_momento"sv, "costo"sv};
constexpr std::array COLONNE_COSTI = {"id"sv, "voce_costo"sv, "costo_annuale"sv};
constexpr std::array COLONNE_RICAVI = {"id"sv, "voce_ricavo"sv, "importo_annuale"sv};
constexpr std::array COLONNE_IMPOSTAZIONI = {"id"sv, "giorni_lavorativi_annui"sv,
                                             "costo_carburante_l"sv};
constexpr std::array COLONNE_AZIENDA = {"id"sv,
                                        "ragione_sociale"sv,
                                        "indirizzo"sv,
                                        "piva"sv,
                                        "telefono"sv,
                                        "email"sv,
                                        "iban"sv,
                                        "note_footer"sv,
                                        "email_smtp_server"sv,
                                        "email_smtp_port"sv,
                                        "email_username"sv,
                                        "email_password"sv};
constexpr std::array COLONNE_CLIENTI = {"id"sv,   "ragione_sociale"sv, "indirizzo"sv,
                                        "piva"sv, "email"sv,           "telefono"sv};
constexpr std::array COLONNE_PREVENTIVI = {
    "id"sv,           "data_creazione"sv, "id_cliente"sv,        "descrizione_lavoro"sv,
    "note_interne"sv, "note_cliente"sv,   "dati_calcolo_json"sv, "prezzo_finale"sv,
    "stato"sv};
constexpr std::array COLONNE_GIRI = {
    "id"sv,          "nome_giro"sv,       "id_cliente"sv,     "km_totali"sv,
    "ore_stimate"sv, "costi_accessori"sv, "prezzo_cliente"sv, "giri_mensili"sv};

constexpr std::array SCHEMA = {
    DefinizioneTabella{Tabella::veicoli, R"(CREATE TABLE IF NOT EXISTS veicoli (
    id INTEGER PRIMARY KEY,
    nome_profilo TEXT UNIQUE,
    stato TEXT,
    tipo_acquisizione TEXT,
    costo_mensile_canone REAL,
    costo_mezzo REAL,
    valore_residuo REAL,
    km_vita_utile REAL,
    anni_ammortamento INTEGER,
    costo_bollo_annuale REAL,
    costo_assicurazione_annuale REAL,
    costo_gomme REAL,
    km_gomme REAL,
    costo_manutenzione REAL,
    km_manutenzione REAL,
    consumo_l_100km REAL,
    scadenza_bollo TEXT,
    scadenza_assicurazione TEXT,
    scadenza_revisione TEXT,
    scadenza_tachigrafo TEXT
))",
                       COLONNE_VEICOLI},
    DefinizioneTabella{Tabella::dipendenti, R"(CREATE TABLE IF NOT EXISTS dipendenti (
    id INTEGER PRIMARY KEY,
    nome_dipendente TEXT UNIQUE,
    costo_aziendale_annuale REAL,
    giorni_lavorativi_annui INTEGER,
    ore_lavorative_giornaliere REAL,
    scadenza_patente TEXT,
    scadenza_cqc TEXT,
    scadenza_medica TEXT,
    scadenza_tachi TEXT,
    scadenza_sicurezza TEXT,
    scadenza_primo_soccorso TEXT,
    scadenza_rls TEXT,
    scadenza_antincendio TEXT,
    scadenza_muletto TEXT,
    desc_extra1 TEXT,
    scadenza_extra1 TEXT,
    desc_extra2 TEXT,
    scadenza_extra2 TEXT
))",
                       COLONNE_DIPENDENTI},
    DefinizioneTabella{Tabella::manutenzioni_reali,
                       R"(CREATE TABLE IF NOT EXISTS manutenzioni_reali (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_veicolo INTEGER,
    data TEXT,
    descrizione TEXT,
    km_al_momento REAL,
    costo REAL,
    FOREIGN KEY(id_veicolo) REFERENCES veicoli(id)
))",
                       COLONNE_MANUTENZIONI},
    DefinizioneTabella{Tabella::costi_strutturali, R"(CREATE TABLE IF NOT EXISTS costi_strutturali (
    id INTEGER PRIMARY KEY,
    voce_costo TEXT UNIQUE,
    costo_annuale REAL
))",
                       COLONNE_COSTI},
    DefinizioneTabella{Tabella::ricavi_fissi, R"(CREATE TABLE IF NOT EXISTS ricavi_fissi (
    id INTEGER PRIMARY KEY,
    voce_ricavo TEXT UNIQUE,
    importo_annuale REAL
))",
                       COLONNE_RICAVI},
    DefinizioneTabella{Tabella::impostazioni, R"(CREATE TABLE IF NOT EXISTS impostazioni (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    giorni_lavorativi_annui INTEGER,
    costo_carburante_l REAL
))",
                       COLONNE_IMPOSTAZIONI},
    DefinizioneTabella{Tabella::azienda_proprietaria,
                       R"(CREATE TABLE IF NOT EXISTS azienda_proprietaria (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    ragione_sociale TEXT,
    indirizzo TEXT,
    piva TEXT,
    telefono TEXT,
    email TEXT,
    iban TEXT,
    note_footer TEXT,
    email_smtp_server TEXT,
    email_smtp_port INTEGER,
    email_username TEXT,
    email_password TEXT
))",
                       COLONNE_AZIENDA},
    DefinizioneTabella{Tabella::clienti, R"(CREATE TABLE IF NOT EXISTS clienti (
    id INTEGER PRIMARY KEY,
    ragione_sociale TEXT UNIQUE,
    indirizzo TEXT,
    piva TEXT,
    email TEXT,
    telefono TEXT
))",
                       COLONNE_CLIENTI},
    DefinizioneTabella{Tabella::preventivi, R"(CREATE TABLE IF NOT EXISTS preventivi (
    id INTEGER PRIMARY KEY,
    data_creazione TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    id_cliente INTEGER,
    descrizione_lavoro TEXT,
    note_interne TEXT,
    note_cliente TEXT,
    dati_calcolo_json TEXT,
    prezzo_finale REAL,
    stato TEXT DEFAULT 'Bozza',
    FOREIGN KEY(id_cliente) REFERENCES clienti(id)
))",
                       COLONNE_PREVENTIVI},
    DefinizioneTabella{Tabella::giri_fissi, R"(CREATE TABLE IF NOT EXISTS giri_fissi (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nome_giro TEXT UNIQUE NOT NULL,
    id_cliente INTEGER,
    km_totali REAL,
    ore_stimate REAL,
    costi_accessori REAL,
    prezzo_cliente REAL,
    giri_mensili INTEGER DEFAULT 1,
    FOREIGN KEY(id_cliente) REFERENCES clienti(id)
))",
                       COLONNE_GIRI},
};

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

std::span<const DefinizioneTabella> schema() {
    return SCHEMA;
}

const DefinizioneTabella& definizione(Tabella tabella) {
    return *std::find_if(SCHEMA.begin(), SCHEMA.end(),
                         [&](const auto& d) { return d.tabella == tabella; });
}

bool colonna_di(Tabella tabella, std::string_view colonna) {
    const auto colonne = definizione(tabella).colonne;
    return std::find(colonne.begin(), colonne.end(), colonna) != colonne.end();
}

std::string elenco_colonne(std::span<const std::string_view> colonne) {
    std::string elenco;
    for (const auto c : colonne)
        elenco += (elenco.empty() ? "" : ", ") + std::string(c);
    return elenco;
}

std::span<const std::string_view> costi_strutturali_iniziali() {
    return COSTI_INIZIALI;
}

std::string_view nome_tabella(Tabella tabella) {
    switch (tabella) {
    case Tabella::veicoli:
        return "veicoli";
    case Tabella::dipendenti:
        return "dipendenti";
    case Tabella::manutenzioni_reali:
        return "manutenzioni_reali";
    case Tabella::costi_strutturali:
        return "costi_strutturali";
    case Tabella::ricavi_fissi:
        return "ricavi_fissi";
    case Tabella::impostazioni:
        return "impostazioni";
    case Tabella::azienda_proprietaria:
        return "azienda_proprietaria";
    case Tabella::clienti:
        return "clienti";
    case Tabella::preventivi:
        return "preventivi";
    case Tabella::giri_fissi:
        return "giri_fissi";
    }
    return {};
}

} // namespace corvello
