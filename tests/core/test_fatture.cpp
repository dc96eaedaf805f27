// Invoices as the office keeps them: amounts to the cent, numbers per year never given twice,
// dates that follow the numbers, documents that stop changing once sent, the parties as they
// were, and the counters that a restore cannot take back.
#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/confronto_record.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "dati/ripristino.h"
#include "dati/schema.h"
#include "esempi.h"
#include "fiscale/emissione.h"
#include "fiscale/esporta_fattura.h"
#include "motori.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace corvello;
using namespace std::chrono;

namespace {

// The day the tests export on.
constexpr year_month_day OGGI = 2026y / December / 17;

RigaFattura riga(std::int64_t quantita, std::int64_t prezzo, std::int64_t aliquota = 2200,
                 std::string natura = {}) {
    return {"Trasporto", quantita, prezzo, aliquota, std::move(natura)};
}

// Amounts to the cent: each line rounds once (half a cent away from zero), each rate's tax
// rounds once on the rate's taxable amount, and the total is their sum.
TEST(ImportiFattura, ArrotondanoUnaVoltaDoveDeveAlCentesimo) {
    struct Caso {
        std::vector<RigaFattura> righe;
        std::int64_t imponibile, imposta, totale;
    };
    const std::vector<Caso> casi = {
        {{riga(100, 125000)}, 125000, 27500, 152500},
        // 3 × 0,125 € = 0,375 → 0,38; 22 % of 0,38 = 0,0836 → 0,08
        {{riga(300, 12) /* 3 × 0,12 */, {"Sosta", 50, 25, 2200, {}} /* 0,5 × 0,25 = 0,125 */},
         36 + 13,
         11,
         60},
        // 22 % of 10,05 = 2,211 → 2,21; 10 % of 0,05 = 0,005 → 0,01 (a half cent, up)
        {{riga(100, 1005), riga(100, 5, 1000)}, 1010, 221 + 1, 1232},
        // Two lines of one rate: the tax is reckoned on their sum (22 % of 3,04 → 0,67, not
        // 0,33 + 0,33)
        {{riga(100, 152), riga(100, 152)}, 304, 67, 371},
        // A non-taxable line has its own summary with no tax
        {{riga(100, 10000), riga(100, 5000, 0, "N3.1")}, 15000, 2200, 17200},
        // A credit for a returned pallet: a negative line rounds away from zero too
        {{riga(100, 10000), riga(-150, 101)}, 10000 - 152, 2167, 9848 + 2167},
    };
    for (std::size_t i = 0; i < casi.size(); ++i) {
        const Totali t = totali_fattura(casi[i].righe);
        EXPECT_EQ(t.imponibile_centesimi, casi[i].imponibile) << "caso " << i;
        EXPECT_EQ(t.imposta_centesimi, casi[i].imposta) << "caso " << i;
        EXPECT_EQ(t.totale_centesimi, casi[i].totale) << "caso " << i;
    }
    EXPECT_EQ(riepiloghi_iva(
                  {riga(100, 1), riga(100, 1, 0, "N3.1"), riga(100, 1, 0, "N2.2"), riga(100, 1)})
                  .size(),
              3u);
    EXPECT_EQ(decimale_formato(-50), "-0.50");
    EXPECT_EQ(decimale_formato(123456), "1234.56");
    EXPECT_EQ(formatta_progressivo_invio(1), "00001");
    EXPECT_EQ(formatta_progressivo_invio(99999), "99999");
    EXPECT_EQ(formatta_progressivo_invio(100000), "00001");
}

// Every case on the file and on the server.
class Fatture : public testing::TestWithParam<test::Motore> {
protected:
    test::CartellaTemporanea cartella;
    test::MotoreDiProva motore{GetParam()};
    std::int64_t cliente = 0;

