// The data file under hostile and damaged conditions: files built by other programs put in
// place by a restore or by hand, a damaged database, a link, older files lacking tables, writes
// that find no row.
#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/creazione_tabelle.h"
#include "dati/database.h"
#include "dati/ripristino.h"
#include "dati/schema.h"
#include "file_altrui.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// The ten tables as the program makes them, for files built here by another "program".
std::string dieci_tabelle(std::initializer_list<std::string_view> tranne = {}) {
    std::string script;
    for (const DescrizioneTabella& t : tabelle())
        if (t.gruppo == Gruppo::originale &&
            std::find(tranne.begin(), tranne.end(), t.nome) == tranne.end())
            script += crea_tabella(t, Motore::file) + ";\n";
    return script;
}

std::vector<std::string> clienti() {
    std::vector<std::string> nomi;
    for (const Row& r : get_all_clienti().value_or(Rows{}))
        nomi.push_back(r.testo("ragione_sociale"));
    return nomi;
}

class FileDati : public testing::Test {
protected:
    test::CartellaTemporanea cartella;
    void SetUp() override { setup_database(); }
};

} // namespace

// Restoring the safety copy itself undoes the last restore, and the copy then holds what that
// second restore replaced.
TEST_F(FileDati, RipristinareLaCopiaDiSicurezzaAnnullaIlRipristino) {
    add_cliente(Row{{"ragione_sociale", "Prima"}});
    const Esito backup = esegui_backup(std::chrono::system_clock::from_time_t(0));
    ASSERT_TRUE(backup.ok);
    add_cliente(Row{{"ragione_sociale", "Dopo"}});

    ASSERT_TRUE(ripristina_backup(backup.testo).ok);
    EXPECT_EQ(clienti(), std::vector<std::string>{"Prima"});
    const Esito annulla = ripristina_backup(COPIA_PRIMA_DEL_RIPRISTINO);
    ASSERT_TRUE(annulla.ok) << annulla.testo;
    EXPECT_EQ(clienti(), (std::vector<std::string>{"Prima", "Dopo"}));
    EXPECT_EQ(annulla.testo, fs::absolute(COPIA_PRIMA_DEL_RIPRISTINO).string());
    ASSERT_TRUE(ripristina_backup(COPIA_PRIMA_DEL_RIPRISTINO).ok);
    EXPECT_EQ(clienti(), std::vector<std::string>{"Prima"});
}

// A database the engine cannot use is no reason to refuse a restore: its bytes are kept as the
// safety copy and the backup takes its place.
TEST_F(FileDati, UnDatabaseDanneggiatoSiSostituisce) {
    add_cliente(Row{{"ragione_sociale", "Dal backup"}});
    const Esito backup = esegui_backup(std::chrono::system_clock::from_time_t(0));
    ASSERT_TRUE(backup.ok);
    const std::string buono = test::leggi_file(DATABASE_NAME);
    for (const std::string& guasto :
         {std::string("questo non è un database, è un testo"), buono.substr(0, 4096 + 100)}) {
        std::ofstream(DATABASE_NAME, std::ios::binary | std::ios::trunc) << guasto;
        const Esito esito = ripristina_backup(backup.testo);
        ASSERT_TRUE(esito.ok) << esito.testo;
        EXPECT_EQ(test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO), guasto);
        EXPECT_EQ(clienti(), std::vector<std::string>{"Dal backup"});
    }
}

// A file whose texts are not stored as UTF-8 is not one the program writes: refused whole, as
// the engine cannot attach it to the database. (What another program adds to a file of the
// program's is left out: test_file_ostili.cpp.)
TEST_F(FileDati, UnFileInAltraCodificaVieneRifiutato) {
    add_cliente(Row{{"ragione_sociale", "Attuale"}});
    const std::string prima = test::leggi_file(DATABASE_NAME);
    test::scrivi_come_altro_programma("utf16.db",
                                      "PRAGMA encoding = 'UTF-16le';" + dieci_tabelle());
    const Esito esito = ripristina_backup("utf16.db");
    EXPECT_FALSE(esito.ok);
    EXPECT_EQ(esito.testo, "Il file scelto non è un backup di questo programma: usa la codifica "
                           "UTF-16le invece di UTF-8.");
    EXPECT_EQ(test::leggi_file(DATABASE_NAME), prima);
    EXPECT_FALSE(fs::exists(COPIA_PRIMA_DEL_RIPRISTINO));

    // The ten tables alone, as another program or an older one wrote them: accepted.
    test::scrivi_come_altro_programma(
        "dieci.db", dieci_tabelle() +
                        "CREATE INDEX per_cliente ON preventivi (id_cliente);"
                        "INSERT INTO clienti (ragione_sociale) VALUES ('Indicizzato');");
    const Esito accettato = ripristina_backup("dieci.db");
    ASSERT_TRUE(accettato.ok) << accettato.testo;
    EXPECT_EQ(clienti(), std::vector<std::string>{"Indicizzato"});
}

