// A backup or a restore killed (SIGKILL) part-way: the database and the earlier backups are
// untouched, no file stands under a backup's name half-written, and the next one clears what the
// killed one left.
#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/database.h"
#include "dati/ripristino.h"
#include "processo_figlio.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// Every file of the working directory but the database, with its bytes.
std::map<std::string, std::string> altri_file() {
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::directory_iterator("."))
        if (voce.path().filename() != DATABASE_NAME)
            file[voce.path().filename().string()] = test::leggi_file(voce.path());
    return file;
}

// A database of some pages: sixty clients with long addresses.
void sessanta_clienti() {
    setup_database();
    for (int i = 1; i <= 60; ++i)
        add_cliente(Row{{"ragione_sociale", "Cliente " + std::to_string(i)},
                        {"indirizzo", std::string(1000, 'a' + i % 26)}});
}

std::string integrita() {
    const auto r = _execute_query("PRAGMA integrity_check", {}, Fetch::uno);
    return r.ok && !r.righe.empty() ? r.righe.front().testo("integrity_check") : r.errore;
}

} // namespace

TEST(BackupInterrotto, UccisoAMetaCopiaNonToccaNiente) {
    test::CartellaTemporanea cartella;
    sessanta_clienti();
    // 2026-03-05 13:07:00 UTC; the killed backup has the name of the first one.
    const std::time_t secondi = 1772716020;
    const auto istante = std::chrono::system_clock::from_time_t(secondi);
    ASSERT_TRUE(esegui_backup(istante).ok);
    ASSERT_TRUE(esegui_backup(istante - std::chrono::hours(24)).ok);
    const auto backup_prima = altri_file();
    ASSERT_EQ(backup_prima.size(), 2u);
    add_cliente(Row{{"ragione_sociale", "Dopo i backup"}});
    const std::string database_prima = test::leggi_file(DATABASE_NAME);

    {
        test::ProcessoFiglio figlio(
            {CORVELLO_BACKUP_SOSPESO, cartella.percorso().string(), std::to_string(secondi)});
        ASSERT_EQ(figlio.leggi_riga(std::chrono::seconds(30)), "a metà");
        // Killed with its copy begun and unfinished.
        std::vector<fs::path> temporanei;
        for (const auto& voce : fs::directory_iterator("."))
            if (voce.path().filename().string().find(".tmp-") != std::string::npos)
                temporanei.push_back(voce.path());
        ASSERT_EQ(temporanei.size(), 1u);
        const auto scritti = fs::file_size(temporanei.front());
        EXPECT_GT(scritti, 0u);
        EXPECT_LT(scritti, database_prima.size());
        figlio.termina(SIGKILL);
    }

    EXPECT_EQ(test::leggi_file(DATABASE_NAME), database_prima);
    EXPECT_EQ(integrita(), "ok");
    EXPECT_EQ(get_all_clienti().value_or(Rows{}).size(), 61u);
    auto dopo = altri_file();
    std::erase_if(dopo, [](const auto& f) { return f.first.starts_with(".backup_trasporti_"); });
    EXPECT_EQ(dopo, backup_prima); // the earlier backups, same bytes, and nothing else named so

    const Esito successivo = esegui_backup(istante + std::chrono::seconds(1));
    ASSERT_TRUE(successivo.ok) << successivo.testo;
    dopo = altri_file();
    EXPECT_EQ(dopo.size(), 3u); // the abandoned copy is gone
    EXPECT_TRUE(dopo.contains(successivo.testo));
}

// A restore killed (SIGKILL) while it writes the database: the engine's journal takes it back
// whole at the next open, the safety copy of the restore before stays what it was, and what the
// killed one began is cleared.
TEST(BackupInterrotto, RipristinoUccisoAMetaNonToccaNiente) {
    test::CartellaTemporanea cartella;
    sessanta_clienti();
    ASSERT_TRUE(scrivi_backup("scelto.db").ok);
    add_cliente(Row{{"ragione_sociale", "Dopo il backup"}});
    ASSERT_TRUE(scrivi_backup(COPIA_PRIMA_DEL_RIPRISTINO).ok);
    add_cliente(Row{{"ragione_sociale", "Dopo la copia di sicurezza"}});
    const std::string sicurezza = test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO);

    {
        test::ProcessoFiglio figlio(
            {CORVELLO_BACKUP_SOSPESO, cartella.percorso().string(), "ripristino", "scelto.db"});
        ASSERT_EQ(figlio.leggi_riga(std::chrono::seconds(30)), "a metà");
        figlio.termina(SIGKILL);
    }

    EXPECT_EQ(integrita(), "ok");
    EXPECT_EQ(get_all_clienti().value_or(Rows{}).size(), 62u);
    EXPECT_EQ(test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO), sicurezza);
    // The same restore, not killed, goes through, and nothing the killed one left stays.
    const Esito ripristino = ripristina_backup("scelto.db");
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_EQ(get_all_clienti().value_or(Rows{}).size(), 60u);
    for (const auto& voce : fs::directory_iterator("."))
        EXPECT_EQ(voce.path().filename().string().find(".tmp-"), std::string::npos) << voce.path();
}
