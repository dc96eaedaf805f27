// The layout's versions: a file of every earlier version of the program brought forward at
// start-up to what a new file is, its rows kept; a file or server written by a newer program
// refused and left as it was.
#include "cartella_temporanea.h"
#include "dati/avvio_database.h"
#include "dati/creazione_tabelle.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "dati/ripristino.h"
#include "dati/schema.h"
#include "dati/versioni.h"
#include "file_altrui.h"
#include "motori.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// The program's own tables as it wrote them before the layout recorded its version, in the order
// they came: the quotes' numbers, their sends, then the fiscal data and the invoices.
constexpr const char* NUMERI =
    "CREATE TABLE IF NOT EXISTS numeri_preventivi (id_preventivo INTEGER PRIMARY KEY, anno "
    "INTEGER NOT NULL, progressivo INTEGER NOT NULL, data_creazione TEXT, UNIQUE (anno, "
    "progressivo));"
    "CREATE TABLE IF NOT EXISTS contatori_preventivi (anno INTEGER PRIMARY KEY, ultimo INTEGER "
    "NOT NULL);";
constexpr const char* INVII =
    "CREATE TABLE IF NOT EXISTS invii_preventivi (id INTEGER PRIMARY KEY, id_preventivo INTEGER "
    "NOT NULL, data_creazione TEXT, numero TEXT, data_invio TEXT NOT NULL, destinatario TEXT, "
    "riuscito INTEGER NOT NULL, errore TEXT, nome_allegato TEXT, pdf BLOB);"
    "CREATE INDEX IF NOT EXISTS indice_invii_preventivo ON invii_preventivi (id_preventivo, "
    "data_invio);";
constexpr const char* FATTURE =
    "CREATE TABLE IF NOT EXISTS dati_fiscali_azienda (id INTEGER PRIMARY KEY CHECK (id = 1), via "
    "TEXT, civico TEXT, cap TEXT, comune TEXT, provincia TEXT, nazione TEXT DEFAULT 'IT', "
    "codice_fiscale TEXT, regime_fiscale TEXT DEFAULT 'RF01', banca TEXT, prossimo_invio "
    "INTEGER NOT NULL DEFAULT 1);"
    "CREATE TABLE IF NOT EXISTS dati_fiscali_clienti (id_cliente INTEGER PRIMARY KEY, via TEXT, "
    "civico TEXT, cap TEXT, comune TEXT, provincia TEXT, nazione TEXT DEFAULT 'IT', "
    "codice_fiscale TEXT, codice_destinatario TEXT, pec TEXT);"
    "CREATE TABLE IF NOT EXISTS fatture (id INTEGER PRIMARY KEY AUTOINCREMENT, tipo TEXT NOT "
    "NULL DEFAULT 'TD01', anno INTEGER NOT NULL, numero INTEGER NOT NULL, data TEXT NOT NULL, "
    "id_cliente INTEGER, nome_cliente TEXT, id_preventivo INTEGER, data_creazione_preventivo "
    "TEXT, id_fattura_origine INTEGER, stato TEXT NOT NULL DEFAULT 'Da inviare', "
    "modalita_pagamento TEXT, scadenza TEXT, imponibile INTEGER NOT NULL, imposta INTEGER NOT "
    "NULL, totale INTEGER NOT NULL, progressivo_invio TEXT, parti TEXT, creata_il TEXT DEFAULT "
    "CURRENT_TIMESTAMP, UNIQUE (anno, numero));"
    "CREATE TABLE IF NOT EXISTS righe_fatture (id INTEGER PRIMARY KEY, id_fattura INTEGER NOT "
    "NULL, posizione INTEGER NOT NULL, descrizione TEXT NOT NULL, quantita INTEGER NOT NULL, "
    "prezzo INTEGER NOT NULL, aliquota INTEGER NOT NULL, natura TEXT);"
    "CREATE TABLE IF NOT EXISTS contatori_fatture (anno INTEGER PRIMARY KEY, ultimo INTEGER NOT "
    "NULL);"
    "CREATE INDEX IF NOT EXISTS indice_righe_fattura ON righe_fatture (id_fattura, posizione);"
    "CREATE INDEX IF NOT EXISTS indice_fatture_preventivo ON fatture (id_preventivo);";