    void SetUp() override {
        setup_database();
        update_azienda({{"ragione_sociale", "Trasporti Rossi Srl"}, {"piva", "01234567897"}});
        update_dati_fiscali_azienda({{"via", "Via Emilia"},
                                     {"civico", "10"},
                                     {"cap", "40100"},
                                     {"comune", "Bologna"},
                                     {"provincia", "BO"}});
        cliente = *add_cliente_con_dati_fiscali(
            {{"ragione_sociale", "Bianchi Logistica"}, {"piva", "IT 12345678903"}},
            {{"via", "Via Roma"},
             {"cap", "20100"},
             {"comune", "Milano"},
             {"provincia", "mi"},
             {"codice_destinatario", "abc1234"}});
    }

    DatiFattura dati(year_month_day data, std::int64_t prezzo = 100000) const {
        DatiFattura d;
        d.data = data;
        d.id_cliente = cliente;
        d.righe = {riga(100, prezzo)};
        return d;
    }

    std::int64_t emetti(year_month_day data) { return test::fattura_emessa(dati(data)); }

    std::string numero(std::int64_t id) const {
        const auto f = get_fattura(id);
        return f ? numero_fattura(f->documento.numero, f->documento.anno) : "";
    }
};

} // namespace

// What an editor compares before overwriting another workstation's change: a stored document's
// fields, as the editor collects them, equal the stored row and lines on either engine, so that
// a field left alone is never taken for the user's change; the fields taken from another
// workstation replace only themselves.
TEST_P(Fatture, UnDocumentoSalvatoSiConfrontaConSeStesso) {
    DatiFattura d = dati(2026y / December / 1);
    d.scadenza = 2026y / December / 31;
    d.righe.push_back({"Sosta; notturna: 2 × €", 250, 1999, 0, "N3.1"});
    const auto id = *add_fattura(d);
    const auto salvata = get_fattura(id);
    ASSERT_TRUE(salvata);
    const Row miei = campi_da_unire(salvata->dati);
    const LetturaRiga letta = leggi_record(*descrizione("fatture"), id);
    ASSERT_TRUE(letta.ok && letta.riga);
    for (const char* colonna : {"data", "id_cliente", "modalita_pagamento", "scadenza"})
        EXPECT_EQ(miei[colonna], (*letta.riga)[colonna]) << colonna;
    const auto righe = righe_da_confrontare(id);
    ASSERT_TRUE(righe);
    EXPECT_EQ(miei["righe"], (*righe)["righe"]);
    EXPECT_EQ(miei["righe"].testo(),
              "Trasporto: 1 × € 1000,00, IVA 22%; Sosta; notturna: 2 × €: 2,5 × € 19,99, IVA 0% "
              "N3.1");

    Row uniti = miei;
    uniti.set("data", Value("2026-12-02"));
    uniti.set("righe", Value("altre"));
    const std::vector<RigaFattura> altrui = {riga(100, 5)};
    const DatiFattura unita = con_campi_uniti(salvata->dati, uniti, altrui);
    EXPECT_EQ(unita.data, 2026y / December / 2);
    EXPECT_EQ(unita.righe.size(), 1u);
    EXPECT_EQ(unita.righe[0].prezzo_centesimi, 5);
    EXPECT_EQ(unita.scadenza, d.scadenza);
    EXPECT_EQ(unita.id_cliente, d.id_cliente);
}

