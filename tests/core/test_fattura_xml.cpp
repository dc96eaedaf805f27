/*
 * Checks invoice XML generation end to end: each case edits a sample invoice, generates it,
 * validates it against the schema, then reads it back with XPath queries to compare fields and
 * amounts in cents. Refusals are matched by the start of their Italian message and leave no XML.
 * The file name, the field path in a schema error, the file writer and generation from several
 * threads are checked too.
 */
#include "cartella_temporanea.h"
#include "fattura_letta.h"
#include "fiscale/controlli_fattura.h"
#include "fiscale/fattura_xml.h"
#include "fiscale/validazione_fattura.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace corvello;
using namespace std::chrono;
using test::errori_schema;
using test::Letto;

namespace {

constexpr const char* DOCUMENTO =
    "/p:FatturaElettronica/FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento";
constexpr const char* RIEPILOGO = "//DatiBeniServizi/DatiRiepilogo";
constexpr const char* CESSIONARIO = "//CessionarioCommittente/DatiAnagrafici";

// Quantities are hundredths (100 is 1.00), prices are cents and rates are hundredths of a percent
// (2200 is 22.00); an empty natura marks a taxed line.
RigaFattura riga(std::string descrizione, std::int64_t quantita, std::int64_t prezzo,
                 std::int64_t aliquota, std::string natura = "") {
    return {std::move(descrizione), quantita, prezzo, aliquota, std::move(natura)};
}

// A complete invoice of the company to a business client: one line at 22 %.
Fattura esempio() {
    Fattura f;
    f.anno = 2026;
    f.numero = 1;
    f.data = 2026y / March / 31d;
    // Fields are entered as a user might type them: a VAT number with prefix and space, a
    // lowercase province, an IBAN with spaces. The cases then check that the XML carries them
    // normalized.
    f.cedente = {"Trasporti Rossi S.r.l.",
                 "IT 01234567897",
                 "01234567897",
                 {"Via Roma", "12", "39100", "Bolzano", "bz", "IT"},
                 "RF01",
                 "0471 123456",
                 "info@trasportirossi.it",
                 "IT60 X054 2811 1010 0000 0123 456",
                 "Banca di Bolzano"};
    f.cessionario.denominazione = "Logistica Bianchi S.p.A.";
    f.cessionario.partita_iva = "12345678903";
    f.cessionario.sede = {"Viale Monza", "100", "20127", "Milano", "MI", "IT"};
    f.cessionario.codice_destinatario = "ABC1234";
    f.righe = {riga("Trasporto Bolzano - Milano", 100, 50000, 2200)};
    f.scadenza = 2026y / April / 30d;
    f.progressivo_invio = "00001";
    return f;
}

// One scenario: modifica edits a fresh sample, totale is the document total worked out by hand in
// cents, and controlla adds checks of its own, doing nothing by default.
struct Caso {
    const char* nome;
    std::function<void(Fattura&)> modifica;
    std::int64_t totale; // cents, as worked out by hand
    std::function<void(const Letto&)> controlla = [](const Letto&) {};
};

// Totals by hand: 1.00 × 500.00 plus 22 % is 610.00; 2.00 × 123.45 = 246.90 plus 24.69 is 271.59;
// 80.00 plus 4 % is 83.20; the non-taxable 1000.00 carries no tax.
const std::vector<Caso> CASI = {
    {"22%", [](Fattura&) {}, 61000,
     [](const Letto& l) {
         EXPECT_EQ(l.uno(std::string(RIEPILOGO) + "/AliquotaIVA"), "22.00");
         EXPECT_EQ(l.uno(std::string(RIEPILOGO) + "/EsigibilitaIVA"), "I");
         EXPECT_EQ(l.uno("//DettaglioLinee/Quantita"), "1.00");
         // The spaces typed in the IBAN are gone from the XML.
         EXPECT_EQ(l.uno("//DettaglioPagamento/IBAN"), "IT60X0542811101000000123456");
         EXPECT_EQ(l.uno("//DettaglioPagamento/DataScadenzaPagamento"), "2026-04-30");
         EXPECT_EQ(l.uno("/p:FatturaElettronica/@versione"), "FPR12");
         EXPECT_EQ(l.uno(std::string(DOCUMENTO) + "/Numero"), "1/2026");
         EXPECT_EQ(l.uno(std::string(DOCUMENTO) + "/Data"), "2026-03-31");
         // The lowercase province is written uppercase.
         EXPECT_EQ(l.uno("//CedentePrestatore/Sede/Provincia"), "BZ");
     }},
    {"10%", [](Fattura& f) { f.righe = {riga("Deposito merci", 200, 12345, 1000)}; }, 27159},
    {"4%", [](Fattura& f) { f.righe = {riga("Trasporto libri", 100, 8000, 400)}; }, 8320},
    {"non imponibile N3.1",
     [](Fattura& f) { f.righe = {riga("Trasporto per esportazione", 100, 100000, 0, "N3.1")}; },
     100000,
     [](const Letto& l) {
         EXPECT_EQ(l.uno("//DettaglioLinee/Natura"), "N3.1");
         EXPECT_EQ(l.uno(std::string(RIEPILOGO) + "/Natura"), "N3.1");
         EXPECT_EQ(l.uno(std::string(RIEPILOGO) + "/AliquotaIVA"), "0.00");
         // A non-taxable summary carries no EsigibilitaIVA element but must give a normative
         // reference.
         EXPECT_TRUE(l.tutti(std::string(RIEPILOGO) + "/EsigibilitaIVA").empty());
         EXPECT_FALSE(l.uno(std::string(RIEPILOGO) + "/RiferimentoNormativo").empty());
     }},
    {"aliquote miste",
     [](Fattura& f) {
         // The 22 % lines, 100.00 + 20.00 = 120.00, give 26.40; 50.00 at 10 % gives 5.00; 30.00 is
         // excluded. That makes 200.00 + 31.40 = 231.40.
         f.righe = {riga("Trasporto A", 100, 10000, 2200), riga("Deposito", 100, 5000, 1000),
                    riga("Trasporto B", 100, 2000, 2200),
                    riga("Servizio escluso", 100, 3000, 0, "N2.2")};
     },
     23140,
     [](const Letto& l) {
         EXPECT_EQ(l.tutti("//DettaglioLinee").size(), 4u);
         // Lines of one rate share a summary, so four lines give three summaries, in this order.
         EXPECT_EQ(l.tutti(std::string(RIEPILOGO) + "/AliquotaIVA"),
                   (std::vector<std::string>{"22.00", "10.00", "0.00"}));
         // A summary can be picked by its rate: the 22 % one taxes the 120.00 shared by two lines.
         EXPECT_EQ(l.uno(std::string(RIEPILOGO) + "[AliquotaIVA='22.00']/Imposta"), "26.40");
     }},
    {"arrotondamento al mezzo centesimo",
     [](Fattura& f) {
         // 1.25 × 0.30 = 0.375 and 22 % of 10.05 = 2.211.
         f.righe = {riga("Pedaggio", 125, 30, 1000), riga("Sosta", 100, 1005, 2200)};
     },
     1268,
     [](const Letto& l) {
         // The line total rounds once, half up: 0.375 becomes 0.38, and its 10 % tax of 0.038
         // becomes 0.04. Adding 10.05 and its tax of 2.21, the document totals 10.43 + 2.25 =
         // 12.68.
         EXPECT_EQ(l.tutti("//DettaglioLinee/PrezzoTotale")[0], "0.38");
         EXPECT_EQ(l.uno("//DettaglioLinee[NumeroLinea=1]/Quantita"), "1.25");
         EXPECT_EQ(l.uno(std::string(RIEPILOGO) + "[AliquotaIVA='10.00']/Imposta"), "0.04");
         EXPECT_EQ(l.uno(std::string(RIEPILOGO) + "[AliquotaIVA='22.00']/Imposta"), "2.21");
     }},
    {"cliente con PEC e senza codice",
     [](Fattura& f) {
         f.cessionario.codice_destinatario = "0000000";
         f.cessionario.pec = "bianchi@pec.it";
     },
     61000,
     [](const Letto& l) {
         EXPECT_EQ(l.uno("//DatiTrasmissione/CodiceDestinatario"), "0000000");
         EXPECT_EQ(l.uno("//DatiTrasmissione/PECDestinatario"), "bianchi@pec.it");
     }},
    {"pubblica amministrazione",
     [](Fattura& f) {
         f.cessionario.denominazione = "Comune di Merano";
         f.cessionario.partita_iva.clear();
         f.cessionario.codice_fiscale = "80012345676";
         f.cessionario.codice_destinatario = "UFABCD";
         f.cessionario.pec = "protocollo@pec.comune.it";
     },
     61000,
     [](const Letto& l) {
         // This client, with a six-character code and only a codice fiscale, is written with FPA12
         // in both places, and its PEC is left out.
         EXPECT_EQ(l.uno("/p:FatturaElettronica/@versione"), "FPA12");
         EXPECT_EQ(l.uno("//DatiTrasmissione/FormatoTrasmissione"), "FPA12");
         EXPECT_EQ(l.uno("//DatiTrasmissione/CodiceDestinatario"), "UFABCD");
         EXPECT_TRUE(l.tutti("//DatiTrasmissione/PECDestinatario").empty());
     }},
    {"privato con solo codice fiscale",
     [](Fattura& f) {
         f.cessionario.denominazione = "Mario Rossi";
         f.cessionario.partita_iva.clear();
         f.cessionario.codice_fiscale = "rssmra85t10a562s";
         f.cessionario.codice_destinatario = "";
     },
     61000,
     [](const Letto& l) {
         // Without a VAT number there is no IdFiscaleIVA, and the lowercase codice fiscale is
         // written uppercase.
         EXPECT_TRUE(l.tutti(std::string(CESSIONARIO) + "/IdFiscaleIVA").empty());
         EXPECT_EQ(l.uno(std::string(CESSIONARIO) + "/CodiceFiscale"), "RSSMRA85T10A562S");
         EXPECT_EQ(l.uno("//DatiTrasmissione/CodiceDestinatario"), "0000000");
         EXPECT_TRUE(l.tutti("//DatiTrasmissione/PECDestinatario").empty());
     }},
    {"nota di credito",
     [](Fattura& f) {
         // The credit note names its invoice and that invoice's date, which the XML carries under
         // DatiFattureCollegate; 100.00 plus 22 % gives 122.00.
         f.tipo = std::string(TIPO_NOTA_DI_CREDITO);
         f.numero = 2;
         f.fattura_collegata = "1/2026";
         f.data_fattura_collegata = 2026y / March / 31d;
         f.righe = {riga("Storno trasporto", 100, 10000, 2200)};
     },
     12200,
     [](const Letto& l) {
         EXPECT_EQ(l.uno(std::string(DOCUMENTO) + "/TipoDocumento"), "TD04");
         EXPECT_EQ(l.uno("//DatiGenerali/DatiFattureCollegate/IdDocumento"), "1/2026");
         EXPECT_EQ(l.uno("//DatiGenerali/DatiFattureCollegate/Data"), "2026-03-31");
     }},
};

} // namespace

