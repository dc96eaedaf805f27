// The record of what was sent: blobs through the statement runner, the sends of a quote and
// its last one, a draft becoming "Inviato", and sends that never outlive their quote.
#include "calcolo/utils.h"
#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/database.h"
#include "dati/invii_preventivi.h"
#include "dati/numeri_preventivi.h"
#include "dati/ripristino.h"
#include "fuso_orario.h"
#include "motori.h"
#include "testo/formato.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace corvello;
using namespace std::chrono;

namespace {

// Every byte value, NUL and invalid UTF-8 included.
std::string tutti_i_byte() {
    std::string byte;
    for (int i = 0; i < 256; ++i)
        byte.push_back(static_cast<char>(i));
    return byte + std::string("%PDF-1.4\0fine", 13);
}

// Every case on the file and on the server.
class InviiPreventivi : public testing::TestWithParam<test::Motore> {
protected:
    test::CartellaTemporanea cartella;
    test::MotoreDiProva motore{GetParam()};
    test::FusoOrario fuso{"Europe/Rome"};
    std::int64_t id = 0;

    void SetUp() override {
        setup_database();
        id = *add_preventivo({{"prezzo_finale", 1.0}, {"data_creazione", "2026-12-16 13:05:00"}});
    }

    Row preventivo(std::int64_t quale) const { return *get_preventivo_completo(quale); }

    Registrazione registra(std::int64_t quale, sys_seconds quando, Esito esito,
                           std::optional<std::string> pdf = "%PDF") {
        return registra_invio({preventivo(quale), quando, "ufficio@bianchi.it", std::move(esito),
                               "preventivo_2026-0001_1.pdf", std::move(pdf)});
    }

    std::string stato(std::int64_t quale) const { return preventivo(quale).testo("stato"); }
};

constexpr sys_seconds ORE(int ora) {
    return sys_days(2026y / December / 16) + hours(ora);
}

} // namespace

// A blob goes in and comes back byte for byte; it is never a text of the same bytes, and the
// other four classes read as before.
TEST(ValoreBlob, AndataERitornoByteperByte) {
    test::CartellaTemporanea cartella;
    setup_database();
    const std::vector<Value> valori = {Value(Blob{tutti_i_byte()}),
                                       Value(Blob{}),
                                       Value(),
                                       Value(7),
                                       Value(2.5),
                                       Value("testo"),
                                       Value("")};
    for (const Value& v : valori) {
        const auto letto = _execute_query("SELECT ? AS v, typeof(?1) AS tipo", {v}, Fetch::uno);
        ASSERT_TRUE(letto.ok);
        EXPECT_EQ(letto.righe.front()["v"], v) << v;
    }
    const auto tipi = _execute_query("SELECT typeof(?) AS a, typeof(?) AS b",
                                     {Value(Blob{"x"}), Value("x")}, Fetch::uno);
    EXPECT_EQ(tipi.righe.front()["a"], Value("blob"));
    EXPECT_EQ(tipi.righe.front()["b"], Value("text"));
    EXPECT_NE(Value(Blob{"x"}), Value("x"));
    EXPECT_EQ(testo_valore(Value(Blob{"x"})), "x");
}

TEST(DataOraInvio, UtcInArchivioOraLocaleAlloSchermo) {
    test::FusoOrario fuso{"Europe/Rome"};
    EXPECT_EQ(istante_utc(ORE(13) + minutes(5) + seconds(9) + milliseconds(900)),
              "2026-12-16 13:05:09");
    EXPECT_EQ(istante_utc(sys_days(2026y / July / 1)), "2026-07-01 00:00:00");
    EXPECT_EQ(data_ora_locale_di_utc("2026-12-16 13:05:09"), "16/12/2026 14:05");
    EXPECT_EQ(data_ora_locale_di_utc("2026-07-01 22:30:00"), "02/07/2026 00:30");
    EXPECT_EQ(data_ora_locale_di_utc("ieri"), std::nullopt);
}

// Newest first, without the PDF; the PDF alone by the send's id.
TEST_P(InviiPreventivi, ElencoDalPiuRecenteEPdfIntatto) {
    ASSERT_TRUE(registra(id, ORE(9), {false, "Errore tecnico invio: rifiutato\n(550)"}).esito.ok);
    ASSERT_TRUE(
        registra(id, ORE(10), {true, "Email inviata con successo!"}, tutti_i_byte()).esito.ok);
    const Rows invii = invii_del_preventivo(id).value();
    ASSERT_EQ(invii.size(), 2u);
    EXPECT_EQ(invii[0], (Row{{"id", 2},
                             {"data_invio", "2026-12-16 10:00:00"},
                             {"destinatario", "ufficio@bianchi.it"},
                             {"numero", "2026/0001"},
                             {"riuscito", 1},
                             {"errore", Value()},
                             {"nome_allegato", "preventivo_2026-0001_1.pdf"}}));
    EXPECT_EQ(invii[1]["riuscito"], Value(0));
    EXPECT_EQ(invii[1]["errore"], Value("Errore tecnico invio: rifiutato\n(550)"));
    EXPECT_EQ(pdf_dell_invio(2).byte, tutti_i_byte());
    EXPECT_EQ(pdf_dell_invio(1).byte, "%PDF");
    const LetturaPdf nessuno = pdf_dell_invio(99);
    EXPECT_TRUE(nessuno.ok);
    EXPECT_EQ(nessuno.byte, std::nullopt);
}