// A draft has no number: deleting it leaves no hole. Issuing gives the next number of the
// document's year, counted from 1 in each year; an issued document is never deleted. The list
// shows the drafts, then the newest first, with the amounts the lines make.
TEST_P(Fatture, INumeriContanoPerAnnoSenzaBuchi) {
    const auto a = emetti(2026y / December / 1);
    const auto bozza = *add_fattura(dati(2026y / December / 2));
    EXPECT_EQ(get_fattura(bozza)->stato, BOZZA);
    EXPECT_EQ(get_fattura(bozza)->documento.numero, 0);
    const auto b = emetti(2026y / December / 3);
    const auto d = emetti(2027y / January / 4);
    EXPECT_EQ(numero(a), "1/2026");
    EXPECT_EQ(numero(b), "2/2026");
    EXPECT_EQ(numero(d), "1/2027");
    EXPECT_EQ(get_elenco_fatture(2026)->front()["id"], Value(bozza));
    EXPECT_TRUE(get_elenco_fatture(2026)->front()["numero"].e_nullo());
    ASSERT_TRUE(delete_fattura(bozza).ok);
    const Esito tenuta = delete_fattura(b);
    EXPECT_FALSE(tenuta.ok);
    EXPECT_NE(tenuta.testo.find("N. 2/2026 è stato emesso: non si elimina"), std::string::npos)
        << tenuta.testo;
    const Esito di_nuovo = numera_fattura(b);
    EXPECT_FALSE(di_nuovo.ok);
    EXPECT_EQ(numero(b), "2/2026");
    const auto c = *add_fattura(dati(2026y / December / 31));
    const Esito numerata = numera_fattura(c);
    ASSERT_TRUE(numerata.ok) << numerata.testo;
    EXPECT_EQ(numerata.testo, "3/2026");

    const auto elenco = get_elenco_fatture(2026);
    ASSERT_TRUE(elenco);
    ASSERT_EQ(elenco->size(), 3u);
    EXPECT_EQ(elenco->front()["numero"], Value(3));
    EXPECT_EQ(elenco->front()["imponibile"], Value(100000));
    EXPECT_EQ(elenco->front()["imposta"], Value(22000));
    EXPECT_EQ(elenco->front()["totale"], Value(122000));
    EXPECT_EQ(elenco->front()["nome_cliente"], Value("Bianchi Logistica"));
    EXPECT_EQ(*anni_fatture(), (std::vector<int>{2027, 2026}));
}

// A draft dated before the last issued document of its year is not issued (the numbers must
// follow the dates); a draft moves to any date. An issued document changes only once the
// exchange system rejected it, and then keeps its date between its neighbours and in its year.
TEST_P(Fatture, LeDateSeguonoINumeri) {
    const auto primo = emetti(2026y / December / 10);
    const Inserimento prima = add_fattura(dati(2026y / December / 9));
    ASSERT_TRUE(prima) << prima.testo;
    const Esito fuori_posto = numera_fattura(*prima);
    ASSERT_FALSE(fuori_posto.ok);
    EXPECT_NE(fuori_posto.testo.find("N. 1/2026 (10/12/2026)"), std::string::npos)
        << fuori_posto.testo;
    EXPECT_EQ(get_fattura(*prima)->stato, BOZZA);
    ASSERT_TRUE(update_fattura(*prima, dati(2027y / February / 1)).ok);
    EXPECT_EQ(get_fattura(*prima)->documento.anno, 2027);
    const auto secondo = emetti(2026y / December / 10);
    const auto terzo = emetti(2026y / December / 20);

    const Esito emessa = update_fattura(secondo, dati(2026y / December / 15, 5000));
    EXPECT_FALSE(emessa.ok);
    EXPECT_NE(emessa.testo.find("è stato emesso: non si modifica"), std::string::npos)
        << emessa.testo;
    ASSERT_TRUE(update_stato_fattura(secondo, SCARTATA).ok);
    ASSERT_TRUE(update_stato_fattura(terzo, SCARTATA).ok);

    EXPECT_FALSE(update_fattura(secondo, dati(2026y / December / 21)).ok);
    EXPECT_FALSE(update_fattura(secondo, dati(2026y / December / 9)).ok);
    EXPECT_FALSE(update_fattura(terzo, dati(2027y / January / 2)).ok);
    const Esito spostato = update_fattura(secondo, dati(2026y / December / 15, 5000));
    ASSERT_TRUE(spostato.ok) << spostato.testo;
    EXPECT_EQ(numero(secondo), "2/2026");
    EXPECT_EQ(get_fattura(secondo)->dati.righe.front().prezzo_centesimi, 5000);
    EXPECT_EQ(numero(primo), "1/2026");
}

