/*
 * Tests manual backups and restores of the live database, run in a fresh temporary folder where
 * SetUp creates trasporti_be.db. esegui_backup copies the database to a file named after the given
 * instant, and returns that name in its text. ripristina_backup replaces the database with a
 * chosen file after keeping the current one as COPIA_PRIMA_DEL_RIPRISTINO. On refusal, the live
 * database must stay byte for byte as it was. The tests check this by listing the whole folder.
 */
#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/database.h"
#include "dati/file_atomico.h"
#include "dati/ripristino.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

class Backup : public testing::Test {
protected:
    test::CartellaTemporanea cartella;
    void SetUp() override { setup_database(); }

    static std::chrono::system_clock::time_point istante(int secondi) {
        // 2026-03-05 14:07:00 local time plus `secondi`.
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 2;
        t.tm_mday = 5;
        t.tm_hour = 14;
        t.tm_min = 7;
        t.tm_sec = secondi;
        t.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&t));
    }

    static std::vector<std::string> nomi_in_cartella() {
        std::vector<std::string> nomi;
        for (const auto& voce : fs::directory_iterator("."))
            nomi.push_back(voce.path().filename().string());
        // Sorted so that comparisons with the expected lists do not depend on directory order.
        std::sort(nomi.begin(), nomi.end());
        return nomi;
    }
};

std::size_t clienti() {
    // A failed read counts as zero clients.
    return get_all_clienti().value_or(Rows{}).size();
}

} // namespace

TEST_F(Backup, CopiaConsistenteConNomeDatatoEPoiRipristino) {
    add_cliente(Row{{"ragione_sociale", "Alfa"}});
    const Esito backup = esegui_backup(istante(9));
    ASSERT_TRUE(backup.ok) << backup.testo;
    EXPECT_EQ(backup.testo, "backup_trasporti_20260305_140709.db");
    EXPECT_EQ(nomi_in_cartella(),
              (std::vector<std::string>{"backup_trasporti_20260305_140709.db", "trasporti_be.db"}));

    add_cliente(Row{{"ragione_sociale", "Beta"}});
    ASSERT_EQ(clienti(), 2u);
    const Esito ripristino = ripristina_backup(backup.testo);
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    // On success the text is the absolute path of the copy kept before the restore.
    EXPECT_EQ(ripristino.testo, fs::absolute(COPIA_PRIMA_DEL_RIPRISTINO).string());
    EXPECT_EQ(clienti(), 1u);

    // The database as it was before the restore is kept beside it.
    fs::rename(COPIA_PRIMA_DEL_RIPRISTINO, "altro.db");
    // Restoring that kept copy brings back Beta: the restore can be undone.
    ASSERT_TRUE(ripristina_backup("altro.db").ok);
    EXPECT_EQ(clienti(), 2u);
}

TEST_F(Backup, DueBackupNelloStessoSecondoLascianoLUltimo) {
    ASSERT_TRUE(esegui_backup(istante(0)).ok);
    add_cliente(Row{{"ragione_sociale", "Dopo"}});
    // Both calls make the same name. The second, which holds "Dopo", replaces the first, as the
    // single client after the swap shows.
    ASSERT_TRUE(esegui_backup(istante(0)).ok);
    fs::rename("trasporti_be.db", "corrente.db");
    fs::copy_file("backup_trasporti_20260305_140700.db", "trasporti_be.db");
    EXPECT_EQ(clienti(), 1u);
    EXPECT_EQ(nomi_in_cartella().size(), 3u); // no temporary file left behind
}

// With no database the backup fails, its message names the file, and the folder ends up empty.
TEST_F(Backup, SenzaDatabaseNienteFileParziale) {
    fs::remove("trasporti_be.db");
    const Esito e = esegui_backup(istante(1));
    EXPECT_FALSE(e.ok);
    EXPECT_NE(e.testo.find("trasporti_be.db"), std::string::npos);
    EXPECT_TRUE(nomi_in_cartella().empty());
}