std::string dieci_tabelle() {
    std::string script;
    for (const DescrizioneTabella& t : tabelle())
        if (t.gruppo == Gruppo::originale) script += crea_tabella(t, Motore::file) + ";";
    return script;
}

// A database file written by an earlier program, with an office's rows.
void file_di_allora(const std::string& schema) {
    test::scrivi_come_altro_programma(
        DATABASE_NAME,
        schema + "INSERT INTO impostazioni VALUES (1, 240, 1.85);"
                 "INSERT INTO azienda_proprietaria (id, ragione_sociale) VALUES (1, 'Rossi Srl');"
                 "INSERT INTO clienti (id, ragione_sociale) VALUES (1, 'Bianchi');"
                 "INSERT INTO preventivi (id, data_creazione, id_cliente, prezzo_finale) VALUES "
                 "(1, '2025-11-02 09:00:00', 1, 500), (2, '2026-01-10 09:00:00', 1, 700);");
}

// What the engine knows of the layout: every table's columns with their declared type,
// nullability, default and key, and the indexes.
std::string struttura() {
    const std::string sql =
        sul_server()
            ? "SELECT string_agg(table_name || '.' || column_name || ' ' || data_type || ' ' || "
              "is_nullable || ' ' || COALESCE(column_default, ''), '; ' ORDER BY table_name, "
              "ordinal_position) || ' | ' || (SELECT string_agg(indexname, ', ' ORDER BY "
              "indexname) FROM pg_indexes WHERE schemaname = current_schema()) AS s FROM "
              "information_schema.columns WHERE table_schema = current_schema()"
            : "SELECT group_concat(riga, '; ') || ' | ' || (SELECT group_concat(name, ', ') FROM "
              "(SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name)) AS s FROM "
              "(SELECT m.name || '.' || p.name || ' ' || p.type || ' ' || p.\"notnull\" || ' ' || "
              "COALESCE(p.dflt_value, '') || ' ' || p.pk AS riga FROM sqlite_master m, "
              "pragma_table_info(m.name) p WHERE m.type = 'table' AND m.name != 'sqlite_sequence' "
              "ORDER BY m.name, p.cid)";
    const auto r = _execute_query(sql, {}, Fetch::uno);
    return r.ok ? r.righe.front().testo("s") : r.errore;
}

Value versione() {
    return _execute_query("SELECT versione FROM stato_database", {}, Fetch::uno)
        .righe.front()["versione"];
}

std::string numeri() {
    std::string s;
    for (const Row& r : get_elenco_preventivi().value_or(Rows{}))
        s += r.testo("numero") + " ";
    return s;
}

} // namespace

// A file of every version before the layout recorded one: the first start makes of it what a new
// file is (the program's tables, its indexes, the version), keeps its rows and numbers its quotes
// in order of creation; the next start changes nothing.
TEST(Versioni, OgniFileDiPrimaVieneAggiornato) {
    std::string nuovo;
    {
        test::CartellaTemporanea cartella;
        setup_database();
        nuovo = struttura();
    }
    struct Epoca {
        const char* nome;
        std::string schema;
    };
    const Epoca epoche[] = {
        {"le dieci tabelle", dieci_tabelle()},
        {"i numeri dei preventivi", dieci_tabelle() + NUMERI},
        {"gli invii", dieci_tabelle() + NUMERI + INVII},
        {"le fatture", dieci_tabelle() + NUMERI + INVII + FATTURE +
                           "CREATE INDEX indice_preventivi_creazione ON preventivi "
                           "(data_creazione);"},
    };
    for (const Epoca& e : epoche) {
        SCOPED_TRACE(e.nome);
        test::CartellaTemporanea cartella;
        file_di_allora(e.schema);
        const DatabaseTrovato trovato = prepara_database();
        ASSERT_FALSE(trovato.problema) << *trovato.problema;
        EXPECT_EQ(struttura(), nuovo);
        EXPECT_EQ(versione(), Value(VERSIONE_DATABASE));
        EXPECT_EQ(numeri(), "2026/0001 2025/0001 ");
        EXPECT_EQ(get_azienda()->testo("ragione_sociale"), "Rossi Srl");
        ASSERT_FALSE(prepara_database().problema);
        EXPECT_EQ(numeri(), "2026/0001 2025/0001 ");
    }
}