// What the editor cannot save is said in Italian, naming what is wrong.
TEST_P(Fatture, UnDocumentoIncompletoERifiutato) {
    struct Caso {
        std::function<void(DatiFattura&)> guasta;
        std::string messaggio;
    };
    const std::vector<Caso> casi = {
        {[](DatiFattura& d) { d.id_cliente.reset(); }, "Scegli il cliente"},
        {[](DatiFattura& d) { d.righe.clear(); }, "non ha righe"},
        {[](DatiFattura& d) { d.righe.front().descrizione = "  "; },
         "Riga 1: manca la descrizione"},
        {[](DatiFattura& d) { d.righe.front().aliquota_centesimi = 0; }, "natura"},
        {[](DatiFattura& d) { d.tipo = std::string(TIPO_NOTA_DI_CREDITO); },
         "riferirsi a una fattura"},
        {[](DatiFattura& d) { d.id_cliente = 999; }, "cliente scelto non c'è più"},
    };
    for (const Caso& caso : casi) {
        DatiFattura d = dati(2026y / December / 16);
        caso.guasta(d);
        const Inserimento i = add_fattura(d);
        EXPECT_FALSE(i);
        EXPECT_NE(i.testo.find(caso.messaggio), std::string::npos) << i.testo;
    }
    EXPECT_TRUE(get_elenco_fatture()->empty());
}

// Until it is sent a document shows the parties as they are now; once "Inviata" it keeps them
// as they were, it can no longer change or go, and a credit note refers to it.
TEST_P(Fatture, UnaFatturaInviataNonCambiaPiu) {
    const auto id = emetti(2026y / December / 16);
    update_cliente_con_dati_fiscali(cliente, {{"ragione_sociale", "Bianchi Logistica Spa"}},
                                    {{"comune", "Monza"}});
    EXPECT_EQ(get_fattura(id)->documento.cessionario.denominazione, "Bianchi Logistica Spa");
    EXPECT_EQ(get_fattura(id)->documento.cessionario.sede.provincia, "MI");
    EXPECT_EQ(get_fattura(id)->documento.cessionario.codice_destinatario, "ABC1234");
    ASSERT_TRUE(update_stato_fattura(id, INVIATA).ok);
    update_cliente_con_dati_fiscali(cliente, {{"ragione_sociale", "Altro Nome"}},
                                    {{"comune", "Lodi"}});
    const auto inviata = get_fattura(id);
    EXPECT_EQ(inviata->documento.cessionario.denominazione, "Bianchi Logistica Spa");
    EXPECT_EQ(inviata->documento.cessionario.sede.comune, "Monza");
    EXPECT_FALSE(update_fattura(id, dati(2026y / December / 16)).ok);
    EXPECT_FALSE(delete_fattura(id).ok);
    EXPECT_FALSE(update_stato_fattura(id, "Pagata").ok);
    const Esito indietro = update_stato_fattura(id, DA_INVIARE);
    EXPECT_FALSE(indietro.ok);
    EXPECT_NE(indietro.testo.find("scegli «Scartata»"), std::string::npos) << indietro.testo;
    EXPECT_EQ(get_fattura(id)->stato, INVIATA);

    DatiFattura nota = dati(2026y / December / 17);
    nota.tipo = std::string(TIPO_NOTA_DI_CREDITO);
    nota.id_fattura_origine = id;
    const Inserimento n = add_fattura(nota);
    ASSERT_TRUE(n) << n.testo;
    EXPECT_FALSE(update_stato_fattura(*n, INVIATA).ok) << "a draft is issued first";
    const auto letta = get_fattura(*n);
    EXPECT_EQ(letta->documento.tipo, TIPO_NOTA_DI_CREDITO);
    EXPECT_EQ(letta->documento.fattura_collegata, "1/2026");
    EXPECT_EQ(letta->documento.data_fattura_collegata, 2026y / December / 16);
    EXPECT_EQ(get_elenco_fatture()->front()["numero_origine"], Value("1/2026"));
    ASSERT_TRUE(update_stato_fattura(id, SCARTATA).ok);
    EXPECT_FALSE(delete_fattura(id).ok);

    // Only an issued invoice is corrected by a credit note.
    nota.id_fattura_origine = *add_fattura(dati(2026y / December / 18));
    const Inserimento di_bozza = add_fattura(nota);
    EXPECT_FALSE(di_bozza);
    EXPECT_NE(di_bozza.testo.find("ancora una bozza"), std::string::npos) << di_bozza.testo;
}

