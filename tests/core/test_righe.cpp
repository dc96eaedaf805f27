#include "cartella_temporanea.h"
#include "dati/database.h"

#include <gtest/gtest.h>

using namespace corvello;

namespace {

std::vector<std::string> colonne(const Row& r) {
    std::vector<std::string> nomi;
    for (const auto& [nome, valore] : r)
        nomi.push_back(nome);
    return nomi;
}

} // namespace

// The rows of one result share their names: a column added to one row stays in that row.
TEST(Righe, UnaColonnaNuovaRestaNellaSuaRiga) {
    test::CartellaTemporanea cartella;
    setup_database();
    auto r = _execute_query("SELECT 1 AS a, 'x' AS b UNION ALL SELECT 2, 'y'", {}, Fetch::tutti);
    ASSERT_TRUE(r.ok);
    Row prima = r.righe.at(0);
    prima.set("c", 3.5);
    prima.set("a", 9);
    EXPECT_EQ(prima, (Row{{"a", 9}, {"b", "x"}, {"c", 3.5}}));
    EXPECT_EQ(r.righe.at(0), (Row{{"a", 1}, {"b", "x"}}));
    EXPECT_EQ(colonne(r.righe.at(1)), (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(r.righe.at(0), (Row{{"b", 1}, {"a", "x"}}));
}

// A name repeated in a result keeps its first place and takes the last value, as set does.
TEST(Righe, UnNomeRipetutoTieneIlPrimoPostoEIlValoreUltimo) {
    test::CartellaTemporanea cartella;
    setup_database();
    auto r = _execute_query("SELECT 1 AS a, 2 AS b, 3 AS a", {}, Fetch::uno);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.righe.at(0), (Row{{"a", 3}, {"b", 2}}));
    EXPECT_EQ((Row{{"a", 1}, {"a", 2}}), (Row{{"a", 2}}));
}

TEST(Righe, RigaConId) {
    const Rows clienti{Row{{"id", 1}, {"ragione_sociale", "Alfa"}},
                       Row{{"id", 2}, {"ragione_sociale", "Beta"}}};
    EXPECT_EQ(riga_con_id(clienti, Value(2))["ragione_sociale"], Value("Beta"));
    EXPECT_EQ(riga_con_id(clienti, Value(2.0))["ragione_sociale"], Value("Beta"));
    EXPECT_TRUE(riga_con_id(clienti, Value(3)).empty());
    EXPECT_TRUE(riga_con_id(clienti, Value()).empty());
    EXPECT_TRUE(riga_con_id(clienti, Value("2")).empty());
}