TEST_F(Backup, RipristinoRifiutato) {
    add_cliente(Row{{"ragione_sociale", "Da non perdere"}});
    const std::string prima = test::leggi_file("trasporti_be.db");

    std::ofstream("testo.db") << "non sono un database";
    {
        const std::string vero = test::leggi_file("trasporti_be.db");
        std::ofstream("troncato.db", std::ios::binary) << vero.substr(0, vero.size() / 2);
    }
    {
        // A valid SQLite file whose only table is foreign to the program. It is built in another
        // folder and copied into the test's folder.
        test::CartellaTemporanea altra;
        std::ofstream{DATABASE_NAME};
        _execute_query("CREATE TABLE estranea (x)");
        fs::copy_file("trasporti_be.db", cartella.percorso() / "estraneo.db");
    }
    fs::create_directory("cartella");

    struct Caso {
        const char* file;
        const char* inizio_messaggio;
    };
    const Caso casi[] = {
        {"trasporti_be.db", "Il file scelto è il database in uso"},
        {"./trasporti_be.db", "Il file scelto è il database in uso"},
        {"testo.db", "Il file scelto non è un database SQLite valido"},
        {"troncato.db", "Il file scelto"},
        {"estraneo.db", "Il file scelto non è un backup di questo programma: mancano le tabelle "
                        "veicoli"},
        {"mancante.db", "Il file scelto non esiste"},
        {"cartella", "Il file scelto non esiste o non è un file"},
    };
    for (const auto& c : casi) {
        const Esito e = ripristina_backup(c.file);
        EXPECT_FALSE(e.ok) << c.file;
        EXPECT_TRUE(e.testo.starts_with(c.inizio_messaggio)) << c.file << ": " << e.testo;
    }
    EXPECT_EQ(test::leggi_file("trasporti_be.db"), prima);
    EXPECT_FALSE(fs::exists(COPIA_PRIMA_DEL_RIPRISTINO));
}

TEST_F(Backup, CartellaDiSolaLetturaNonLasciaNiente) {
    // As root, a read-only file that the backup would replace forces the failure; otherwise the
    // folder itself is made read-only.
    if (::geteuid() == 0) {
        // root writes anywhere: simulate the refusal with a file that may not be replaced.
        std::ofstream("backup_trasporti_20260305_140702.db") << "precedente";
        fs::permissions("backup_trasporti_20260305_140702.db", fs::perms::owner_read);
        const Esito e = esegui_backup(istante(2));
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(test::leggi_file("backup_trasporti_20260305_140702.db"), "precedente");
    } else {
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(esegui_backup(istante(2)).ok);
        // Write access is given back so the temporary folder can be removed.
        fs::permissions(".", fs::perms::owner_all);
    }
    // Only the database remains, plus the older file in the root branch.
    EXPECT_EQ(nomi_in_cartella().size(),
              fs::exists("backup_trasporti_20260305_140702.db") ? 2u : 1u);
}

// What a killed backup left is cleared by the next one; what is not clearly an abandoned
// temporary copy of a backup stays.
TEST_F(Backup, IlBackupSuccessivoTogliSoloLeCopieAbbandonate) {
    const std::vector<std::string> abbandonati = {
        ".backup_trasporti_20260305_140700.db.tmp-Ab12Cd",
        ".backup_trasporti_20250101_000000.db.tmp-zzzzzz",
    };
    const std::vector<std::string> non_nostri = {
        ".backup_trasporti_20260305_140700.db.tmp-abc", // not the temporary's form
        "backup_trasporti_20260305_140700.db.tmp-abcdef",
        ".preventivo_1_cliente.pdf.tmp-abcdef",
        ".trasporti_be.db.tmp-abcdef",
        "appunti.tmp",
    };
    for (const auto& nome : abbandonati)
        std::ofstream(nome) << "SQLite format 3";
    for (const auto& nome : non_nostri)
        std::ofstream(nome) << "altro";
    // A folder and a link with a matching name are not removed either.
    fs::create_directory(".backup_trasporti_20260305_140700.db.tmp-cartel");
    fs::create_symlink("trasporti_be.db", ".backup_trasporti_20260305_140700.db.tmp-legame");
    // A backup still being written by a live writer, which holds its temporary file.
    FileTemporaneo in_corso("backup_trasporti_20260305_140800.db");
    ASSERT_TRUE(in_corso.stato().ok);

    ASSERT_TRUE(esegui_backup(istante(3)).ok);
    for (const auto& nome : abbandonati)
        EXPECT_FALSE(fs::exists(nome)) << nome;
    for (const auto& nome : non_nostri)
        EXPECT_EQ(test::leggi_file(nome), "altro") << nome;
    EXPECT_TRUE(fs::is_directory(".backup_trasporti_20260305_140700.db.tmp-cartel"));
    EXPECT_TRUE(fs::is_symlink(".backup_trasporti_20260305_140700.db.tmp-legame"));
    EXPECT_TRUE(fs::exists(in_corso.percorso()));
    EXPECT_TRUE(fs::exists("trasporti_be.db"));
}
