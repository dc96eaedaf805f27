#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/backup_automatici.h"
#include "dati/database.h"
#include "dati/ripristino.h"
#include "dati/verifica_database.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

using namespace corvello;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// 5 March 2026 at 14:07:09 on the local wall clock, plus `giorni`.
IstanteLocale il_giorno(int giorni, hours ora = hours(14)) {
    return sys_days(year(2026) / 3 / 5) + days(giorni) + ora + minutes(7) + seconds(9);
}

std::vector<std::string> nomi(const fs::path& cartella) {
    std::vector<std::string> trovati;
    for (const auto& voce : fs::directory_iterator(cartella))
        trovati.push_back(voce.path().filename().string());
    std::sort(trovati.begin(), trovati.end());
    return trovati;
}

std::size_t clienti() {
    return get_all_clienti().value_or(Rows{}).size();
}

class BackupAutomatici : public testing::Test {
protected:
    test::CartellaTemporanea cartella;
    void SetUp() override { setup_database(); }

    static EsitoBackupAutomatico esegui(IstanteLocale adesso, int da_tenere = 14) {
        return esegui_backup_automatico({"backup", true, da_tenere, adesso});
    }
};

} // namespace

TEST(NomeBackupAutomatico, SoloIlNomeEsattoConUnaDataVera) {
    EXPECT_EQ(nome_backup_automatico(il_giorno(0)),
              "backup_automatico_trasporti_20260305_140709.db");
    EXPECT_EQ(timbro_backup_automatico("backup_automatico_trasporti_20260305_140709.db"),
              floor<seconds>(il_giorno(0)));
    for (const char* estraneo : {
             "backup_trasporti_20260305_140709.db",
             "backup_automatico_trasporti_20260305_140709.db.tmp-a1b2c3",
             ".backup_automatico_trasporti_20260305_140709.db.tmp-a1b2c3",
             "backup_automatico_trasporti_20260305_140709.db.bak",
             "backup_automatico_trasporti_20260305_140709 .db",
             "backup_automatico_trasporti_2026030_1407090.db",
             "backup_automatico_trasporti_20260305-140709.db",
             "backup_automatico_trasporti_2026030x_140709.db",
             "backup_automatico_trasporti_20260230_140709.db", // 30 February
             "backup_automatico_trasporti_20260305_240000.db",
             "backup_automatico_trasporti_20260305_140760.db",
             "backup_automatico_trasporti_+2026035_140709.db",
             "copia_backup_automatico_trasporti_20260305_140709.db",
         })
        EXPECT_FALSE(timbro_backup_automatico(estraneo)) << estraneo;
    EXPECT_EQ(data_e_ora(il_giorno(0)), "05/03/2026 14:07");
}

TEST_F(BackupAutomatici, UnoAlGiornoNellaCartellaCreataAccantoAlDatabase) {
    add_cliente(Row{{"ragione_sociale", "Alfa"}});
    const auto primo = esegui(il_giorno(0));
    ASSERT_EQ(primo.stato, EsitoBackupAutomatico::Stato::scritto) << primo.testo;
    EXPECT_EQ(primo.testo, "backup/backup_automatico_trasporti_20260305_140709.db");

    // Later the same day, even just before midnight: nothing.
    EXPECT_EQ(esegui(il_giorno(0, hours(23))).stato, EsitoBackupAutomatico::Stato::non_dovuto);
    // The next morning, even less than 24 hours later: one more.
    EXPECT_EQ(esegui(il_giorno(1, hours(8))).stato, EsitoBackupAutomatico::Stato::scritto);
    EXPECT_EQ(nomi("backup"),
              (std::vector<std::string>{"backup_automatico_trasporti_20260305_140709.db",
                                        "backup_automatico_trasporti_20260306_080709.db"}));

    // A folder the user emptied makes one due again the same day.
    fs::remove_all("backup");
    EXPECT_EQ(esegui(il_giorno(1, hours(9))).stato, EsitoBackupAutomatico::Stato::scritto);

    // What was written is a consistent copy that the restore accepts.
    add_cliente(Row{{"ragione_sociale", "Beta"}});
    const Esito ripristino =
        ripristina_backup("backup/backup_automatico_trasporti_20260306_090709.db");
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_EQ(clienti(), 1u);
}

