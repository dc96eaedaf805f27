/*
 * Runs the data layer on both storage engines, the local file and the shared server, through one
 * parameterised fixture that calls setup_database before each case. The cases check the rows a new
 * database starts with, how values are typed, uniqueness refusals and the line they print, refused
 * values, reuse of ids, orderings, joined reads that carry the client's name, reading the quote
 * list a page at a time, shared reads that hold writers back, and triggers that drop rows. Where
 * the engines differ in wording or in what they accept, sul_file picks the expected result. The
 * last test runs without the fixture and reads with no database present.
 */
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "dati/numeri_preventivi.h"
#include "dati/valori_salvabili.h"
#include "motori.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

using namespace corvello;
using corvello::test::cattura_stdout;
using corvello::test::Motore;

namespace {

// Every case runs on the file and on the server: the program above the store cannot tell them
// apart, except by the wording of the engine's own refusals.
class Database : public testing::TestWithParam<Motore> {
protected:
    // Members are built in declaration order, so cartella exists before motore, and both exist
    // before SetUp runs setup_database.
    test::CartellaTemporanea cartella;
    test::MotoreDiProva motore{GetParam()};
    void SetUp() override { setup_database(); }

    bool sul_file() const { return GetParam() == Motore::file; }
    // The engine's refusal of a name already used: the server's told by the program.
    std::string nome_gia_usato(const std::string& tabella, const std::string& colonna) const {
        if (sul_file()) return "UNIQUE constraint failed: " + tabella + "." + colonna;
        // The server's message is rebuilt the way the program words it: the column's underscores
        // become blanks, and the constraint is named table_column_key. E.g. ("clienti",
        // "ragione_sociale") gives «ragione sociale» and "clienti_ragione_sociale_key".
        std::string campo = colonna;
        std::replace(campo.begin(), campo.end(), '_', ' ');
        return "Il valore del campo «" + campo +
               "» è già usato da un altro record.\nDettaglio tecnico: duplicate key value "
               "violates unique constraint \"" +
               tabella + "_" + colonna + "_key\"";
    }
};

// Returns the column names in the row's iteration order, so a comparison checks both which columns
// a read has and their order.
std::vector<std::string> colonne(const Row& r) {
    std::vector<std::string> nomi;
    for (const auto& [nome, valore] : r)
        nomi.push_back(nome);
    return nomi;
}

// Returns one column's values down the rows, in the order they were read.
std::vector<Value> valori_di(const Rows& righe, std::string_view colonna) {
    std::vector<Value> v;
    for (const auto& r : righe)
        v.push_back(r[colonna]);
    return v;
}

} // namespace

TEST_P(Database, UnFileNuovoContieneSoloLeRigheIniziali) {
    const auto impostazioni = get_impostazioni();
    ASSERT_TRUE(impostazioni);
    // A new database has exactly one settings row, holding these defaults.
    EXPECT_EQ(*impostazioni,
              (Row{{"id", 1}, {"giorni_lavorativi_annui", 240}, {"costo_carburante_l", 1.85}}));

    const auto azienda = get_azienda();
    ASSERT_TRUE(azienda);
    EXPECT_EQ(colonne(*azienda),
              (std::vector<std::string>{"id", "ragione_sociale", "indirizzo", "piva", "telefono",
                                        "email", "iban", "note_footer", "email_smtp_server",
                                        "email_smtp_port", "email_username", "email_password"}));
    // Of the company row only id, name and footer note are filled; every other column must be
    // null.
    for (const auto& [nome, valore] : *azienda) {
        if (nome == "id")
            EXPECT_EQ(valore, Value(1));
        else if (nome == "ragione_sociale")
            EXPECT_EQ(valore, Value("La Mia Azienda"));
        else if (nome == "note_footer")
            EXPECT_EQ(valore, Value("Offerta valida 5 giorni lavorativi"));
        else
            EXPECT_TRUE(valore.e_nullo()) << nome;
    }

    const auto costi = get_all_costi_strutturali();
    ASSERT_TRUE(costi);
    const std::vector<Value> voci = {"Affitto Sede",
                                     "Energia Elettrica",
                                     "Telefonia/Internet",
                                     "Commercialista",
                                     "INPS",
                                     "INAIL",
                                     "Assicurazioni",
                                     "Manutenzione Ufficio",
                                     "Software",
                                     "Consulente Lavoro"};
    EXPECT_EQ(valori_di(*costi, "voce_costo"), voci);
    // The ten cost items get ids 1 to 10 in the order listed, each at zero.
    for (std::size_t i = 0; i < costi->size(); ++i) {
        EXPECT_EQ((*costi)[i]["id"], Value(static_cast<std::int64_t>(i + 1)));
        EXPECT_EQ((*costi)[i]["costo_annuale"], Value(0.0));
    }
    // Each remaining register must start empty. They are called through one initializer list, so
    // these functions must all share one type.
    for (auto lettura : {get_all_veicoli, get_all_dipendenti, get_all_ricavi_fissi, get_all_clienti,
                         get_preventivi_completi, get_giri_fissi_completi}) {
        const auto righe = lettura();
        ASSERT_TRUE(righe);
        EXPECT_TRUE(righe->empty());
    }
}