// A file of the first recorded layout, whose invoices all had a number: they keep it, their ids
// and the id sequence (a deleted invoice's id is not given again), and a draft without a number
// goes in beside them.
TEST(Versioni, LeFattureDellaStruttura1TengonoINumeri) {
    std::string nuovo;
    {
        test::CartellaTemporanea cartella;
        setup_database();
        nuovo = struttura();
    }
    test::CartellaTemporanea cartella;
    file_di_allora(
        dieci_tabelle() + NUMERI + INVII + FATTURE +
        "CREATE INDEX indice_preventivi_creazione ON preventivi (data_creazione);"
        "CREATE TABLE stato_database (id INTEGER PRIMARY KEY CHECK (id = 1), versione INTEGER "
        "NOT NULL, ultimo_backup_automatico TEXT);"
        "INSERT INTO stato_database VALUES (1, 1, NULL);"
        "INSERT INTO fatture (id, anno, numero, data, id_cliente, imponibile, imposta, totale, "
        "stato) VALUES (7, 2026, 3, '2026-01-10', 1, 10000, 2200, 12200, 'Inviata'), (9, 2026, "
        "4, '2026-01-11', 1, 100, 22, 122, 'Da inviare');"
        "INSERT INTO righe_fatture (id_fattura, posizione, descrizione, quantita, prezzo, "
        "aliquota) VALUES (7, 1, 'Trasporto', 100, 10000, 2200);"
        "DELETE FROM fatture WHERE id = 9; INSERT INTO contatori_fatture VALUES (2026, 4);");
    const DatabaseTrovato trovato = prepara_database();
    ASSERT_FALSE(trovato.problema) << *trovato.problema;
    EXPECT_EQ(struttura(), nuovo);
    EXPECT_EQ(versione(), Value(VERSIONE_DATABASE));
    const auto inviata = get_fattura(7);
    ASSERT_TRUE(inviata);
    EXPECT_EQ(numero_fattura(inviata->documento.numero, inviata->documento.anno), "3/2026");
    EXPECT_EQ(inviata->stato, INVIATA);
    EXPECT_EQ(inviata->dati.righe.size(), 1u);
    DatiFattura bozza;
    bozza.data = std::chrono::year{2026} / 2 / 1;
    bozza.id_cliente = 1;
    bozza.righe = {{"Sosta", 100, 5000, 2200, {}}};
    const Inserimento aggiunta = add_fattura(bozza);
    ASSERT_TRUE(aggiunta) << aggiunta.testo;
    EXPECT_EQ(*aggiunta, 10);
    const Esito numerata = numera_fattura(*aggiunta);
    EXPECT_EQ(numerata.testo, "5/2026");
}

// A file of the second layout, before a client could be a private person or pay under split
// payment: its clients' fiscal rows keep what they had and gain the new columns, empty.
TEST(Versioni, IDatiFiscaliDellaStruttura2SiAllungano) {
    std::string nuovo;
    {
        test::CartellaTemporanea cartella;
        setup_database();
        nuovo = struttura();
    }
    test::CartellaTemporanea cartella;
    std::string fatture_2 = FATTURE;
    const std::string numero = "numero INTEGER NOT NULL,";
    fatture_2.replace(fatture_2.find(numero), numero.size(), "numero INTEGER,");
    file_di_allora(dieci_tabelle() + NUMERI + INVII + fatture_2 +
                   "CREATE INDEX indice_preventivi_creazione ON preventivi (data_creazione);"
                   "CREATE TABLE stato_database (id INTEGER PRIMARY KEY CHECK (id = 1), versione "
                   "INTEGER NOT NULL, ultimo_backup_automatico TEXT);"
                   "INSERT INTO stato_database VALUES (1, 2, NULL);"
                   "INSERT INTO dati_fiscali_clienti (id_cliente, cap, pec) VALUES (1, '20100', "
                   "'bianchi@pec.it');");
    const DatabaseTrovato trovato = prepara_database();
    ASSERT_FALSE(trovato.problema) << *trovato.problema;
    EXPECT_EQ(struttura(), nuovo);
    EXPECT_EQ(versione(), Value(VERSIONE_DATABASE));
    const auto fiscali = get_dati_fiscali_cliente(1);
    ASSERT_TRUE(fiscali);
    EXPECT_EQ(fiscali->testo("pec"), "bianchi@pec.it");
    EXPECT_TRUE((*fiscali)["scissione_pagamenti"].e_nullo());
    ASSERT_TRUE(
        update_cliente_con_dati_fiscali(1, {}, {{"nome", "Anna"}, {"cognome", "Bianchi"}}).ok);
    EXPECT_EQ(get_dati_fiscali_cliente(1)->testo("cognome"), "Bianchi");
}