// Only a draft sent successfully moves on; the state and the record land together.
TEST_P(InviiPreventivi, UnaBozzaInviataDiventaInviato) {
    struct Caso {
        const char* nome;
        const char* stato;
        bool riuscito;
        const char* dopo;
    };
    for (const Caso& c : {Caso{"bozza inviata", "Bozza", true, "Inviato"},
                          Caso{"accettato inviato", "Accettato", true, "Accettato"},
                          Caso{"bozza non inviata", "Bozza", false, "Bozza"},
                          Caso{"rifiutato inviato", "Rifiutato", true, "Rifiutato"}}) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(update_stato_preventivo(id, c.stato).ok);
        const Registrazione r = registra(id, ORE(9), {c.riuscito, "esito"});
        EXPECT_TRUE(r.esito.ok);
        EXPECT_EQ(r.diventato_inviato, std::string_view(c.dopo) != c.stato);
        EXPECT_EQ(stato(id), c.dopo);
    }
}

// A record that cannot be kept leaves the state as it was and says why.
TEST_P(InviiPreventivi, UnRecordRifiutatoNonCambiaLoStato) {
    _execute_query("DROP TABLE invii_preventivi");
    const Registrazione r = registra(id, ORE(9), {true, "Email inviata con successo!"});
    EXPECT_FALSE(r.esito.ok);
    EXPECT_NE(r.esito.testo.find("invii_preventivi"), std::string::npos) << r.esito.testo;
    EXPECT_FALSE(r.diventato_inviato);
    EXPECT_EQ(stato(id), "Bozza");
}

// The list's last send, through the fragment the archive joins: one per quote, the newest.
TEST_P(InviiPreventivi, LUltimoInvioDiOgniPreventivo) {
    const auto altro = *add_preventivo({{"prezzo_finale", 2.0}});
    registra(id, ORE(11), {true, "ok"});
    registra(id, ORE(12), {false, "rifiutato"});
    registra(id, ORE(10), {true, "ok"});
    const auto letti =
        _execute_query("SELECT p.id, " + std::string(COLONNE_ULTIMO_INVIO) + " FROM preventivi p " +
                           unione_ultimo_invio() + "ORDER BY p.id",
                       {}, Fetch::tutti);
    ASSERT_TRUE(letti.ok) << letti.errore;
    EXPECT_EQ(letti.righe, (Rows{Row{{"id", id},
                                     {"ultimo_invio_data", "2026-12-16 12:00:00"},
                                     {"ultimo_invio_destinatario", "ufficio@bianchi.it"},
                                     {"ultimo_invio_riuscito", 0}},
                                 Row{{"id", altro},
                                     {"ultimo_invio_data", Value()},
                                     {"ultimo_invio_destinatario", Value()},
                                     {"ultimo_invio_riuscito", Value()}}}));
    // The file's engine finds each quote's sends through the index, without sorting.
    if (GetParam() != test::Motore::file) return;
    const auto piano =
        _execute_query("EXPLAIN QUERY PLAN SELECT p.id, " + std::string(COLONNE_ULTIMO_INVIO) +
                           " FROM preventivi p " + unione_ultimo_invio(),
                       {}, Fetch::tutti);
    std::string passi;
    for (const Row& r : piano.righe)
        passi += r.testo("detail") + "\n";
    EXPECT_NE(passi.find("SEARCH i USING INDEX indice_invii_preventivo"), std::string::npos)
        << passi;
    EXPECT_EQ(passi.find("TEMP B-TREE"), std::string::npos) << passi;
}

// A deleted quote's sends go with it; a quote that another program writes under a deleted
// quote's id never shows the old sends, and the next reconciliation drops them.
TEST_P(InviiPreventivi, GliInviiNonSopravvivonoAlPreventivo) {
    const auto secondo = *add_preventivo({{"data_creazione", "2026-12-16 13:06:00"}});
    registra(id, ORE(9), {true, "ok"});
    registra(secondo, ORE(9), {true, "ok"});
    ASSERT_TRUE(delete_preventivo(id).ok);
    EXPECT_EQ(_execute_query("SELECT id FROM invii_preventivi WHERE id_preventivo = ?", {Value(id)},
                             Fetch::tutti)
                  .righe.size(),
              0u);

    // Another program deletes the second quote alone and writes a new one under its id.
    _execute_query("DELETE FROM preventivi WHERE id = ?", {Value(secondo)});
    _execute_query("INSERT INTO preventivi (id, data_creazione) VALUES (?, '2026-12-17 08:00:00')",
                   {Value(secondo)});
    EXPECT_EQ(invii_del_preventivo(secondo)->size(), 0u);
    ASSERT_TRUE(numera_preventivi(2026).ok);
    EXPECT_EQ(_execute_query("SELECT COUNT(*) AS n FROM invii_preventivi", {}, Fetch::uno)
                  .righe.front()["n"],
              Value(0));
}

// A backup is accepted with the record of sends (its index included) or from before it.
TEST_P(InviiPreventivi, UnRipristinoConOSenzaLaTabellaEAccettato) {
    registra(id, ORE(9), {true, "ok"});
    for (const char* modifica : {"", "DROP TABLE invii_preventivi"}) {
        SCOPED_TRACE(modifica);
        const Esito copia = esegui_backup();
        ASSERT_TRUE(copia.ok) << copia.testo;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copia.testo.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, modifica, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const Esito ripristino = ripristina_backup(copia.testo);
        ASSERT_TRUE(ripristino.ok) << ripristino.testo;
        std::filesystem::remove(copia.testo);
        EXPECT_TRUE(registra(id, ORE(10), {true, "ok"}).esito.ok);
    }
}

INSTANTIATE_TEST_SUITE_P(DueMotori, InviiPreventivi, test::ENTRAMBI_I_MOTORI, test::nome_motore);