TEST_F(BackupAutomatici, SiTengonoGliUltimiAutomaticiENientAltro) {
    fs::create_directory("backup");
    for (int g = 1; g <= 6; ++g)
        std::ofstream("backup" / fs::path(nome_backup_automatico(il_giorno(-g)))) << "vecchio";
    const std::vector<std::string> altri{
        "backup_trasporti_20250101_100000.db",                // the user's own backup
        "backup_automatico_trasporti_20250101_100000.db.bak", // not exactly the name
        "note.txt",
    };
    for (const auto& nome : altri)
        std::ofstream("backup" / fs::path(nome)) << "dell'utente";
    // A link and a folder named as automatic backups, older than all: neither is one.
    fs::create_directory_symlink("..", "backup/backup_automatico_trasporti_20200101_000000.db");
    fs::create_symlink("backup_trasporti_20250101_100000.db",
                       "backup/backup_automatico_trasporti_20200102_000000.db");
    fs::create_directory("backup/backup_automatico_trasporti_20200103_000000.db");

    const auto esito = esegui(il_giorno(0), 3);
    ASSERT_EQ(esito.stato, EsitoBackupAutomatico::Stato::scritto) << esito.testo;
    std::vector<std::string> attesi = altri;
    attesi.insert(attesi.end(),
                  {"backup_automatico_trasporti_20200101_000000.db",
                   "backup_automatico_trasporti_20200102_000000.db",
                   "backup_automatico_trasporti_20200103_000000.db",
                   nome_backup_automatico(il_giorno(-2)), nome_backup_automatico(il_giorno(-1)),
                   nome_backup_automatico(il_giorno(0))});
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(nomi("backup"), attesi);
    EXPECT_EQ(test::leggi_file("backup/backup_trasporti_20250101_100000.db"), "dell'utente");
    EXPECT_TRUE(fs::exists("trasporti_be.db"));
}

// Backups stamped after "now" were written before the clock was moved back: they do not stop
// today's backup, and they are the first to go, never the one just written.
TEST_F(BackupAutomatici, UnOrologioTornatoIndietro) {
    fs::create_directory("backup");
    for (int g = 1; g <= 3; ++g)
        std::ofstream("backup" / fs::path(nome_backup_automatico(il_giorno(365 + g)))) << "futuro";
    std::ofstream("backup" / fs::path(nome_backup_automatico(il_giorno(-1)))) << "ieri";

    const auto elenco = elenca_backup_automatici("backup", il_giorno(0));
    ASSERT_EQ(elenco.size(), 4u);
    EXPECT_EQ(elenco.front().timbro, il_giorno(-1));
    EXPECT_EQ(elenco.back().timbro, il_giorno(366));

    ASSERT_EQ(esegui(il_giorno(0), 3).stato, EsitoBackupAutomatico::Stato::scritto);
    EXPECT_EQ(nomi("backup"), (std::vector<std::string>{nome_backup_automatico(il_giorno(-1)),
                                                        nome_backup_automatico(il_giorno(0)),
                                                        nome_backup_automatico(il_giorno(368))}));
    EXPECT_EQ(esegui(il_giorno(0, hours(18)), 3).stato, EsitoBackupAutomatico::Stato::non_dovuto);
}

TEST_F(BackupAutomatici, UnaCartellaCheNonSiPuoUsare) {
    std::ofstream("un_file") << "x";
    // Under a regular file: not writable for anyone, root included.
    const auto sotto_un_file = esegui_backup_automatico({"un_file/backup", true, 14, il_giorno(0)});
    EXPECT_EQ(sotto_un_file.stato, EsitoBackupAutomatico::Stato::fallito);
    EXPECT_NE(sotto_un_file.testo.find("un_file/backup"), std::string::npos);
    // A chosen folder that is missing (a disk not plugged in) is not made.
    const auto mancante = esegui_backup_automatico({"chiavetta", false, 14, il_giorno(0)});
    EXPECT_EQ(mancante.stato, EsitoBackupAutomatico::Stato::fallito);
    EXPECT_FALSE(fs::exists("chiavetta"));
    // Only the folder itself is made, never the ones above it.
    EXPECT_EQ(esegui_backup_automatico({"disco/backup", true, 14, il_giorno(0)}).stato,
              EsitoBackupAutomatico::Stato::fallito);
    EXPECT_FALSE(fs::exists("disco"));
}