// A credit note the exchange system would reject is kept out of the register at save, on either
// engine: one dated before its invoice (naming both dates), one whose amounts were typed with
// a minus; corrected, it goes in, and its invoice cannot then be dated after it (the year's
// numbers follow the dates). An invoice
// dated after today is saved as a draft, and refused only by the export.
TEST_P(Fatture, UnaNotaDiCreditoCheLoScambioScarterebbeNonSiSalva) {
    const auto id = emetti(2026y / January / 10);
    DatiFattura nota = dati(2025y / December / 20);
    nota.tipo = std::string(TIPO_NOTA_DI_CREDITO);
    nota.id_fattura_origine = id;
    const Inserimento prima = add_fattura(nota);
    EXPECT_FALSE(prima);
    EXPECT_NE(prima.testo.find("datata 20/12/2025, prima della fattura che rettifica (10/01/2026)"),
              std::string::npos)
        << prima.testo;
    nota.data = 2026y / January / 15;
    nota.righe.front().prezzo_centesimi = -85000;
    const Inserimento negativa = add_fattura(nota);
    EXPECT_FALSE(negativa);
    EXPECT_NE(negativa.testo.find("ha un totale di € -1.037,00"), std::string::npos)
        << negativa.testo;
    EXPECT_EQ(get_elenco_fatture()->size(), 1u);

    nota.righe.front().prezzo_centesimi = 85000;
    const Inserimento giusta = add_fattura(nota);
    ASSERT_TRUE(giusta) << giusta.testo;
    ASSERT_TRUE(numera_fattura(*giusta).ok);
    ASSERT_TRUE(update_stato_fattura(id, SCARTATA).ok);
    const Esito spostata = update_fattura(id, dati(2026y / January / 20));
    EXPECT_FALSE(spostata.ok);
    EXPECT_NE(spostata.testo.find("N. 2/2026 (15/01/2026)"), std::string::npos) << spostata.testo;
    EXPECT_TRUE(update_fattura(id, dati(2026y / January / 14)).ok);

    const auto futura = emetti(2027y / January / 6);
    const Esito esportata = esporta_xml_fattura(futura, ".", OGGI);
    EXPECT_FALSE(esportata.ok);
    EXPECT_NE(esportata.testo.find("La data del documento (06/01/2027) è dopo oggi (17/12/2026)"),
              std::string::npos)
        << esportata.testo;
    EXPECT_EQ(get_fattura(futura)->documento.progressivo_invio, "");
}