// A database written by a newer program is left exactly as it is, and start-up says why.
TEST(Versioni, UnFilePiuRecenteRestaComE) {
    test::CartellaTemporanea cartella;
    setup_database();
    _execute_query("UPDATE stato_database SET versione = ?", {Value(VERSIONE_DATABASE + 1)});
    _execute_query("DROP TABLE contatori_fatture");
    const std::string prima = test::leggi_file(DATABASE_NAME);
    const DatabaseTrovato trovato = prepara_database();
    ASSERT_TRUE(trovato.problema);
    EXPECT_TRUE(trovato.problema->starts_with(
        "è stato scritto da una versione più recente di Corvello (struttura " +
        std::to_string(VERSIONE_DATABASE + 1) + ", questo programma arriva alla " +
        std::to_string(VERSIONE_DATABASE) + ")"))
        << *trovato.problema;
    EXPECT_EQ(test::leggi_file(DATABASE_NAME), prima);
}

// Restoring a backup over a newer program's database replaces it whole: the database takes the
// backup's rows and this program's version, and the newer one is kept as the safety copy.
TEST(Versioni, UnBackupPrendeIlPostoDiUnFilePiuRecente) {
    test::CartellaTemporanea cartella;
    setup_database();
    _execute_query("INSERT INTO clienti (ragione_sociale) VALUES ('Nel backup')");
    ASSERT_TRUE(_execute_query("VACUUM INTO 'backup.db'").ok);
    _execute_query("INSERT INTO clienti (ragione_sociale) VALUES ('Dopo')");
    _execute_query("UPDATE stato_database SET versione = ?", {Value(VERSIONE_DATABASE + 1)});
    const std::string recente = test::leggi_file(DATABASE_NAME);
    const Esito ripristino = ripristina_backup("backup.db");
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_EQ(versione(), Value(VERSIONE_DATABASE));
    EXPECT_EQ(get_all_clienti()->size(), 1u);
    EXPECT_FALSE(prepara_database().problema);
    EXPECT_EQ(test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO), recente);
}

// The shared server of an office that ran the program before versions were recorded is brought
// forward like a file; a newer program's is refused, untouched.
TEST(Versioni, IlServerDiPrimaVieneAggiornato) {
    test::CartellaTemporanea cartella;
    std::string nuovo;
    {
        test::MotoreDiProva server(Motore::server);
        setup_database();
        nuovo = struttura();
    }
    test::MotoreDiProva server(Motore::server);
    for (const DescrizioneTabella& t : tabelle())
        if (t.gruppo != Gruppo::stato)
            ASSERT_TRUE(_execute_query(crea_tabella(t, Motore::server)).ok);
    for (const Indice& i : indici())
        ASSERT_TRUE(_execute_query(crea_indice(i, Motore::server)).ok);
    _execute_query("INSERT INTO clienti (id, ragione_sociale) VALUES (1, 'Bianchi')");
    ASSERT_FALSE(prepara_database().problema);
    EXPECT_EQ(struttura(), nuovo);
    EXPECT_EQ(versione(), Value(VERSIONE_DATABASE));
    EXPECT_EQ(get_all_clienti()->size(), 1u);

    _execute_query("UPDATE stato_database SET versione = 7");
    const DatabaseTrovato trovato = prepara_database();
    ASSERT_TRUE(trovato.problema);
    EXPECT_TRUE(trovato.problema->starts_with("il database condiviso è stato scritto da una "
                                              "versione più recente"))
        << *trovato.problema;
    EXPECT_EQ(versione(), Value(7));
}
