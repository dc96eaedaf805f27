#include "cartella_temporanea.h"
#include "dati/avvio_database.h"
#include "dati/backup.h"
#include "dati/database.h"
#include "dati/motore.h"
#include "dati/numeri_preventivi.h"
#include "dati/ripristino.h"
#include "dati/versioni.h"
#include "fuso_orario.h"
#include "motori.h"

#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

using namespace corvello;

namespace {

// Every case on the file and on the server.
class NumeriPreventivi : public testing::TestWithParam<test::Motore> {
protected:
    test::CartellaTemporanea cartella;
    test::MotoreDiProva motore{GetParam()};
    test::FusoOrario fuso{"Europe/Rome"};
    void SetUp() override { setup_database(); }
};

std::int64_t preventivo(const char* creato) {
    Row r{{"prezzo_finale", 1.0}};
    if (creato) r.set("data_creazione", Value(creato));
    return add_preventivo(r).id.value_or(-1);
}

// Each quote's number by id, as the archive shows it.
std::map<std::int64_t, std::string> numeri() {
    std::map<std::int64_t, std::string> n;
    for (const Row& r : _execute_query("SELECT id_preventivo, anno, progressivo FROM "
                                       "numeri_preventivi",
                                       {}, Fetch::tutti)
                            .righe)
        n[r["id_preventivo"].intero()] =
            formatta_numero_preventivo(r["anno"].intero(), r["progressivo"].intero());
    return n;
}

} // namespace

TEST(NumeroPreventivo, QuattroCifreAlmeno) {
    EXPECT_EQ(formatta_numero_preventivo(2026, 1), "2026/0001");
    EXPECT_EQ(formatta_numero_preventivo(2026, 9999), "2026/9999");
    EXPECT_EQ(formatta_numero_preventivo(2026, 12345), "2026/12345");
}

// From 1 in each year of creation, the local year: just after midnight of New Year's Eve in
// Italy is the new year, although the stored instant is still the old one's.
TEST_P(NumeriPreventivi, DaUnoInOgniAnnoDelCalendarioLocale) {
    const auto a = preventivo("2025-06-01 10:00:00");
    const auto b = preventivo("2025-12-31 22:59:59");
    const auto c = preventivo("2025-12-31 23:00:00");
    const auto d = preventivo("2026-03-01 08:00:00");
    EXPECT_EQ(numeri(),
              (std::map<std::int64_t, std::string>{
                  {a, "2025/0001"}, {b, "2025/0002"}, {c, "2026/0001"}, {d, "2026/0002"}}));
}

// A deleted quote's number is never given again, not even when its id is.
TEST_P(NumeriPreventivi, UnNumeroNonSiRidaMai) {
    preventivo("2026-01-10 08:00:00");
    const auto ultimo = preventivo("2026-01-11 08:00:00");
    ASSERT_TRUE(delete_preventivo(ultimo).ok);
    const auto nuovo = preventivo("2026-01-12 08:00:00");
    ASSERT_EQ(nuovo, ultimo);
    EXPECT_EQ(numeri().at(nuovo), "2026/0003");
}

// An older file, with quotes and without the program's own tables: the first start numbers
// them in order of creation (those without a creation time last, in the current year), and a
// second start changes nothing. Another program that deletes a quote and reuses its id gets the
// new quote a new number.
TEST_P(NumeriPreventivi, UnFileVecchioENumeratoAllaPrimaApertura) {
    _execute_query("DROP TABLE numeri_preventivi");
    _execute_query("DROP TABLE contatori_preventivi");
    for (const char* creato : {"2024-05-02 09:00:00", "2024-05-01 09:00:00", "2023-12-31 23:30:00",
                               "2024-05-01 09:00:00"})
        _execute_query("INSERT INTO preventivi (prezzo_finale, data_creazione) VALUES (1, ?)",
                       {Value(creato)});
    _execute_query("INSERT INTO preventivi (prezzo_finale, data_creazione) VALUES (1, NULL)");

    ASSERT_FALSE(porta_alla_versione_attuale(_execute_query, motore_in_uso(), 0));
    ASSERT_TRUE(numera_preventivi(2026).ok);
    const std::map<std::int64_t, std::string> attesi = {
        {1, "2024/0004"}, {2, "2024/0002"}, {3, "2024/0001"}, {4, "2024/0003"}, {5, "2026/0001"}};
    EXPECT_EQ(numeri(), attesi);
    aggiorna_database();
    EXPECT_EQ(numeri(), attesi);
    // A quote written by another program gets its number at the next start.
    _execute_query("INSERT INTO preventivi (prezzo_finale, data_creazione) "
                   "VALUES (1, '2024-07-01 09:00:00')");
    aggiorna_database();
    EXPECT_EQ(numeri().at(6), "2024/0005");

    _execute_query("DELETE FROM preventivi WHERE id = 1");
    _execute_query("INSERT INTO preventivi (id, prezzo_finale, data_creazione) "
                   "VALUES (1, 2, '2024-06-01 09:00:00')");
    ASSERT_TRUE(numera_preventivi(2026).ok);
    EXPECT_EQ(numeri().at(1), "2024/0006");
}

