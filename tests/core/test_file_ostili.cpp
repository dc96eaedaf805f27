// Restores of files that another program, a damaged disk or a careless hand changed: one table of
// cases, each a change to an office's good backup, what the restore must do with it and what must
// hold afterwards, on the file and on the server.
#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "dati/numeri_preventivi.h"
#include "dati/ripristino.h"
#include "dati/versioni.h"
#include "esempi.h"
#include "file_altrui.h"
#include "motori.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace corvello;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// What the program reads of an office, to tell whether a restore changed anything.
struct Lettura {
    Rows clienti, veicoli, elenco, fatture;
    std::optional<Row> fiscali;
    bool operator==(const Lettura&) const = default;
};

Lettura leggi_tutto() {
    return {*get_all_clienti(), *get_all_veicoli(), *get_elenco_preventivi(), *get_elenco_fatture(),
            get_dati_fiscali_azienda()};
}

std::vector<std::string> nomi_clienti() {
    std::vector<std::string> nomi;
    for (const Row& r : get_all_clienti().value_or(Rows{}))
        nomi.push_back(r.testo("ragione_sociale"));
    return nomi;
}

// The objects of the database in use, as its engine lists them.
std::vector<std::string> oggetti() {
    const auto r = _execute_query(
        sul_server() ? "SELECT table_name AS nome FROM information_schema.tables WHERE "
                       "table_schema = current_schema() UNION ALL SELECT column_name FROM "
                       "information_schema.columns WHERE table_schema = current_schema() ORDER BY 1"
                     : "SELECT name AS nome FROM sqlite_master UNION ALL SELECT p.name FROM "
                       "sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' "
                       "ORDER BY 1",
        {}, Fetch::tutti);
    std::vector<std::string> nomi;
    for (const Row& riga : r.righe)
        nomi.push_back(riga.testo("nome"));
    return nomi;
}

class FileOstili : public testing::TestWithParam<test::Motore> {
protected:
    test::CartellaTemporanea cartella;
    test::MotoreDiProva motore{GetParam()};
    std::int64_t cliente = 0;

    bool sul_file() const { return GetParam() == test::Motore::file; }

    // An office with a client and its fiscal data, a numbered quote, an invoice and a vehicle,
    // kept as "buono.db"; then the database changes, so that a restore shows.
    void SetUp() override {
        setup_database();
        cliente = test::scrivi_azienda_e_cliente_per_fatture();
        add_veicolo({{"nome_profilo", "AB123CD"}, {"costo_mezzo", 85000.5}});
        add_preventivo({{"id_cliente", cliente},
                        {"prezzo_finale", 900.0},
                        {"data_creazione", "2026-03-05 09:00:00"}});
        ASSERT_TRUE(test::fattura_emessa(fattura(2026y / March / 6)));
        _execute_query("UPDATE fatture SET creata_il = '2026-03-06 10:00:00'");
        ASSERT_TRUE(scrivi_backup("buono.db").ok);
        add_cliente({{"ragione_sociale", "Dopo il backup"}});
    }

    DatiFattura fattura(year_month_day data) const {
        DatiFattura d;
        d.data = data;
        d.id_cliente = cliente;
        d.righe = {{"Trasporto", 100, 90000, 2200, {}}};
        return d;
    }

    // The good backup changed by `sql`, as "nome"; `prima` runs first, on a connection of its
    // own (a change to the schema's text takes effect on the next one).
    fs::path cambiato(const std::string& nome, const std::string& sql,
                      const std::string& prima = {}) {
        fs::copy_file("buono.db", nome, fs::copy_options::overwrite_existing);
        if (!prima.empty()) test::scrivi_come_altro_programma(nome, prima);
        test::scrivi_come_altro_programma(nome, sql);
        return nome;
    }
};