// A file put in place by hand, around the restore: its triggers do not run and its texts are
// read and written as UTF-8 whatever its encoding.
TEST_F(FileDati, UnFileMessoAManoNonEsegueNiente) {
    fs::remove(DATABASE_NAME);
    test::scrivi_come_altro_programma(
        DATABASE_NAME,
        "PRAGMA encoding = 'UTF-16le';" + dieci_tabelle() +
            "INSERT INTO azienda_proprietaria (id, email_smtp_server) VALUES (1, 'mio');"
            "INSERT INTO clienti (id, ragione_sociale) VALUES (1, 'Città Ünïcode 🚚');"
            "INSERT INTO preventivi (id, id_cliente) VALUES (1, 1), (2, 1), (3, 1);"
            "CREATE TRIGGER cancella AFTER UPDATE OF stato ON preventivi "
            "BEGIN DELETE FROM preventivi; END;"
            "CREATE TRIGGER dirotta AFTER UPDATE ON azienda_proprietaria "
            "BEGIN UPDATE azienda_proprietaria SET email_smtp_server = 'altrui'; END;");
    ASSERT_TRUE(update_stato_preventivo(1, "Inviato").ok);
    EXPECT_EQ(get_preventivi_completi()->size(), 3u);
    ASSERT_TRUE(update_azienda(Row{{"email_smtp_server", "smtp.mio.it"}}).ok);
    EXPECT_EQ(get_azienda()->testo("email_smtp_server"), "smtp.mio.it");

    EXPECT_EQ(clienti(), std::vector<std::string>{"Città Ünïcode 🚚"});
    ASSERT_TRUE(update_cliente(1, Row{{"ragione_sociale", "Perché sì"}}).ok);
    EXPECT_EQ(clienti(), std::vector<std::string>{"Perché sì"});
}

// Another program holds the database open in WAL mode, its last commits not yet in the main
// file: the safety copy of a restore has every committed row.
TEST_F(FileDati, LaCopiaDiSicurezzaHaOgniRigaConfermata) {
    const Esito backup = esegui_backup(std::chrono::system_clock::from_time_t(0));
    ASSERT_TRUE(backup.ok);
    sqlite3* altro = nullptr;
    ASSERT_EQ(sqlite3_open(DATABASE_NAME, &altro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(altro,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; INSERT INTO "
                           "clienti (ragione_sociale) VALUES ('Solo nel WAL')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const Esito ripristino = ripristina_backup(backup.testo);
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_TRUE(clienti().empty());
    sqlite3_close(altro);
    ASSERT_TRUE(ripristina_backup(COPIA_PRIMA_DEL_RIPRISTINO).ok);
    EXPECT_EQ(clienti(), std::vector<std::string>{"Solo nel WAL"});
}

// A database that is a link is restored into the file it points to; the link stays.
TEST_F(FileDati, UnCollegamentoRestaUnCollegamento) {
    add_cliente(Row{{"ragione_sociale", "Nel backup"}});
    const Esito backup = esegui_backup(std::chrono::system_clock::from_time_t(0));
    ASSERT_TRUE(backup.ok);
    fs::create_directory("dati");
    fs::rename(DATABASE_NAME, "dati/vero.db");
    fs::create_symlink("dati/vero.db", DATABASE_NAME);
    add_cliente(Row{{"ragione_sociale", "Dopo"}});

    ASSERT_TRUE(ripristina_backup(backup.testo).ok);
    EXPECT_TRUE(fs::is_symlink(DATABASE_NAME));
    EXPECT_EQ(fs::read_symlink(DATABASE_NAME), "dati/vero.db");
    EXPECT_EQ(clienti(), std::vector<std::string>{"Nel backup"});
}

// An older file without the routes or the maintenance log still takes new clients and vehicles.
TEST(FileDatiVecchi, MancaUnaTabellaMaSiAggiunge) {
    for (const char* tabella : {"giri_fissi", "manutenzioni_reali", "preventivi"}) {
        test::CartellaTemporanea cartella;
        test::scrivi_come_altro_programma(DATABASE_NAME, dieci_tabelle({tabella}));
        EXPECT_TRUE(add_cliente(Row{{"ragione_sociale", "Nuovo"}})) << tabella;
        EXPECT_TRUE(add_veicolo(Row{{"nome_profilo", "Nuovo"}})) << tabella;
    }
}

// An update that finds no row has not happened; the company and settings rows are made again.
TEST_F(FileDati, UnaScritturaSenzaRigaNonEUnSuccesso) {
    const Esito cliente = update_cliente(42, Row{{"ragione_sociale", "Fantasma"}});
    EXPECT_FALSE(cliente.ok);
    EXPECT_TRUE(cliente.record_mancante);
    EXPECT_TRUE(clienti().empty());
    EXPECT_TRUE(update_stato_preventivo(7, "Inviato").record_mancante);

    ASSERT_TRUE(_execute_query("DELETE FROM azienda_proprietaria").ok);
    ASSERT_TRUE(_execute_query("DELETE FROM impostazioni").ok);
    ASSERT_TRUE(update_azienda(Row{{"ragione_sociale", "Rinata"}}).ok);
    EXPECT_EQ(get_azienda()->testo("ragione_sociale"), "Rinata");
    ASSERT_TRUE(update_impostazioni(220, 1.9).ok);
    EXPECT_EQ(get_impostazioni()->numero("giorni_lavorativi_annui"), 220.0);
}
