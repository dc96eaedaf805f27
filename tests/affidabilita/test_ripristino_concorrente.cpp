// Backup and restore while another program holds the database's lock or writes to it.
#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/database.h"
#include "dati/ripristino.h"
#include "processo_figlio.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// The clients named "scrittore N" in the database file `file`, read as another program would.
std::set<long> scrittori(const fs::path& file) {
    std::set<long> trovati;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT ragione_sociale FROM clienti WHERE ragione_sociale LIKE "
                           "'scrittore %'",
                           -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            trovati.insert(std::stol(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) +
                                     sizeof "scrittore"));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return trovati;
}

std::vector<std::string> file_nella_cartella() {
    std::vector<std::string> nomi;
    for (const auto& voce : fs::directory_iterator("."))
        nomi.push_back(voce.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

} // namespace

// A backup waits for another program's lock no longer than a statement does, then says why it
// failed and leaves no file.
TEST(RipristinoConcorrente, IlBackupNonAspettaPerSempre) {
    test::CartellaTemporanea cartella;
    setup_database();
    const Esito copia = esegui_backup();
    ASSERT_TRUE(copia.ok);
    const auto prima = file_nella_cartella();
    const std::string database = test::leggi_file(DATABASE_NAME);
    test::ProcessoFiglio altro({CORVELLO_ALTRO_PROGRAMMA, "blocca", DATABASE_NAME, "60"});
    ASSERT_EQ(altro.leggi_riga(std::chrono::seconds(10)), "bloccato");

    const auto inizio = std::chrono::steady_clock::now();
    const Esito backup = esegui_backup();
    const auto durata = std::chrono::steady_clock::now() - inizio;
    EXPECT_FALSE(backup.ok);
    EXPECT_NE(backup.testo.find("in uso da un altro programma"), std::string::npos) << backup.testo;
    EXPECT_LT(durata, std::chrono::seconds(15));
    EXPECT_EQ(file_nella_cartella(), prima);

    // A restore meets the same lock and changes nothing.
    const Esito ripristino = ripristina_backup(copia.testo);
    EXPECT_FALSE(ripristino.ok);
    EXPECT_NE(ripristino.testo.find("in uso da un altro programma"), std::string::npos)
        << ripristino.testo;
    EXPECT_EQ(file_nella_cartella(), prima);
    EXPECT_EQ(test::leggi_file(DATABASE_NAME), database);
}

// Every write the other program saw committed is in the safety copy or in the restored
// database: none falls between the two.
TEST(RipristinoConcorrente, NessunaScritturaConfermataVaPersa) {
    test::CartellaTemporanea cartella;
    setup_database();
    add_cliente(Row{{"ragione_sociale", "Nel backup"}});
    ASSERT_TRUE(esegui_backup(std::chrono::system_clock::from_time_t(0)).ok);
    std::string nome_backup;
    for (const auto& f : file_nella_cartella())
        if (f.starts_with("backup_trasporti_")) nome_backup = f;
    ASSERT_FALSE(nome_backup.empty());

    test::ProcessoFiglio scrittore({CORVELLO_ALTRO_PROGRAMMA, "scrivi", DATABASE_NAME});
    std::set<long> confermate;
    auto leggi = [&](int quante) {
        for (int i = 0; i < quante; ++i) {
            const auto riga = scrittore.leggi_riga(std::chrono::seconds(10));
            ASSERT_TRUE(riga);
            if (!riga->starts_with("errore")) confermate.insert(std::stol(*riga));
        }
    };
    leggi(20);
    const Esito ripristino = ripristina_backup(nome_backup);
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    leggi(20);
    scrittore.termina(SIGKILL);
    // What it may have printed before the kill is read; lines lost with it were never seen.

    std::set<long> salvate = scrittori(COPIA_PRIMA_DEL_RIPRISTINO);
    const std::set<long> dopo = scrittori(DATABASE_NAME);
    salvate.insert(dopo.begin(), dopo.end());
    for (long n : confermate)
        EXPECT_TRUE(salvate.contains(n)) << "scrittura " << n << " persa";
    EXPECT_EQ(get_all_clienti()->front().testo("ragione_sociale"), "Nel backup");
}
