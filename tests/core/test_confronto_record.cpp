#include "cartella_temporanea.h"
#include "dati/confronto_record.h"
#include "dati/database.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace corvello;

namespace {

// A record as a form reads it (the client or the route of the fixture), what the form keeps of
// it, what another writer does before the save, and what the comparison must tell.
struct Caso {
    const char* nome;
    Tabella tabella;
    // The snapshot as the form keeps it, from the row read at opening.
    std::function<void(Row&)> istantanea;
    // A statement of the other writer, its last "?" the record's id; empty for none.
    std::string altra_scrittura;
    std::vector<Value> valori;
    StatoRecord atteso;
};

void niente(Row&) {}

const Caso CASI[] = {
    {"stessa riga", Tabella::clienti, niente, "", {}, StatoRecord::invariato},
    {"stessa riga riscritta uguale",
     Tabella::clienti,
     niente,
     "UPDATE clienti SET telefono = ? WHERE id = ?",
     {"035"},
     StatoRecord::invariato},
    {"testo cambiato",
     Tabella::clienti,
     niente,
     "UPDATE clienti SET telefono = ? WHERE id = ?",
     {"036"},
     StatoRecord::modificato},
    {"uno spazio in più",
     Tabella::clienti,
     niente,
     "UPDATE clienti SET indirizzo = ? WHERE id = ?",
     {"Via Roma 1 "},
     StatoRecord::modificato},
    // The same letter composed and decomposed: other bytes, another text.
    {"testo uguale a vista con byte diversi",
     Tabella::clienti,
     niente,
     "UPDATE clienti SET ragione_sociale = ? WHERE id = ?",
     {"Citta\xcc\x80 Srl"},
     StatoRecord::modificato},
    {"testo vuoto dove era null",
     Tabella::clienti,
     niente,
     "UPDATE clienti SET email = ? WHERE id = ?",
     {""},
     StatoRecord::modificato},
    {"null dove era testo vuoto",
     Tabella::clienti,
     niente,
     "UPDATE clienti SET piva = NULL WHERE id = ?",
     {},
     StatoRecord::modificato},
    // km_totali is stored as a real, giri_mensili as an integer.
    {"un intero dove era un reale dello stesso valore",
     Tabella::giri_fissi,
     [](Row& r) { r.set("km_totali", 120); },
     "",
     {},
     StatoRecord::invariato},
    {"un reale dove era un intero dello stesso valore",
     Tabella::giri_fissi,
     [](Row& r) { r.set("giri_mensili", 4.0); },
     "",
     {},
     StatoRecord::invariato},
    {"un reale di altro valore",
     Tabella::giri_fissi,
     niente,
     "UPDATE giri_fissi SET km_totali = ? WHERE id = ?",
     {120.5},
     StatoRecord::modificato},
    {"un intero di altro valore",
     Tabella::giri_fissi,
     [](Row& r) { r.set("giri_mensili", 4.0); },
     "UPDATE giri_fissi SET giri_mensili = ? WHERE id = ?",
     {5},
     StatoRecord::modificato},
    {"il testo di un numero",
     Tabella::giri_fissi,
     [](Row& r) { r.set("km_totali", "120"); },
     "",
     {},
     StatoRecord::modificato},
    // Columns the snapshot does not keep are not looked at.
    {"cambiata una colonna che l'istantanea non ha",
     Tabella::clienti,
     [](Row& r) {
         r = Row{{"id", r["id"]}, {"telefono", r["telefono"]}};
     },
     "UPDATE clienti SET email = ? WHERE id = ?",
     {"nuova@b.it"},
     StatoRecord::invariato},
    {"una colonna che la riga non ha",
     Tabella::giri_fissi,
     [](Row& r) { r.set("nome_cliente", "Alfa"); },
     "",
     {},
     StatoRecord::modificato},
    {"riga eliminata",
     Tabella::clienti,
     niente,
     "DELETE FROM clienti WHERE id = ?",
     {},
     StatoRecord::mancante},
};

class ConfrontoRecord : public testing::TestWithParam<Caso> {
protected:
    test::CartellaTemporanea cartella;
    void SetUp() override { setup_database(); }
};

} // namespace