// "Emetti" says at once everything the file would lack, and where it is fixed, before the draft
// takes a number it could never give back: the company's and the client's data, a date after
// today. Fixed, the draft takes the next number.
TEST_P(Fatture, EmettereControllaTuttoPrimaDelNumero) {
    const auto altra = emetti(2026y / December / 1);
    update_azienda({{"ragione_sociale", "Trasporti Rossi Srl"}, {"piva", "01234567890"}});
    update_dati_fiscali_azienda({{"cap", ""}});
    update_cliente_con_dati_fiscali(cliente, {{"piva", ""}}, {{"codice_fiscale", ""}});
    const auto bozza = *add_fattura(dati(2026y / December / 18));
    Emissione rifiutata = emetti_fattura(bozza, OGGI);
    ASSERT_FALSE(rifiutata.ok);
    EXPECT_NE(rifiutata.testo.find("La partita IVA dell'azienda (Impostazioni & Backup) non è "
                                   "valida"),
              std::string::npos)
        << rifiutata.testo;
    EXPECT_NE(rifiutata.testo.find("Manca il CAP dell'azienda"), std::string::npos);
    EXPECT_NE(rifiutata.testo.find("né partita IVA né codice fiscale"), std::string::npos);
    EXPECT_NE(rifiutata.testo.find("La data del documento (18/12/2026) è dopo oggi"),
              std::string::npos);
    EXPECT_TRUE(rifiutata.dove.azienda);
    EXPECT_TRUE(rifiutata.dove.cliente);
    EXPECT_EQ(get_fattura(bozza)->stato, BOZZA);

    update_azienda({{"ragione_sociale", "Trasporti Rossi Srl"}, {"piva", "01234567897"}});
    update_dati_fiscali_azienda({{"cap", "40100"}});
    rifiutata = emetti_fattura(bozza, OGGI);
    EXPECT_FALSE(rifiutata.dove.azienda);
    EXPECT_TRUE(rifiutata.dove.cliente);
    update_cliente_con_dati_fiscali(cliente, {{"piva", "12345678903"}}, {});
    ASSERT_TRUE(update_fattura(bozza, dati(2026y / December / 17)).ok);
    const Emissione emessa = emetti_fattura(bozza, OGGI);
    ASSERT_TRUE(emessa.ok) << emessa.testo;
    EXPECT_EQ(emessa.testo, "2/2026");
    EXPECT_EQ(get_fattura(bozza)->stato, DA_INVIARE);
    EXPECT_FALSE(emetti_fattura(bozza, OGGI).ok);
    EXPECT_EQ(numero(altra), "1/2026");
    const auto ancora = *add_fattura(dati(2026y / December / 17));
    const Esito da_bozza = esporta_xml_fattura(ancora, ".", OGGI);
    EXPECT_FALSE(da_bozza.ok);
    EXPECT_NE(da_bozza.testo.find("è una bozza"), std::string::npos) << da_bozza.testo;
}

// The transmission number is the document's own until the exchange system rejects the file;
// a rejected document's next file takes a new one.
TEST_P(Fatture, IlProgressivoDInvioCambiaSoloDopoUnoScarto) {
    const auto a = emetti(2026y / December / 16);
    const auto b = emetti(2026y / December / 16);
    EXPECT_EQ(progressivo_invio_fattura(a), "00001");
    EXPECT_EQ(progressivo_invio_fattura(a), "00001");
    EXPECT_EQ(progressivo_invio_fattura(b), "00002");
    ASSERT_TRUE(update_stato_fattura(a, SCARTATA).ok);
    EXPECT_EQ(progressivo_invio_fattura(a), "00003");
    EXPECT_EQ(get_fattura(a)->documento.progressivo_invio, "00003");
    EXPECT_EQ(get_fattura(a)->stato, DA_INVIARE);
    EXPECT_EQ(progressivo_invio_fattura(a), "00003");
}

// Going back to a backup does not give again a number or a transmission number used since: they
// may be on documents the client or the exchange system already has.
TEST_P(Fatture, UnRipristinoNonRiprendeINumeriDati) {
    const auto primo = emetti(2026y / December / 1);
    ASSERT_EQ(progressivo_invio_fattura(primo), "00001");
    const Esito copia = esegui_backup();
    ASSERT_TRUE(copia.ok) << copia.testo;
    const auto secondo = emetti(2026y / December / 2);
    ASSERT_EQ(progressivo_invio_fattura(secondo), "00002");
    ASSERT_TRUE(update_dati_fiscali_azienda({{"banca", "Banca di Bologna"}}).ok);

    const Esito ripristino = ripristina_backup(copia.testo);
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_EQ(get_elenco_fatture()->size(), 1u);
    EXPECT_EQ(get_dati_fiscali_azienda()->testo("banca"), "") << "the file's row is restored";
    const auto terzo = emetti(2026y / December / 3);
    EXPECT_EQ(numero(terzo), "3/2026");
    EXPECT_EQ(progressivo_invio_fattura(terzo), "00003");
}