namespace {

// A table's page of the database overwritten, as a failing disk does: the file opens, every
// page is copied, but the engine's check finds the damage.
void danneggia(const fs::path& database) {
    std::fstream f(database, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    f << std::string(12, '\x55');
}

} // namespace

// A damaged database is copied under a name that says so, never as one of the backups kept: the
// intact ones stay however many days it stays damaged, and the check names the newest of them.
TEST_F(BackupAutomatici, UnDatabaseDanneggiatoNonPrendeIlPostoDeiBackup) {
    add_cliente(Row{{"ragione_sociale", "Alfa"}});
    for (int g = 0; g < 3; ++g)
        ASSERT_EQ(esegui(il_giorno(g), 2).stato, EsitoBackupAutomatico::Stato::scritto);
    const std::vector<std::string> integri = {nome_backup_automatico(il_giorno(1)),
                                              nome_backup_automatico(il_giorno(2))};
    EXPECT_TRUE(verifica_database().in_ordine());

    danneggia(DATABASE_NAME);
    const VerificaDatabase verifica = verifica_database();
    ASSERT_TRUE(verifica.danno);
    const auto integro = ultimo_backup_integro("backup", il_giorno(3));
    ASSERT_TRUE(integro);
    EXPECT_EQ(integro->file.filename(), integri.back());
    const std::string spiegato = spiega_verifica(verifica, integro);
    EXPECT_TRUE(spiegato.starts_with("Il database è danneggiato: ")) << spiegato;
    EXPECT_NE(spiegato.find("«" + integri.back() + "» del 07/03/2026 14:07"), std::string::npos)
        << spiegato;

    for (int g = 3; g < 8; ++g) {
        const auto esito = esegui(il_giorno(g), 2);
        EXPECT_EQ(esito.stato, EsitoBackupAutomatico::Stato::danneggiato) << esito.testo;
        EXPECT_TRUE(esito.testo.starts_with("Il database è danneggiato")) << esito.testo;
    }
    std::vector<std::string> attesi = integri;
    for (int g : {6, 7})
        attesi.push_back(nome_backup_danneggiato(nome_backup_automatico(il_giorno(g))).string());
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(nomi("backup"), attesi);

    // "Esegui backup ora" says the same, and keeps its copy aside too.
    const EsitoBackup manuale = esegui_backup(sys_days(year(2026) / 3 / 20) + hours(10));
    EXPECT_FALSE(manuale.ok);
    EXPECT_TRUE(manuale.danneggiato);
    EXPECT_TRUE(fs::exists(nome_backup_danneggiato(
        "backup_trasporti_" + timbro_backup(sys_days(year(2026) / 3 / 20) + hours(10)) + ".db")));
}

// A PC whose clock starts each day on the same date (a dead battery) still gets its backups:
// the database records the last one, and a clock before it makes one due.
TEST_F(BackupAutomatici, UnOrologioFermoSuUnGiorno) {
    ASSERT_EQ(esegui(il_giorno(0, hours(14))).stato, EsitoBackupAutomatico::Stato::scritto);
    EXPECT_EQ(esegui(il_giorno(0, hours(15))).stato, EsitoBackupAutomatico::Stato::non_dovuto);
    // The next start, on the same date again, earlier in the day than the last backup.
    EXPECT_EQ(esegui(il_giorno(0, hours(9))).stato, EsitoBackupAutomatico::Stato::scritto);
    EXPECT_EQ(esegui(il_giorno(0, hours(10))).stato, EsitoBackupAutomatico::Stato::non_dovuto);
    EXPECT_EQ(nomi("backup").size(), 2u);
}

// A database that is a link into the backups' folder (a backup put in place by hand) is never
// removed as an old backup.
TEST_F(BackupAutomatici, IlDatabaseNonEUnBackupDaTogliere) {
    ASSERT_EQ(esegui(il_giorno(0)).stato, EsitoBackupAutomatico::Stato::scritto);
    fs::remove(DATABASE_NAME);
    fs::create_symlink("backup" / fs::path(nome_backup_automatico(il_giorno(0))), DATABASE_NAME);
    for (int g = 1; g <= 3; ++g)
        ASSERT_EQ(esegui(il_giorno(g), 1).stato, EsitoBackupAutomatico::Stato::scritto);
    EXPECT_TRUE(fs::exists(fs::path("backup") / nome_backup_automatico(il_giorno(0))));
    EXPECT_EQ(nomi("backup").size(), 2u);
    EXPECT_TRUE(add_cliente(Row{{"ragione_sociale", "Ancora qui"}}));
}