// What another program added to a file is left out, and listed; the rest is restored, and the
// program's own backup of it restores again.
TEST_P(FileOstili, CioCheIlProgrammaNonConosceRestaFuori) {
    struct Caso {
        const char* nome;
        const char* sql;
        const char* elencato;
    };
    const Caso casi[] = {
        {"trigger",
         "CREATE TRIGGER cancella AFTER UPDATE ON preventivi BEGIN DELETE FROM clienti; "
         "END",
         "il trigger «cancella»"},
        {"vista", "CREATE VIEW elenco AS SELECT * FROM clienti", "la vista «elenco»"},
        {"tabella", "CREATE TABLE spia (x); INSERT INTO spia VALUES (1)",
         "la tabella estranea «spia»"},
        {"colonna", "ALTER TABLE clienti ADD COLUMN segreto TEXT DEFAULT 'no'",
         "la colonna «segreto» della tabella «clienti»"},
        {"colonna propria", "ALTER TABLE fatture ADD COLUMN sconto REAL",
         "la colonna «sconto» della tabella «fatture»"},
        {"espressione", "CREATE INDEX i ON clienti (lower(ragione_sociale))", "l'indice «i»"},
        {"parziale", "CREATE INDEX p ON clienti (email) WHERE email IS NOT NULL", "l'indice «p»"},
    };
    const std::vector<std::string> nostri = oggetti();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const Preparazione preparato = prepara_ripristino(cambiato("caso.db", c.sql));
        ASSERT_TRUE(preparato.file) << preparato.rifiuto;
        EXPECT_EQ(preparato.file->resoconto().ignorati, std::vector<std::string>{c.elencato});
        EXPECT_NE(preparato.file->resoconto().testo().find(c.elencato), std::string::npos);
        const Esito fatto = ripristina(*preparato.file);
        ASSERT_TRUE(fatto.ok) << fatto.testo;
        EXPECT_EQ(nomi_clienti(), std::vector<std::string>{"Bianchi Logistica"});
        EXPECT_EQ(oggetti(), nostri);
        // Nothing of the file's runs in the program's statements.
        ASSERT_TRUE(update_stato_preventivo(1, "Accettato").ok);
        EXPECT_EQ(nomi_clienti().size(), 1u);
        // What the program itself writes of this database restores again.
        ASSERT_TRUE(scrivi_backup("di_nuovo.db").ok);
        ASSERT_TRUE(ripristina_backup("di_nuovo.db").ok);
        ASSERT_TRUE(ripristina_backup(COPIA_PRIMA_DEL_RIPRISTINO).ok);
    }
}

// A database another tool added a column to: its backups and its safety copies restore, and
// the column stays where it was added.
TEST_P(FileOstili, IBackupDiUnDatabaseCambiatoDaAltriSiRipristinano) {
    ASSERT_TRUE(_execute_query("ALTER TABLE clienti ADD COLUMN nota TEXT").ok);
    ASSERT_TRUE(scrivi_backup("con_la_nota.db").ok);
    add_cliente({{"ragione_sociale", "Dopo la nota"}});
    ASSERT_TRUE(ripristina_backup("buono.db").ok);
    EXPECT_EQ(nomi_clienti(), std::vector<std::string>{"Bianchi Logistica"});
    const Esito sicurezza = ripristina_backup(COPIA_PRIMA_DEL_RIPRISTINO);
    ASSERT_TRUE(sicurezza.ok) << sicurezza.testo;
    EXPECT_EQ(nomi_clienti().size(), 3u);
    const Esito backup = ripristina_backup("con_la_nota.db");
    ASSERT_TRUE(backup.ok) << backup.testo;
    EXPECT_EQ(nomi_clienti().size(), 2u);
}

// Values the program can read but would not write as they are: an empty number becomes no
// value, a text that is not UTF-8 is shown replaced; both are told, and an invoice for the client
// whose name was not UTF-8 is written.
TEST_P(FileOstili, ValoriDaSistemareSonoSistematiEDetti) {
    const Preparazione preparato = prepara_ripristino(
        cambiato("caso.db", "UPDATE veicoli SET costo_mezzo = ''; UPDATE clienti SET "
                            "ragione_sociale = CAST(X'4269616E63686920E0' AS TEXT)"));
    ASSERT_TRUE(preparato.file) << preparato.rifiuto;
    EXPECT_EQ(preparato.file->resoconto().vuoti_resi_nulli, 1);
    EXPECT_EQ(preparato.file->resoconto().testi_riparati, 1);
    EXPECT_NE(preparato.file->resoconto().testo().find("sostituiti con «\xEF\xBF\xBD»"),
              std::string::npos);
    ASSERT_TRUE(ripristina(*preparato.file).ok);
    EXPECT_TRUE(get_all_veicoli()->front()["costo_mezzo"].e_nullo());
    EXPECT_EQ(nomi_clienti(), std::vector<std::string>{"Bianchi \xEF\xBF\xBD"});
    const Inserimento scritta = add_fattura(fattura(2026y / March / 7));
    ASSERT_TRUE(scritta) << scritta.testo;
    EXPECT_EQ(get_fattura(*scritta)->documento.cessionario.denominazione, "Bianchi \xEF\xBF\xBD");
}