// A client's fiscal data go with the client: a client that takes its id later starts without
// them, and rows left by another program's deletion are dropped.
TEST_P(Fatture, IDatiFiscaliSeguonoIlCliente) {
    EXPECT_EQ(get_dati_fiscali_cliente(cliente)->testo("cap"), "20100");
    ASSERT_TRUE(delete_cliente(cliente).ok);
    EXPECT_TRUE(get_dati_fiscali_cliente(cliente)->empty());
    const auto nuovo = *add_cliente_con_dati_fiscali({{"ragione_sociale", "Verdi"}}, {});
    EXPECT_TRUE(get_dati_fiscali_cliente(nuovo)->empty());
    update_cliente_con_dati_fiscali(nuovo, {}, {{"pec", "verdi@pec.it"}});
    _execute_query("DELETE FROM clienti WHERE id = ?", {Value(nuovo)});
    EXPECT_TRUE(scarta_dati_fiscali_orfani());
    EXPECT_TRUE(get_dati_fiscali_cliente(nuovo)->empty());
}

// The archive's card finds the invoice of its quote, and only of that quote.
TEST_P(Fatture, IlPreventivoMostraLaSuaFattura) {
    const auto preventivo = *add_preventivo({{"id_cliente", cliente}, {"prezzo_finale", 800.0}});
    DatiFattura d = dati(2026y / December / 16);
    d.id_preventivo = preventivo;
    const Inserimento bozza = add_fattura(d);
    ASSERT_TRUE(bozza);
    EXPECT_TRUE((*get_voce_elenco_preventivi(preventivo))["fattura_numero"].e_nullo());
    EXPECT_EQ(id_fattura_del_preventivo(preventivo), *bozza) << "its draft opens again";
    ASSERT_TRUE(numera_fattura(*bozza).ok);
    EXPECT_EQ((*get_voce_elenco_preventivi(preventivo))["fattura_numero"], Value("1/2026"));
    ASSERT_TRUE(delete_preventivo(preventivo).ok);
    const auto altro = *add_preventivo({{"id_cliente", cliente},
                                        {"prezzo_finale", 9.0},
                                        {"data_creazione", "2027-01-01 10:00:00"}});
    EXPECT_EQ(altro, preventivo) << "the id is given again";
    EXPECT_TRUE((*get_voce_elenco_preventivi(altro))["fattura_numero"].e_nullo());
    EXPECT_FALSE(id_fattura_del_preventivo(altro));
}