TEST_P(ConfrontoRecord, DiceSeLaRigaECambiataDaQuandoFuLetta) {
    const Caso& caso = GetParam();
    const auto cliente = add_cliente(Row{{"ragione_sociale", "Citt\xc3\xa0 Srl"},
                                         {"indirizzo", "Via Roma 1"},
                                         {"piva", ""},
                                         {"email", Value()},
                                         {"telefono", "035"}});
    ASSERT_TRUE(cliente);
    const auto giro = add_giro_fisso(Row{{"nome_giro", "Giro A"},
                                         {"id_cliente", *cliente},
                                         {"km_totali", 120.0},
                                         {"giri_mensili", 4}});
    ASSERT_TRUE(giro);
    const std::int64_t id = caso.tabella == Tabella::clienti ? *cliente : *giro;
    const LetturaRiga aperta = leggi_record(descrizione(caso.tabella), id);
    ASSERT_TRUE(aperta.ok && aperta.riga);
    Row istantanea = *aperta.riga;
    caso.istantanea(istantanea);

    if (!caso.altra_scrittura.empty()) {
        std::vector<Value> valori = caso.valori;
        valori.push_back(id);
        const RisultatoQuery scritto = _execute_query(caso.altra_scrittura, valori);
        ASSERT_TRUE(scritto.ok && scritto.modificate == 1) << scritto.errore;
    }
    EXPECT_EQ(confronta_record(descrizione(caso.tabella), id, istantanea), caso.atteso);
}

INSTANTIATE_TEST_SUITE_P(Casi, ConfrontoRecord, testing::ValuesIn(CASI),
                         [](const testing::TestParamInfo<Caso>& info) {
                             std::string nome;
                             for (const char c : std::string(info.param.nome))
                                 nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return nome;
                         });

// A read that fails tells nothing rather than "changed" or "gone".
TEST(ConfrontoRecordSenzaFile, UnaLetturaFallitaNonDiceNulla) {
    test::CartellaTemporanea cartella;
    test::cattura_stdout([] {
        EXPECT_EQ(confronta_record(descrizione(Tabella::clienti), 1, Row{{"id", 1}}),
                  StatoRecord::illeggibile);
        EXPECT_FALSE(leggi_record(descrizione(Tabella::clienti), 1).ok);
    });
}

TEST(StessoValore, InteriGrandiEReali) {
    // 2^53 + 1 has no real of its own: it is not the real 2^53.
    EXPECT_FALSE(stesso_valore(Value(std::int64_t{9007199254740993}), Value(9007199254740992.0)));
    EXPECT_TRUE(stesso_valore(Value(std::int64_t{9007199254740992}), Value(9007199254740992.0)));
    EXPECT_FALSE(stesso_valore(Value(1), Value(1.0000001)));
    EXPECT_FALSE(stesso_valore(Value(0), Value()));
    EXPECT_FALSE(stesso_valore(Value(""), Value()));
    EXPECT_TRUE(stesso_valore(Value(), Value()));
    EXPECT_FALSE(stesso_valore(Value(Blob{"ab"}), Value("ab")));
    EXPECT_FALSE(stesso_valore(Value(9223372036854775807), Value(9223372036854775808.0)));
}

// A joined read keeps, for its snapshot, only what the table holds.
TEST(ColonneDellaTabella, LasciaFuoriLeColonneDiAltreTabelle) {
    const Row giro{{"id", 3},         {"nome_giro", "Giro A"}, {"nome_cliente", "Alfa"},
                   {"id_cliente", 1}, {"km_totali", 120.0},    {"nome_cliente_combo", "Alfa"}};
    EXPECT_EQ(colonne_della_tabella(descrizione(Tabella::giri_fissi), giro),
              (Row{{"id", 3}, {"nome_giro", "Giro A"}, {"id_cliente", 1}, {"km_totali", 120.0}}));
}