// Any quote without its number, not only the newest (another program removed one), gets one
// at the next start, and keeps the others' as they were.
TEST_P(NumeriPreventivi, AllAvvioOgniPreventivoSenzaNumeroLoRiceve) {
    for (const char* creato : {"2026-01-01 09:00:00", "2026-01-02 09:00:00", "2026-01-03 09:00:00"})
        preventivo(creato);
    ASSERT_TRUE(_execute_query("DELETE FROM numeri_preventivi WHERE id_preventivo = 2").ok);
    EXPECT_FALSE(numerazione_da_rivedere()) << "the newest has its number";
    EXPECT_TRUE(preventivi_senza_numero());
    ASSERT_TRUE(numera_preventivi(2026).ok);
    EXPECT_EQ(numeri(), (std::map<std::int64_t, std::string>{
                            {1, "2026/0001"}, {2, "2026/0004"}, {3, "2026/0003"}}));
    EXPECT_FALSE(preventivi_senza_numero());
}

// A backup from before the numbers: restored, its quotes are numbered at once.
TEST_P(NumeriPreventivi, UnRipristinoSenzaNumeriLiRiceve) {
    preventivo("2026-02-01 08:00:00");
    const Esito copia = esegui_backup();
    ASSERT_TRUE(copia.ok) << copia.testo;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copia.testo.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "DROP TABLE numeri_preventivi; DROP TABLE contatori_preventivi; INSERT INTO "
                     "preventivi (prezzo_finale, data_creazione) VALUES (5, '2026-02-02 08:00:00')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const Esito ripristino = ripristina_backup(copia.testo);
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_EQ(numeri(), (std::map<std::int64_t, std::string>{{1, "2026/0001"}, {2, "2026/0002"}}));
}

// A backup whose numbers table has a column of another program's gives its numbers back; the
// column stays out of the database.
TEST_P(NumeriPreventivi, UnaColonnaEstraneaNeiNumeriRestaFuori) {
    preventivo("2026-02-01 08:00:00");
    const Esito copia = esegui_backup();
    ASSERT_TRUE(copia.ok) << copia.testo;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copia.testo.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "ALTER TABLE numeri_preventivi ADD COLUMN nota TEXT", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    preventivo("2026-02-02 08:00:00");
    const Preparazione preparato = prepara_ripristino(copia.testo);
    ASSERT_TRUE(preparato.file) << preparato.rifiuto;
    EXPECT_EQ(preparato.file->resoconto().ignorati,
              std::vector<std::string>{"la colonna «nota» della tabella «numeri_preventivi»"});
    const Esito ripristino = ripristina(*preparato.file);
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_EQ(numeri(), (std::map<std::int64_t, std::string>{{1, "2026/0001"}}));
    EXPECT_FALSE(_execute_query("SELECT nota FROM numeri_preventivi").ok);
}

// A restore brings back the backup's numbers with its quotes; the numbers given since the
// backup stay spent, since they may be on documents already sent.
TEST_P(NumeriPreventivi, UnRipristinoRiportaINumeriENonRidaQuelliDatiDopo) {
    preventivo("2026-02-01 08:00:00");
    preventivo("2026-02-02 08:00:00");
    const Esito copia = esegui_backup();
    ASSERT_TRUE(copia.ok) << copia.testo;
    // After the backup: the second quote goes, two more are written.
    ASSERT_TRUE(delete_preventivo(2).ok);
    preventivo("2026-03-01 08:00:00");
    preventivo("2026-03-02 08:00:00");
    ASSERT_EQ(numeri(), (std::map<std::int64_t, std::string>{
                            {1, "2026/0001"}, {2, "2026/0003"}, {3, "2026/0004"}}));

    const Esito ripristino = ripristina_backup(copia.testo);
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_EQ(numeri(), (std::map<std::int64_t, std::string>{{1, "2026/0001"}, {2, "2026/0002"}}));
    preventivo("2026-04-01 08:00:00");
    EXPECT_EQ(numeri().at(3), "2026/0005");
}

INSTANTIATE_TEST_SUITE_P(DueMotori, NumeriPreventivi, test::ENTRAMBI_I_MOTORI, test::nome_motore);