// The file is named after whoever sends it, as IdTrasmittente writes it: the codice fiscale
// when the company has one (a sole trader's differs from the VAT number), the VAT number
// otherwise.
TEST(FatturaXml, NomeDelFileDalTrasmittente) {
    Cedente societa;
    societa.partita_iva = "IT 01234567897";
    societa.codice_fiscale = "01234567897";
    // codice_trasmittente returns the code without the country prefix, as the last check shows,
    // and nome_file_fattura puts IT in front.
    EXPECT_EQ(nome_file_fattura(codice_trasmittente(societa), "00001"), "IT01234567897_00001.xml");
    Cedente ditta;
    ditta.partita_iva = "03456789019";
    // A lowercase codice fiscale that differs from the VAT number is the one used, uppercased.
    ditta.codice_fiscale = "rssmra80a01h501u";
    EXPECT_EQ(nome_file_fattura(codice_trasmittente(ditta), "00002"),
              "ITRSSMRA80A01H501U_00002.xml");
    Cedente senza_codice_fiscale;
    senza_codice_fiscale.partita_iva = "IT 01234567897";
    EXPECT_EQ(codice_trasmittente(senza_codice_fiscale), "01234567897");
}

TEST(FatturaXml, OgniCasoRispettaLoSchema) {
    for (const Caso& c : CASI) {
        SCOPED_TRACE(c.nome);
        // Each case starts from a fresh sample, so no edit carries over into the next case.
        Fattura f = esempio();
        c.modifica(f);
        const EsitoXml x = genera_xml_fattura(f);
        ASSERT_TRUE(x.ok) << x.errore;
        EXPECT_EQ(errori_schema(x.xml), "");
        // Every case expects the same name, built from the company's code and the
        // progressivo_invio the sample sets.
        EXPECT_EQ(x.nome, "IT01234567897_00001.xml");
        EXPECT_TRUE(x.xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

        const Letto l(x.xml);
        const std::int64_t totale = l.somma(std::string(DOCUMENTO) + "/ImportoTotaleDocumento");
        EXPECT_EQ(totale, c.totale);
        // The summaries' taxable amounts plus their taxes must make the total, the lines must make
        // the taxable amounts and the payment must equal the total, so every case checks the whole
        // chain of sums.
        EXPECT_EQ(totale, l.somma(std::string(RIEPILOGO) + "/ImponibileImporto") +
                              l.somma(std::string(RIEPILOGO) + "/Imposta"));
        EXPECT_EQ(l.somma("//DettaglioLinee/PrezzoTotale"),
                  l.somma(std::string(RIEPILOGO) + "/ImponibileImporto"));
        EXPECT_EQ(l.somma("//DettaglioPagamento/ImportoPagamento"), totale);
        // Both identifiers lose the prefix and the space that the sample's VAT number was typed
        // with.
        EXPECT_EQ(l.uno("//DatiTrasmissione/IdTrasmittente/IdCodice"), "01234567897");
        EXPECT_EQ(l.uno("//CedentePrestatore/DatiAnagrafici/IdFiscaleIVA/IdCodice"), "01234567897");
        c.controlla(l);
    }
}

TEST(FatturaXml, EuroEAccentiNelTestoAmmesso) {
    Fattura f = esempio();
    f.cessionario.denominazione = "Müller GmbH";
    f.cessionario.sede.comune = "Città di Castello";
    // Typographic quotes, an en dash and the euro sign are swapped for plain text, as the expected
    // description shows, rather than refused; ü and à pass unchanged.
    f.righe[0].descrizione = "Trasporto “urgente” – 100 € a corsa";
    const EsitoXml x = genera_xml_fattura(f);
    ASSERT_TRUE(x.ok) << x.errore;
    EXPECT_EQ(errori_schema(x.xml), "");
    const Letto l(x.xml);
    EXPECT_EQ(l.uno("//DettaglioLinee/Descrizione"), "Trasporto \"urgente\" - 100 EUR a corsa");
    EXPECT_EQ(l.uno(std::string(CESSIONARIO) + "/Anagrafica/Denominazione"), "Müller GmbH");
    EXPECT_EQ(l.uno("//CessionarioCommittente/Sede/Comune"), "Città di Castello");
}

TEST(FatturaXml, TestoEscapato) {
    Fattura f = esempio();
    // Markup characters must be escaped in the XML and read back exactly as typed.
    f.righe[0].descrizione = "Carico <pallet> & \"colli\"";
    const EsitoXml x = genera_xml_fattura(f);
    ASSERT_TRUE(x.ok) << x.errore;
    EXPECT_EQ(errori_schema(x.xml), "");
    EXPECT_EQ(Letto(x.xml).uno("//DettaglioLinee/Descrizione"), "Carico <pallet> & \"colli\"");
}

TEST(FatturaXml, RifiutiCheNominanoIlCampo) {
    struct Rifiuto {
        std::function<void(Fattura&)> modifica;
        std::string inizio;
    };
    // Each entry breaks one field of a valid sample. The message must begin with the given text,
    // which names the field and, for the company, where it is set. The emoji is on an added second
    // line, so the message names riga 2.
    const std::vector<Rifiuto> rifiuti = {
        {[](Fattura& f) { f.cedente.partita_iva = "01234567890"; },
         "La partita IVA dell'azienda (Impostazioni & Backup) non è valida: «01234567890»."},
        {[](Fattura& f) { f.righe.push_back(riga("Trasporto 😀", 100, 100, 2200)); },
         "Il campo «Descrizione» della riga 2 contiene un carattere non ammesso nella fattura "
         "elettronica: «😀»."},
        {[](Fattura& f) { f.cedente.sede.cap.clear(); },
         "Manca il CAP dell'azienda (Impostazioni & Backup)."},
        {[](Fattura& f) { f.cessionario.sede.cap = "2012"; },
         "Il CAP del cliente deve avere 5 cifre"},
        {[](Fattura& f) { f.cessionario.partita_iva = "12345678900"; },
         "La partita IVA del cliente non è valida"},
        {[](Fattura& f) {
             f.cessionario.partita_iva.clear();
             f.cessionario.codice_fiscale.clear();
         },
         "Il cliente non ha né partita IVA né codice fiscale"},
        {[](Fattura& f) { f.cessionario.codice_destinatario = "ABC12"; },
         "Il codice destinatario del cliente"},
        {[](Fattura& f) { f.righe[0] = riga("Esente", 100, 100, 0); },
         "La riga 1 ha IVA allo 0%: indica la natura"},
        {[](Fattura& f) { f.righe.clear(); }, "La fattura non ha righe."},
        {[](Fattura& f) { f.progressivo_invio = "000001"; }, "Il progressivo d'invio"},
        {[](Fattura& f) { f.tipo = std::string(TIPO_NOTA_DI_CREDITO); },
         "Manca il numero della fattura di riferimento della nota di credito."},
        {[](Fattura& f) { f.cedente.sede.provincia = "Bolzano"; },
         "La provincia dell'azienda deve essere la sigla di due lettere"},
        {[](Fattura& f) { f.cessionario.pec = "non-una-pec"; },
         "L'indirizzo PEC del cliente non è valido"},
    };
    // Each refusal starts from a fresh sample, so every refusal is caused by its own edit alone.
    for (const Rifiuto& r : rifiuti) {
        Fattura f = esempio();
        r.modifica(f);
        const EsitoXml x = genera_xml_fattura(f);
        EXPECT_FALSE(x.ok) << r.inizio;
        EXPECT_TRUE(x.errore.starts_with(r.inizio)) << x.errore;
        // A refusal leaves no XML at all.
        EXPECT_TRUE(x.xml.empty());
    }
}

TEST(FatturaXml, LoSchemaNominaIlPercorsoDelCampo) {
    const EsitoXml x = genera_xml_fattura(esempio());
    ASSERT_TRUE(x.ok) << x.errore;
    EXPECT_EQ(errore_schema_fattura(x.xml), std::nullopt);
    std::string guasto = x.xml;
    const auto cap = guasto.find("<CAP>20127</CAP>");
    ASSERT_NE(cap, std::string::npos);
    // The 16 characters of <CAP>20127</CAP> become a four-digit CAP, which the schema refuses, and
    // the message must name the field by its element path.
    guasto.replace(cap, 16, "<CAP>2012</CAP>");
    const auto errore = errore_schema_fattura(guasto);
    ASSERT_TRUE(errore);
    EXPECT_TRUE(errore->starts_with("Il file non rispetta lo schema della fattura elettronica: "
                                    "campo CessionarioCommittente/Sede/CAP: "))
        << *errore;
}

TEST(FatturaXml, GeneratoDaPiuThreadInsieme) {
    const std::string atteso = genera_xml_fattura(esempio()).xml;
    // The strings are sized before any thread starts, so the reference each thread writes through
    // stays valid. Joining before the comparison makes every result visible.
    std::vector<std::string> generati(4);
    std::vector<std::thread> thread;
    for (std::string& g : generati)
        thread.emplace_back([&g] { g = genera_xml_fattura(esempio()).xml; });
    for (std::thread& t : thread)
        t.join();
    for (const std::string& g : generati)
        EXPECT_EQ(g, atteso);
}

// Everything the file lacks is said at once, one problem a line, each once: the company's, the
// client's and the lines'.
TEST(FatturaXml, TuttoQuelloCheMancaInUnaVolta) {
    Fattura f = esempio();
    f.cedente.partita_iva.clear();
    f.cessionario.sede.cap.clear();
    // These are two 0 % lines without natura: each gets its own message, numbered 2 and 3 after
    // the sample's first line.
    f.righe.push_back(riga("Trasporto per l'estero", 100, 5000, 0));
    f.righe.push_back(riga("Sosta all'estero", 100, 2000, 0));
    const EsitoXml x = genera_xml_fattura(f);
    ASSERT_FALSE(x.ok);
    // The messages are joined by newlines, company first, then client, then lines, with no
    // trailing newline.
    EXPECT_EQ(x.errore, "Manca la partita IVA dell'azienda (Impostazioni & Backup).\n"
                        "Manca il CAP del cliente.\n"
                        "La riga 2 ha IVA allo 0%: indica la natura (il motivo per cui l'IVA non "
                        "si applica).\n"
                        "La riga 3 ha IVA allo 0%: indica la natura (il motivo per cui l'IVA non "
                        "si applica).");
}

TEST(FatturaXml, ScriveIlFileSoloSeValido) {
    const test::CartellaTemporanea cartella;
    Fattura rifiutata = esempio();
    rifiutata.cedente.partita_iva = "01234567890";
    // A refused invoice must leave the folder empty.
    const Esito no = scrivi_xml_fattura(rifiutata, cartella.percorso());
    EXPECT_FALSE(no.ok);
    EXPECT_TRUE(std::filesystem::is_empty(cartella.percorso()));

    const Esito si = scrivi_xml_fattura(esempio(), cartella.percorso());
    ASSERT_TRUE(si.ok) << si.testo;
    // On success testo holds the written path, and the file holds exactly the generated XML.
    EXPECT_EQ(si.testo, (cartella.percorso() / "IT01234567897_00001.xml").string());
    EXPECT_EQ(test::leggi_file(si.testo), genera_xml_fattura(esempio()).xml);
}