// A file with values the program cannot use is refused before anything changes, naming the
// table, the column and the row; the previous safety copy stays.
TEST_P(FileOstili, ValoriInutilizzabiliRifiutanoIlFile) {
    struct Caso {
        std::string sql;
        const char* motivo;
        std::string prima = {};
    };
    // "stato" is NOT NULL in the program's table: another program's table would not be.
    const std::string senza_vincolo =
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'stato TEXT NOT "
        "NULL', 'stato TEXT') WHERE name = 'fatture'; PRAGMA writable_schema = OFF";
    const Caso casi[] = {
        {"UPDATE contatori_preventivi SET ultimo = 'x'",
         "nella tabella «contatori_preventivi», riga con anno 2026, colonna «ultimo» contiene «x» "
         "dove va un numero"},
        {"UPDATE contatori_fatture SET ultimo = -3",
         "colonna «ultimo» contiene -3, ma un contatore non è mai negativo"},
        {"UPDATE dati_fiscali_azienda SET prossimo_invio = 2.5",
         "colonna «prossimo_invio» contiene 2.5 dove va un numero intero"},
        {"UPDATE fatture SET numero = 2.5",
         "nella tabella «fatture», riga con id 1, colonna «numero» contiene 2.5 dove va un numero "
         "intero"},
        {"UPDATE righe_fatture SET prezzo = 'molto'",
         "colonna «prezzo» contiene «molto» dove va un numero"},
        {"UPDATE clienti SET ragione_sociale = 'A' || char(0) || 'B'",
         "colonna «ragione_sociale» contiene un carattere nullo"},
        {"UPDATE clienti SET email = X'00FF'", "colonna «email» contiene dati binari"},
        {"UPDATE fatture SET stato = NULL",
         "colonna «stato» è vuota, ma il programma ha bisogno di un valore", senza_vincolo},
    };
    ASSERT_TRUE(scrivi_backup("precedente.db").ok);
    fs::copy_file("precedente.db", COPIA_PRIMA_DEL_RIPRISTINO);
    const std::string sicurezza = test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO);
    const Lettura prima = leggi_tutto();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.sql);
        const Esito rifiutato = ripristina_backup(cambiato("caso.db", c.sql, c.prima));
        EXPECT_FALSE(rifiutato.ok);
        EXPECT_TRUE(rifiutato.testo.starts_with(
            "Il file scelto contiene valori che il programma non può usare: "))
            << rifiutato.testo;
        EXPECT_NE(rifiutato.testo.find(c.motivo), std::string::npos) << rifiutato.testo;
        EXPECT_EQ(leggi_tutto(), prima);
        EXPECT_EQ(test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO), sicurezza);
    }
}

// A file the engine refuses part-way (another program's table without the uniqueness of names,
// two clients of one name): nothing changes, and the safety copy of the restore before stays.
TEST_P(FileOstili, UnRifiutoAMetaNonToccaLaCopiaDiSicurezza) {
    ASSERT_TRUE(scrivi_backup(COPIA_PRIMA_DEL_RIPRISTINO).ok);
    const std::string sicurezza = test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO);
    const Lettura prima = leggi_tutto();
    const Esito e = ripristina_backup(
        cambiato("doppio.db",
                 "CREATE TABLE copia AS SELECT * FROM clienti; DROP TABLE clienti; CREATE TABLE "
                 "clienti (id INTEGER PRIMARY KEY, ragione_sociale TEXT, indirizzo TEXT, piva "
                 "TEXT, email TEXT, telefono TEXT); INSERT INTO clienti SELECT * FROM copia; "
                 "DROP TABLE copia; INSERT INTO clienti (ragione_sociale) VALUES ('Bianchi "
                 "Logistica')"));
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(
        e.testo.starts_with("Il ripristino non è riuscito, il database è rimasto com'era: "))
        << e.testo;
    EXPECT_EQ(leggi_tutto(), prima);
    EXPECT_EQ(test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO), sicurezza);
}