TEST_P(Database, RipetereLaCreazioneNonDuplicaNulla) {
    // A change made before setup_database runs again must survive; the rerun must also print
    // nothing and add no cost rows.
    ASSERT_TRUE(update_costo_strutturale(1, Row{{"costo_annuale", 500.0}}).ok);
    const auto uscita = cattura_stdout([] { setup_database(); });
    EXPECT_EQ(uscita, "");
    EXPECT_EQ(get_all_costi_strutturali()->size(), 10u);
    EXPECT_EQ((*get_all_costi_strutturali())[0]["costo_annuale"], Value(500.0));
}

TEST_P(Database, AffinitaDeiTipi) {
    // These results go unchecked here; the reads below show each value stored as its column's
    // type. The 5.0 years come back as the integer 5, the integer cost as 0.0, and the port text
    // "587" as the integer 587, while the phone text "0123" keeps its leading zero.
    add_veicolo(Row{{"nome_profilo", "AB123CD"}, {"anni_ammortamento", 5.0}, {"costo_mezzo", 0}});
    add_giro_fisso(Row{{"nome_giro", "Giro"}, {"giri_mensili", 2.5}});
    update_azienda(Row{{"email_smtp_port", "587"}, {"telefono", "0123"}});
    EXPECT_EQ((*get_azienda())["email_smtp_port"], Value(587));
    // The file keeps a text in a number's column; the server refuses it. An empty number is no
    // number: null on both.
    const bool testo_accettato =
        add_dipendente(Row{{"nome_dipendente", "Mario"}, {"giorni_lavorativi_annui", "tanti"}})
            .has_value();
    // The assertion holds on both engines: the insert is accepted on the file and refused on the
    // server.
    EXPECT_EQ(testo_accettato, sul_file());
    // An empty text in a number column is stored as null, both on insert and on update.
    ASSERT_TRUE(add_dipendente(Row{{"nome_dipendente", "Luigi"}, {"giorni_lavorativi_annui", ""}}));
    ASSERT_TRUE(update_azienda(Row{{"email_smtp_port", ""}}).ok);
    EXPECT_TRUE((*get_azienda())["email_smtp_port"].e_nullo());

    const Row v = get_all_veicoli()->front();
    EXPECT_EQ(v["anni_ammortamento"], Value(5));
    EXPECT_EQ(v["costo_mezzo"], Value(0.0));
    EXPECT_EQ(get_giri_fissi_completi()->front()["giri_mensili"], Value(2.5));
    EXPECT_EQ((*get_azienda())["telefono"], Value("0123"));
    const Rows dipendenti = *get_all_dipendenti();
    EXPECT_TRUE(dipendenti.back()["giorni_lavorativi_annui"].e_nullo());
    // Only the file kept the "tanti" row, so front() is that row there; on the server Luigi is the
    // only employee, and back() is his row on both engines.
    if (sul_file()) EXPECT_EQ(dipendenti.front()["giorni_lavorativi_annui"], Value("tanti"));
}