// A backup whose invoices carry what another program added (a column, a trigger on them) gives
// its invoices back without it.
TEST_P(Fatture, UnRipristinoLasciaFuoriCioCheAltriHannoAggiunto) {
    emetti(2026y / December / 1);
    const Esito copia = esegui_backup();
    ASSERT_TRUE(copia.ok) << copia.testo;
    for (const char* estraneo :
         {"ALTER TABLE fatture ADD COLUMN sconto REAL",
          "CREATE TRIGGER t AFTER INSERT ON righe_fatture BEGIN DELETE FROM clienti; END"}) {
        const std::string file = copia.testo + ".estranea";
        std::filesystem::copy_file(copia.testo, file,
                                   std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, estraneo, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const Esito ripristino = ripristina_backup(file);
        ASSERT_TRUE(ripristino.ok) << estraneo << ": " << ripristino.testo;
        EXPECT_EQ(get_elenco_fatture()->size(), 1u);
        EXPECT_FALSE(_execute_query("SELECT sconto FROM fatture").ok);
        // A line written afterwards runs nothing of the file's.
        const auto clienti = get_all_clienti()->size();
        ASSERT_TRUE(add_fattura(dati(2026y / December / 2)));
        EXPECT_EQ(get_all_clienti()->size(), clienti);
    }
}

INSTANTIATE_TEST_SUITE_P(DueMotori, Fatture, test::ENTRAMBI_I_MOTORI, test::nome_motore);

// An export that writes no file changes nothing: no transmission number used up, no state
// moved, a rejected document still rejected; the next export that succeeds takes the number.
TEST_P(Fatture, UnaEsportazioneFallitaNonCambiaNiente) {
    update_dati_fiscali_azienda({{"codice_fiscale", "01234567897"}});
    const auto id = emetti(2026y / December / 1);
    std::ofstream("un_file") << "non una cartella";
    const Esito fallita = esporta_xml_fattura(id, "un_file", OGGI);
    ASSERT_FALSE(fallita.ok);
    EXPECT_EQ(get_fattura(id)->documento.progressivo_invio, "");
    EXPECT_EQ((*get_dati_fiscali_azienda())["prossimo_invio"], Value(1));

    const Esito riuscita = esporta_xml_fattura(id, ".", OGGI);
    ASSERT_TRUE(riuscita.ok) << riuscita.testo;
    EXPECT_TRUE(riuscita.testo.ends_with("IT01234567897_00001.xml")) << riuscita.testo;
    ASSERT_TRUE(update_stato_fattura(id, SCARTATA).ok);
    ASSERT_FALSE(esporta_xml_fattura(id, "un_file", OGGI).ok);
    EXPECT_EQ(get_fattura(id)->stato, SCARTATA);
    EXPECT_EQ(get_fattura(id)->documento.progressivo_invio, "00001");
    EXPECT_EQ((*get_dati_fiscali_azienda())["prossimo_invio"], Value(2));
}

// Values another program wrote into the invoices' own tables are read exactly or refused,
// named: never a 0 in place of a price, never a number given twice, never an abort.
TEST_P(Fatture, ValoriDiAltriProgrammiSonoLettiEsattiORifiutati) {
    const auto id = emetti(2026y / December / 1);
    ASSERT_TRUE(_execute_query("UPDATE righe_fatture SET prezzo = 150.5").ok);
    EXPECT_FALSE(get_fattura(id));
    EXPECT_NE(ultimo_errore_database().find("nella tabella «righe_fatture», riga con id 1, colonna "
                                            "«prezzo»: 150.5 dove va un numero intero"),
              std::string::npos)
        << ultimo_errore_database();
    ASSERT_TRUE(_execute_query("UPDATE righe_fatture SET prezzo = 150").ok);
    EXPECT_EQ(get_fattura(id)->dati.righe[0].prezzo_centesimi, 150);

    ASSERT_TRUE(_execute_query("UPDATE fatture SET numero = 2.5").ok);
    const Esito rifiutata = numera_fattura(*add_fattura(dati(2026y / December / 2)));
    EXPECT_FALSE(rifiutata.ok);
    EXPECT_NE(rifiutata.testo.find("colonna «numero»: 2.5 dove va un numero intero"),
              std::string::npos)
        << rifiutata.testo;
    EXPECT_FALSE(update_fattura(id, dati(2026y / December / 1)).ok);
    EXPECT_FALSE(delete_fattura(id).ok);
}

// A client that invoices name stays, and the refusal names them; a client another program
// deleted anyway does not pass its id, and its invoices, to the next client.
TEST_P(Fatture, UnClienteConFattureResta) {
    emetti(2026y / December / 1);
    DatiFattura nota = dati(2026y / December / 2);
    nota.tipo = std::string(TIPO_NOTA_DI_CREDITO);
    nota.id_fattura_origine = 1;
    ASSERT_TRUE(add_fattura(nota));
    const Esito rifiutato = delete_cliente(cliente);
    EXPECT_FALSE(rifiutato.ok);
    EXPECT_NE(rifiutato.testo.find("(fattura 1/2026, nota di credito in bozza)"), std::string::npos)
        << rifiutato.testo;
    EXPECT_EQ(get_all_clienti()->size(), 1u);

    ASSERT_TRUE(_execute_query("DELETE FROM clienti WHERE id = ?", {Value(cliente)}).ok);
    const auto nuovo = *add_cliente({{"ragione_sociale", "Arrivato dopo"}});
    EXPECT_NE(nuovo, cliente);
}