// A text in a number column of the ten tables: the file keeps it, as the engine always did; the
// server cannot, and says where it is.
TEST_P(FileOstili, UnTestoDoveVaUnNumero) {
    const Esito e =
        ripristina_backup(cambiato("caso.db", "UPDATE veicoli SET costo_mezzo = 'tanto'"));
    EXPECT_EQ(e.ok, sul_file()) << e.testo;
    if (sul_file())
        EXPECT_EQ(get_all_veicoli()->front()["costo_mezzo"], Value("tanto"));
    else
        EXPECT_NE(e.testo.find("nella tabella «veicoli», riga con id 1, colonna «costo_mezzo» "
                               "contiene «tanto» dove va un numero"),
                  std::string::npos)
            << e.testo;
}

// Files that are not the program's at all, or not this version's, are refused as a whole.
TEST_P(FileOstili, FileCheNonSonoDelProgrammaSonoRifiutati) {
    struct Caso {
        const char* nome;
        std::string sql;
        std::string motivo;
    };
    const Caso casi[] = {
        {"mancante.db",
         "ALTER TABLE giri_fissi RENAME TO vecchi; CREATE TABLE giri_fissi (id INTEGER PRIMARY "
         "KEY, nome_giro TEXT)",
         "Il file scelto non è un backup di questo programma: nella tabella «giri_fissi» mancano "
         "le colonne id_cliente, km_totali"},
        {"recente.db", "UPDATE stato_database SET versione = 99",
         "Il file scelto è stato scritto da una versione più recente di Corvello (struttura 99, "
         "questo programma arriva alla " +
             std::to_string(VERSIONE_DATABASE) + ")"},
        {"versione.db", "UPDATE stato_database SET versione = 'uno'",
         "Il file scelto non è un backup di questo programma: la versione registrata"},
    };
    const Lettura prima = leggi_tutto();
    for (const Caso& c : casi) {
        const Esito e = ripristina_backup(cambiato(c.nome, c.sql));
        EXPECT_FALSE(e.ok) << c.nome;
        EXPECT_TRUE(e.testo.starts_with(c.motivo)) << c.nome << ": " << e.testo;
        EXPECT_EQ(leggi_tutto(), prima) << c.nome;
    }
    // The header of a table's page overwritten: the engine's check finds it.
    fs::copy_file("buono.db", "danneggiato.db");
    {
        std::fstream f("danneggiato.db", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(2 * 4096);
        f << std::string(12, '\x55');
    }
    const Esito danneggiato = ripristina_backup("danneggiato.db");
    EXPECT_FALSE(danneggiato.ok);
    EXPECT_TRUE(danneggiato.testo.starts_with(
        "Il file scelto è danneggiato (controllo di integrità fallito"))
        << danneggiato.testo;
    EXPECT_EQ(leggi_tutto(), prima);
}

// A restore is one state: a backup from before the program's own tables brings back its clients
// and quotes without the fiscal rows and invoices written since (a client given that id later
// never inherits them); the counters keep the higher value, and a quote the backup has keeps the
// number its client read.
TEST_P(FileOstili, UnBackupVecchioEUnoStatoSolo) {
    const std::string numero_prima = (*get_elenco_preventivi())[0].testo("numero");
    // After the backup, a client with its fiscal data and an invoice.
    const auto dopo = prima_riga_con(get_all_clienti(), "ragione_sociale", "Dopo il backup");
    const std::int64_t id_dopo = (*dopo)["id"].intero();
    ASSERT_TRUE(update_cliente_con_dati_fiscali(id_dopo, {}, {{"pec", "dopo@pec.it"}}).ok);
    DatiFattura sua = fattura(2026y / March / 7);
    sua.id_cliente = id_dopo;
    ASSERT_TRUE(test::fattura_emessa(sua));

    const Esito e = ripristina_backup(cambiato(
        "vecchio.db", "DROP TABLE fatture; DROP TABLE righe_fatture; DROP TABLE contatori_fatture; "
                      "DROP TABLE dati_fiscali_clienti; DROP TABLE dati_fiscali_azienda; DROP "
                      "TABLE numeri_preventivi; DROP TABLE contatori_preventivi; DROP TABLE "
                      "invii_preventivi; DROP TABLE stato_database"));
    ASSERT_TRUE(e.ok) << e.testo;
    EXPECT_TRUE(get_elenco_fatture()->empty());
    EXPECT_TRUE(get_dati_fiscali_cliente(cliente)->empty());
    EXPECT_EQ((*get_elenco_preventivi())[0].testo("numero"), numero_prima);
    // The client that takes the gone client's id starts with nothing of it.
    const auto nuovo = *add_cliente({{"ragione_sociale", "Nuovo"}});
    EXPECT_EQ(nuovo, id_dopo);
    EXPECT_TRUE(get_dati_fiscali_cliente(nuovo)->empty());
    // The invoices' and the quotes' numbers given before are never given again.
    const auto nuova = test::fattura_emessa(fattura(2026y / March / 8));
    EXPECT_EQ(get_fattura(nuova)->documento.numero, 3);
    add_preventivo({{"prezzo_finale", 1.0}, {"data_creazione", "2026-03-09 09:00:00"}});
    EXPECT_EQ((*get_elenco_preventivi())[0].testo("numero"), "2026/0002");
}

// The counters merge as numbers: a text in the database's own counter (another program's) never
// outranks the backup's number, which is what the next quote and transmission follow.
TEST_P(FileOstili, IContatoriSiUnisconoComeNumeri) {
    if (!sul_file()) GTEST_SKIP() << "the server's number columns hold no text";
    ASSERT_TRUE(_execute_query("UPDATE contatori_preventivi SET ultimo = 'x'").ok);
    ASSERT_TRUE(_execute_query("UPDATE dati_fiscali_azienda SET prossimo_invio = 'y'").ok);
    // Until then nothing is numbered from the text: the save is refused, naming it.
    const Inserimento rifiutato =
        add_preventivo({{"prezzo_finale", 1.0}, {"data_creazione", "2026-04-01 09:00:00"}});
    EXPECT_FALSE(rifiutato);
    EXPECT_NE(rifiutato.testo.find("«contatori_preventivi», riga con anno 2026, colonna «ultimo»"),
              std::string::npos)
        << rifiutato.testo;
    EXPECT_EQ(conta_preventivi(), std::optional<std::int64_t>(1)) << "saved without its number";
    EXPECT_FALSE(prendi_progressivo_invio());
    ASSERT_TRUE(ripristina_backup("buono.db").ok);
    ASSERT_TRUE(
        add_preventivo({{"prezzo_finale", 1.0}, {"data_creazione", "2026-04-01 09:00:00"}}));
    EXPECT_EQ((*get_elenco_preventivi())[0].testo("numero"), "2026/0002");
    EXPECT_EQ(prendi_progressivo_invio(), 1);
}

// Before a restore the question says what would be gone.
TEST_P(FileOstili, LaDomandaDiceCosaSiPerde) {
    const auto preparato = [](const char* file) { return prepara_ripristino(file).file; };
    EXPECT_EQ(cosa_si_perde(*preparato("buono.db")), "");
    add_preventivo({{"prezzo_finale", 2.0}, {"data_creazione", "2026-11-02 09:00:00"}});
    EXPECT_EQ(cosa_si_perde(*preparato("buono.db")),
              "Il preventivo salvato dopo il 06/03/2026 non ci sarà più: resta nella copia di "
              "sicurezza.");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(add_fattura(fattura(2026y / November / 3)));
    add_preventivo({{"prezzo_finale", 3.0}, {"data_creazione", "2026-11-04 09:00:00"}});
    EXPECT_EQ(cosa_si_perde(*preparato("buono.db")),
              "Le 2 fatture e i 2 preventivi salvati dopo il 06/03/2026 non ci saranno più: "
              "restano nella copia di sicurezza.");
}

INSTANTIATE_TEST_SUITE_P(DueMotori, FileOstili, test::ENTRAMBI_I_MOTORI, test::nome_motore);

} // namespace