TEST_P(Database, NomeGiaUsatoRifiutatoConUnaRigaSuStandardOutput) {
    ASSERT_TRUE(add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}}));
    // It starts engaged with 0, so EXPECT_FALSE passes only if the refused insert really returned
    // an empty result.
    std::optional<std::int64_t> id = 0;
    const auto uscita = cattura_stdout([&] {
        id = add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
    });
    EXPECT_FALSE(id);
    // The refusal prints exactly one line: the prefix followed by the engine's message.
    EXPECT_EQ(uscita, "Errore Database: " + nome_gia_usato("clienti", "ragione_sociale") + "\n");

    // Uniqueness compares bytes: case and trailing blanks make a different name.
    EXPECT_TRUE(add_cliente(Row{{"ragione_sociale", "alfa trasporti"}}));
    EXPECT_TRUE(add_cliente(Row{{"ragione_sociale", "Alfa Trasporti "}}));
    // Three clients in all: the original and the two variants. The refused duplicate added
    // nothing.
    EXPECT_EQ(get_all_clienti()->size(), 3u);

    ASSERT_TRUE(add_ricavo_fisso(Row{{"voce_ricavo", "Contratto"}}));
    EXPECT_FALSE(add_ricavo_fisso(Row{{"voce_ricavo", "Contratto"}}));
    // INPS is one of the ten initial cost items, so adding it again is refused.
    EXPECT_FALSE(add_costo_strutturale(Row{{"voce_costo", "INPS"}}));
    ASSERT_TRUE(add_giro_fisso(Row{{"nome_giro", "Nord"}}));
    EXPECT_FALSE(add_giro_fisso(Row{{"nome_giro", "Nord"}}));
    ASSERT_TRUE(add_dipendente(Row{{"nome_dipendente", "Mario Rossi"}}));
    EXPECT_FALSE(add_dipendente(Row{{"nome_dipendente", "Mario Rossi"}}));
}

TEST_P(Database, UnAggiornamentoRifiutatoLasciaTuttoComEraEDiceIlPerche) {
    const auto primo = *add_veicolo(Row{{"nome_profilo", "AA111AA"}, {"costo_gomme", 100.0}});
    add_veicolo(Row{{"nome_profilo", "BB222BB"}});
    Esito esito;
    const auto uscita = cattura_stdout([&] {
        // The update touches two columns, and the new name collides with the second vehicle's.
        esito = update_veicolo(primo, Row{{"nome_profilo", "BB222BB"}, {"costo_gomme", 999.0}});
    });
    EXPECT_FALSE(esito.ok);
    EXPECT_EQ(esito.testo, nome_gia_usato("veicoli", "nome_profilo"));
    // The returned text and the printed line carry the same message.
    EXPECT_EQ(uscita, "Errore Database: " + esito.testo + "\n");
    // Neither column changed: the whole update is refused, not only the field that collided.
    const Row v = get_all_veicoli()->front();
    EXPECT_EQ(v["nome_profilo"], Value("AA111AA"));
    EXPECT_EQ(v["costo_gomme"], Value(100.0));

    // After the refusal the row can still be updated and deleted.
    EXPECT_TRUE(update_veicolo(primo, Row{{"costo_gomme", 5.0}}).ok);
    EXPECT_TRUE(delete_veicolo(primo).ok);
}

TEST_P(Database, SoloColonneDellaTabella) {
    std::optional<std::int64_t> id = 0;
    const auto uscita = cattura_stdout([&] {
        // A key that is not a column of the table makes the insert fail with a printed error, here
        // a key shaped like an SQL fragment. The read that follows must still succeed, so the
        // table was not dropped.
        id = add_cliente(
            Row{{"ragione_sociale", "X"}, {"email) VALUES (1); DROP TABLE clienti; --", "y"}});
    });
    EXPECT_FALSE(id);
    EXPECT_TRUE(uscita.starts_with("Errore Database: "));
    EXPECT_TRUE(get_all_clienti());
    // An update that names an unknown column fails as well.
    EXPECT_FALSE(update_cliente(1, Row{{"nome", "x"}}).ok);
}

TEST_P(Database, TestiConMetacaratteriSqlRestanoTestiIdentici) {
    // Quotes, a semicolon and a comment marker are stored and read back unchanged, as plain data.
    const std::string nome = "O'Brien \"; DROP TABLE clienti; --";
    ASSERT_TRUE(add_cliente(Row{{"ragione_sociale", nome}, {"email", "a@b.it"}}));
    EXPECT_EQ(get_all_clienti()->front()["ragione_sociale"], Value(nome));
}

// A text with a NUL character is refused on both engines (the server would cut it there and
// report success), whatever the record, and nothing of it is stored.
TEST_P(Database, UnTestoConIlCarattereNulloERifiutato) {
    // The length is passed so the string keeps the NUL and the bytes after it: 9 bytes, not the 5
    // before the NUL.
    const std::string con_nul("Rossi\0Srl", 9);
    const Inserimento cliente = add_cliente({{"ragione_sociale", con_nul}});
    EXPECT_FALSE(cliente);
    EXPECT_NE(cliente.testo.find("carattere nullo"), std::string::npos) << cliente.testo;
    EXPECT_TRUE(get_all_clienti()->empty());
    EXPECT_FALSE(update_azienda({{"indirizzo", con_nul}}).ok);
    EXPECT_FALSE(add_preventivo({{"descrizione_lavoro", con_nul}}));
    // The count is compared with an engaged optional holding 0, so a failed count does not pass.
    // The refused inserts and update left no quote behind.
    EXPECT_EQ(conta_preventivi(), std::optional<std::int64_t>(0));
}

TEST_P(Database, PreventivoNuovo) {
    const auto id = add_preventivo(Row{{"id_cliente", 1},
                                       {"descrizione_lavoro", "Trasloco"},
                                       {"note_cliente", ""},
                                       {"dati_calcolo_json", "{}"},
                                       {"prezzo_finale", 100.0}});
    // In an empty table the first quote gets id 1, even though no client 1 exists.
    ASSERT_EQ(id, 1);
    const Row p = get_preventivi_completi()->front();
    EXPECT_EQ(colonne(p),
              (std::vector<std::string>{"id", "data_creazione", "id_cliente", "descrizione_lavoro",
                                        "note_interne", "note_cliente", "dati_calcolo_json",
                                        "prezzo_finale", "stato", "nome_cliente"}));
    // A new quote starts in the state Bozza, and a note that was not given is null.
    EXPECT_EQ(p["stato"], Value("Bozza"));
    EXPECT_TRUE(p["note_interne"].e_nullo());
    ASSERT_TRUE(p["data_creazione"].e_testo());
    // The creation time is filled in for the caller as a text of the form YYYY-MM-DD hh:mm:ss.
    EXPECT_TRUE(std::regex_match(p["data_creazione"].testo(),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_TRUE(update_stato_preventivo(1, "Accettato").ok);
    EXPECT_EQ(get_preventivi_completi()->front()["stato"], Value("Accettato"));
}

TEST_P(Database, NumeriDeiPreventiviRiusatiQuelliDiGiriEManutenzioniMai) {
    // A quote takes the highest id plus one, so deleting the last one frees its id: 1, 2, delete
    // 2, then 2 again. Fixed routes and maintenance never reuse an id: after route 2 is deleted
    // the next route is 3, and after maintenance 1 is deleted the next one is 2.
    add_preventivo(Row{{"prezzo_finale", 1.0}});
    ASSERT_EQ(add_preventivo(Row{{"prezzo_finale", 2.0}}), 2);
    delete_preventivo(2);
    EXPECT_EQ(add_preventivo(Row{{"prezzo_finale", 3.0}}), 2);

    add_giro_fisso(Row{{"nome_giro", "A"}});
    ASSERT_EQ(add_giro_fisso(Row{{"nome_giro", "B"}}), 2);
    delete_giro_fisso(2);
    EXPECT_EQ(add_giro_fisso(Row{{"nome_giro", "C"}}), 3);

    add_manutenzione(Row{{"id_veicolo", 1}, {"data", "01/01/2024"}});
    delete_manutenzione(1);
    EXPECT_EQ(add_manutenzione(Row{{"id_veicolo", 1}, {"data", "01/01/2024"}}), 2);
}

TEST_P(Database, UnNuovoClienteOVeicoloNonEreditaIlegamiDiUnoCancellato) {
    // A client id does not go back below an id that rows still point to. The route points at
    // alfa+5, so after alfa is deleted the next client gets alfa+6. Neither the quote nor the
    // route is joined to the new client's name.
    const auto alfa = *add_cliente(Row{{"ragione_sociale", "Alfa"}});
    add_preventivo(Row{{"id_cliente", alfa}});
    add_giro_fisso(Row{{"nome_giro", "Giro"}, {"id_cliente", alfa + 5}});
    delete_cliente(alfa);
    EXPECT_EQ(add_cliente(Row{{"ragione_sociale", "Beta"}}), alfa + 6);
    const Row p = get_preventivi_completi()->front();
    EXPECT_TRUE(p["nome_cliente"].e_nullo());
    EXPECT_TRUE(get_giri_fissi_completi()->front()["nome_cliente"].e_nullo());

    const auto camion = *add_veicolo(Row{{"nome_profilo", "AB123CD"}});
    add_manutenzione(Row{{"id_veicolo", camion}, {"data", "01/01/2024"}});
    delete_veicolo(camion);
    // The maintenance still points at camion, so the next vehicle is camion+1, and the deleted
    // vehicle's maintenance is still there.
    EXPECT_EQ(add_veicolo(Row{{"nome_profilo", "ZZ999ZZ"}}), camion + 1);
    EXPECT_EQ(get_manutenzioni_veicolo(camion)->size(), 1u);

    // A table where nothing points anywhere counts from 1.
    EXPECT_EQ(add_dipendente(Row{{"nome_dipendente", "Primo"}}), 1);
}

TEST_P(Database, GiriPerNomeNellOrdineDeiByte) {
    for (const char* nome : {"alfa", "Zeta", "Ècole", "Beta", "beta"})
        add_giro_fisso(Row{{"nome_giro", nome}});
    // Names sort by bytes: capitals come before lower case, and the accented initial comes last
    // because its UTF-8 bytes are above ASCII.
    EXPECT_EQ(valori_di(*get_giri_fissi_completi(), "nome_giro"),
              (std::vector<Value>{"Beta", "Zeta", "alfa", "beta", "Ècole"}));
}

TEST_P(Database, ManutenzioniDalGiornoPiuRecente) {
    struct Caso {
        std::vector<const char*> inserite;
        std::vector<Value> attese;
    };
    const std::vector<Caso> casi = {
        {{"05/03/2024", "20/01/2023", "02/12/2024", "31/01/2023", "15/06/2024"},
         {"02/12/2024", "15/06/2024", "05/03/2024", "31/01/2023", "20/01/2023"}},
        // One-digit day and month, and a blank before a one-digit day.
        {{"5/3/2024", "10/2/2024", "9/12/2023", " 7/03/2024", "28/02/2024"},
         {" 7/03/2024", "5/3/2024", "28/02/2024", "10/2/2024", "9/12/2023"}},
        // Across years the year counts first.
        {{"01/01/2025", "31/12/2024", "01/01/1999"}, {"01/01/2025", "31/12/2024", "01/01/1999"}},
        // What is not a date comes last, in text order.
        {{"2024-03-05", "01/01/2020", "", "31/04/2024", "boh"},
         {"01/01/2020", "", "2024-03-05", "31/04/2024", "boh"}},
    };
    // Each case uses its own vehicle id. A later-dated maintenance for vehicle id+1000 is added
    // each time, so the read must filter by vehicle to give the expected list.
    std::int64_t veicolo = 100;
    for (const Caso& caso : casi) {
        ++veicolo;
        for (const char* data : caso.inserite)
            add_manutenzione(Row{{"id_veicolo", veicolo}, {"data", data}});
        add_manutenzione(Row{{"id_veicolo", veicolo + 1000}, {"data", "01/01/2030"}});
        EXPECT_EQ(valori_di(*get_manutenzioni_veicolo(veicolo), "data"), caso.attese)
            << "veicolo " << veicolo;
    }
}

TEST_P(Database, ManutenzioniDelloStessoGiornoDallaPiuNuova) {
    for (const char* descrizione : {"Prima", "Seconda", "Terza"})
        add_manutenzione(
            Row{{"id_veicolo", 7}, {"data", "05/03/2024"}, {"descrizione", descrizione}});
    add_manutenzione(Row{{"id_veicolo", 7}, {"data", "5/3/2024"}, {"descrizione", "Quarta"}});
    add_manutenzione(Row{{"id_veicolo", 7}, {"data", "xx"}, {"descrizione", "Illeggibile 1"}});
    add_manutenzione(Row{{"id_veicolo", 7}, {"data", "xx"}, {"descrizione", "Illeggibile 2"}});
    // Equal days list the most recent insert first. "5/3/2024" is the same day as "05/03/2024", so
    // Quarta, added last, leads the list; the two unreadable dates follow, also newest first.
    EXPECT_EQ(valori_di(*get_manutenzioni_veicolo(7), "descrizione"),
              (std::vector<Value>{"Quarta", "Terza", "Seconda", "Prima", "Illeggibile 2",
                                  "Illeggibile 1"}));
}

TEST_P(Database, ClienteNelleLettureUnite) {
    const auto id = *add_cliente(Row{{"ragione_sociale", "Gamma Srl"}});
    add_preventivo(Row{{"id_cliente", id}});
    add_giro_fisso(Row{{"nome_giro", "Con"}, {"id_cliente", id}});
    add_giro_fisso(Row{{"nome_giro", "Senza"}, {"id_cliente", Value()}});
    // Quotes and routes are joined to the client's name. A route with a null client still appears,
    // with a null name.
    EXPECT_EQ(get_preventivi_completi()->front()["nome_cliente"], Value("Gamma Srl"));
    const auto giri = *get_giri_fissi_completi();
    // giri[0] is "Con" and giri[1] is "Senza", because routes come in the byte order of their
    // names.
    EXPECT_EQ(giri[0]["nome_cliente"], Value("Gamma Srl"));
    EXPECT_TRUE(giri[1]["nome_cliente"].e_nullo());
}

TEST_P(Database, ElencoDellArchivioEPreventivoCompleto) {
    const auto id = *add_cliente(Row{{"ragione_sociale", "Gamma Srl"}});
    add_preventivo(Row{{"id_cliente", id},
                       {"descrizione_lavoro", "Trasloco"},
                       {"note_cliente", "Nota"},
                       {"dati_calcolo_json", "{}"},
                       {"prezzo_finale", 9.5}});
    const auto elenco = get_elenco_preventivi();
    ASSERT_TRUE(elenco);
    ASSERT_EQ(elenco->size(), 1u);
    // The archive list has its own columns: no notes and no calculation data, but the number, the
    // last-send fields and the invoice number.
    EXPECT_EQ(colonne(elenco->front()),
              (std::vector<std::string>{"id", "data_creazione", "id_cliente", "descrizione_lavoro",
                                        "prezzo_finale", "stato", "nome_cliente", "numero",
                                        "ultimo_invio_data", "ultimo_invio_destinatario",
                                        "ultimo_invio_riuscito", "fattura_numero"}));
    EXPECT_EQ(elenco->front()["nome_cliente"], Value("Gamma Srl"));
    // The expected number is formatted from the current year and sequence 1, so the test does not
    // depend on the year it runs in.
    const std::string numero = formatta_numero_preventivo(anno_corrente(), 1);
    EXPECT_EQ(elenco->front()["numero"], Value(numero));
    EXPECT_EQ(get_voce_elenco_preventivi(1), elenco->front());
    // The whole quote is the joined read's row and its number.
    Row completo = get_preventivi_completi()->front();
    completo.set("numero", Value(numero));
    EXPECT_EQ(get_preventivo_completo(1), completo);
    // An unknown id gives an empty result from both single-quote reads.
    EXPECT_FALSE(get_preventivo_completo(2));
    EXPECT_FALSE(get_voce_elenco_preventivi(2));
}

// The archive reads its list a page at a time: the pages, read one after the other, are the
// whole list in its order, through quotes of the same second and quotes with no date at all.
TEST_P(Database, LElencoAPagineEIlTuttoNelloStessoOrdine) {
    // Nine quotes, ids 1 to 9 in insert order, have their dates overwritten afterwards: three
    // share one second and three have no date at all.
    const char* date[] = {"2024-01-02 10:00:00",
                          nullptr,
                          "2024-01-02 10:00:00",
                          "2023-12-31 23:59:59",
                          nullptr,
                          "2024-01-02 10:00:00",
                          "2025-06-01 08:00:00",
                          "2024-01-01 00:00:00",
                          nullptr};
    for (const char* data : date) {
        const auto id = *add_preventivo(Row{{"descrizione_lavoro", "Viaggio"}});
        // _update writes the date directly, null included, in place of the one the insert filled
        // in.
        _update(Tabella::preventivi, id, Row{{"data_creazione", data ? Value(data) : Value()}});
    }
    const auto elenco = get_elenco_preventivi();
    ASSERT_TRUE(elenco);
    std::vector<Value> intero;
    for (const Row& r : *elenco)
        intero.push_back(r["id"]);
    // Newest date first, and equal dates from the highest id down; undated quotes come last, also
    // from the highest id. That gives 7 (2025), then 6, 3 and 1 sharing 2024-01-02, then 8 and 4,
    // then 9, 5 and 2 with no date.
    EXPECT_EQ(intero, (std::vector<Value>{7, 6, 3, 1, 8, 4, 9, 5, 2}));
    // Page sizes are smaller than, equal to and larger than the list. Each later page starts after
    // the last row already read, and a page shorter than the size ends the loop. With size 9 one
    // more, empty page is fetched; with 20 the first page already holds all nine rows.
    for (std::int64_t pagina : {1, 2, 3, 4, 9, 20}) {
        Rows letti = *get_elenco_preventivi(pagina);
        while (true) {
            const auto altri = get_elenco_preventivi_dopo(letti.back(), pagina);
            ASSERT_TRUE(altri);
            letti.insert(letti.end(), altri->begin(), altri->end());
            if (static_cast<std::int64_t>(altri->size()) < pagina) break;
        }
        std::vector<Value> ids;
        for (const Row& r : letti)
            ids.push_back(r["id"]);
        EXPECT_EQ(ids, intero) << "pagine di " << pagina;
    }
    EXPECT_EQ(conta_preventivi(), 9);
}

TEST_P(Database, ImpostazioniEAzienda) {
    EXPECT_TRUE(update_impostazioni(220, 1.79).ok);
    EXPECT_EQ(*get_impostazioni(),
              (Row{{"id", 1}, {"giorni_lavorativi_annui", 220}, {"costo_carburante_l", 1.79}}));
    EXPECT_TRUE(update_azienda(Row{{"ragione_sociale", "Rossi Trasporti"}}).ok);
    EXPECT_EQ((*get_azienda())["ragione_sociale"], Value("Rossi Trasporti"));

    // With the only settings row deleted, the read gives nothing and prints nothing. With the
    // table dropped, it still gives nothing but prints the engine's error, which the server's
    // version rewords.
    _execute_query("DELETE FROM impostazioni");
    // It starts engaged, so EXPECT_FALSE shows the read really returned empty.
    std::optional<Row> letta = Row{};
    EXPECT_EQ(cattura_stdout([&] { letta = get_impostazioni(); }), "");
    EXPECT_FALSE(letta);

    _execute_query("DROP TABLE impostazioni");
    EXPECT_EQ(cattura_stdout([&] { letta = get_impostazioni(); }),
              sul_file() ? "Errore Database: no such table: impostazioni\n"
                         : "Errore Database: Il database condiviso non ha la struttura che il "
                           "programma si aspetta.\nDettaglio tecnico: relation \"impostazioni\" "
                           "does not exist\n");
    EXPECT_FALSE(letta);
}

// Registers read together see one moment: a write from another thread waits for the shared
// read to end, and then lands whole.
TEST_P(Database, UnaLetturaCondivisaVedeUnSoloMomento) {
    std::thread scrittore;
    {
        const LetturaCondivisa insieme;
        ASSERT_EQ(get_all_clienti()->size(), 0U);
        scrittore = std::thread([] { add_cliente(Row{{"ragione_sociale", "Nuovi Arrivi Srl"}}); });
        // The pause gives the writer thread time to reach its insert, which must still be waiting
        // while the shared read is open.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(get_all_clienti()->size(), 0U);
        {
            // Opening and closing a nested shared read must not end the outer one: the check after
            // it still sees no client.
            const LetturaCondivisa dentro;
            EXPECT_TRUE(get_all_veicoli());
        }
        EXPECT_EQ(get_all_clienti()->size(), 0U);
    }
    // The client appears only once the outer read has ended and the writer has been joined.
    scrittore.join();
    EXPECT_EQ(get_all_clienti()->size(), 1U);
}

// What neither engine could store the same is refused before the statement, on both, naming the
// field: nothing is written; a unique name exactly at the limit goes through.
TEST_P(Database, UnValoreNonSalvabileNominaIlCampo) {
    const auto id = add_cliente({{"ragione_sociale", Value("Bianchi")}});
    ASSERT_TRUE(id);
    // Each character appended is four bytes, so a prefix of 4×n bytes holds n whole characters;
    // the string grows to twice the limit.
    std::string lungo;
    while (lungo.size() < 8 * LUNGHEZZA_MASSIMA_NOME)
        lungo += "🚚";
    // There are three refusals: a byte that is not valid UTF-8, a NUL inside the phone field, and
    // a name of 501 characters, one over the limit of 500 that the message gives. Each is checked
    // with its exact message on insert and on update.
    const std::pair<Row, const char*> casi[] = {
        {{{"ragione_sociale", Value(std::string("Citt\xe0 Srl"))}},
         "Il campo «ragione sociale» contiene caratteri non validi (non è testo UTF-8): riscrivilo "
         "e riprova."},
        {{{"ragione_sociale", Value("Rossi")}, {"telefono", Value(std::string("035\0", 4))}},
         "Il campo «telefono» contiene il carattere nullo (codice 0), che non si può salvare: "
         "toglilo e riprova."},
        {{{"ragione_sociale", Value(lungo.substr(0, 4 * (LUNGHEZZA_MASSIMA_NOME + 1)))}},
         "Il campo «ragione sociale» è troppo lungo: al massimo 500 caratteri (ne ha 501)."},
    };
    for (const auto& [riga, motivo] : casi) {
        SCOPED_TRACE(motivo);
        EXPECT_EQ(add_cliente(riga).testo, motivo);
        EXPECT_EQ(update_cliente(*id, riga).testo, motivo);
    }
    // Nothing was written: the original client is still alone and unchanged.
    ASSERT_EQ(get_all_clienti()->size(), 1u);
    EXPECT_EQ(get_all_clienti()->front().testo("ragione_sociale"), "Bianchi");
    // A name exactly at the limit, 500 four-byte characters, goes through. The same name again is
    // refused as a duplicate, so uniqueness holds for names this long too.
    const std::string al_limite = lungo.substr(0, 4 * LUNGHEZZA_MASSIMA_NOME);
    const auto lunghissimo = add_cliente({{"ragione_sociale", Value(al_limite)}});
    ASSERT_TRUE(lunghissimo) << lunghissimo.testo;
    EXPECT_FALSE(add_cliente({{"ragione_sociale", Value(al_limite)}}));
}

// A trigger of someone else's that drops the row without an error: on the server the insert is
// refused with the reason, and a quote dropped so takes no number; the file runs no trigger.
TEST_P(Database, UnaRigaScartataDaUnTriggerLoDice) {
    const auto cliente = add_cliente({{"ragione_sociale", Value("Bianchi")}});
    ASSERT_TRUE(cliente);
    const auto primo = add_preventivo(
        {{"id_cliente", Value(*cliente)}, {"data_creazione", Value("2026-12-01 09:00:00")}});
    ASSERT_TRUE(primo);
    // On the server the trigger needs a function that returns NULL; the file's trigger ignores the
    // row inline with RAISE(IGNORE).
    if (!sul_file())
        ASSERT_TRUE(_execute_query("CREATE OR REPLACE FUNCTION scarta() RETURNS trigger AS $$ "
                                   "BEGIN RETURN NULL; END $$ LANGUAGE plpgsql")
                        .ok);
    for (const std::string t : {"clienti", "preventivi"})
        ASSERT_TRUE(_execute_query("CREATE TRIGGER scarta_" + t + " BEFORE INSERT ON " + t +
                                   (sul_file() ? " BEGIN SELECT RAISE(IGNORE); END"
                                               : " FOR EACH ROW EXECUTE FUNCTION scarta()"))
                        .ok);
    const auto c = add_cliente({{"ragione_sociale", Value("Rossi")}});
    // On the file the insert succeeds and a second client is read back, so the case ends there.
    if (sul_file()) {
        EXPECT_TRUE(c);
        EXPECT_EQ(get_all_clienti()->size(), 2u);
        return;
    }
    // On the server both the client and the quote are refused with the text RIGA_SCARTATA.
    EXPECT_FALSE(c);
    EXPECT_EQ(c.testo, RIGA_SCARTATA);
    const auto p = add_preventivo(
        {{"id_cliente", Value(*cliente)}, {"data_creazione", Value("2026-12-02 09:00:00")}});
    EXPECT_FALSE(p);
    EXPECT_EQ(p.testo, RIGA_SCARTATA);
    // With the triggers dropped, the next quote is numbered 2026/0002: the first took 0001, and
    // the dropped quote took no number.
    for (const char* tabella : {"clienti", "preventivi"})
        _execute_query("DROP TRIGGER scarta_" + std::string(tabella) +
                       (sul_file() ? "" : " ON " + std::string(tabella)));
    const auto secondo = add_preventivo(
        {{"id_cliente", Value(*cliente)}, {"data_creazione", Value("2026-12-03 09:00:00")}});
    ASSERT_TRUE(secondo);
    EXPECT_EQ(get_voce_elenco_preventivi(*secondo)->testo("numero"), "2026/0002");
}

// Each TEST_P above runs once for each engine, with the test name taken from nome_motore.
INSTANTIATE_TEST_SUITE_P(DueMotori, Database, test::ENTRAMBI_I_MOTORI, test::nome_motore);

// A database deleted or moved away under the program does not come back empty, whether read
// alone or in a shared read.
TEST(DatabaseSenzaFile, UnaLetturaFallisceSenzaCreareIlFile) {
    // Each pass gets its own empty temporary folder, so no database exists there. The read fails
    // with the engine's open error, and afterwards the file must still not exist, with or without
    // a shared read around it.
    for (const bool condivisa : {false, true}) {
        test::CartellaTemporanea cartella;
        std::optional<Rows> righe = Rows{};
        const auto uscita = cattura_stdout([&] {
            // The optional holds a shared read only on the second pass, and the read ends when the
            // lambda returns.
            const std::optional<LetturaCondivisa> insieme =
                condivisa ? std::make_optional<LetturaCondivisa>() : std::nullopt;
            righe = get_all_clienti();
        });
        EXPECT_FALSE(righe);
        EXPECT_EQ(uscita, "Errore Database: unable to open database file\n");
        EXPECT_FALSE(std::filesystem::exists(DATABASE_NAME));
    }
}
