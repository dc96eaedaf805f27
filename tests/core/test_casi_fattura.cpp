// The invoices of tests/fatture_casi, one folder each: the document as typed (documento.json)
// and, beside it, the file the export must write (atteso.xml) or the words its refusal must
// contain (rifiuto.txt). Each is written through the export's own path, validated against the
// schema files of the source tree and its total recomputed from what was typed. A new case is
// a new folder; without atteso.xml the test writes the file it got as atteso.xml.nuovo, to be
// read and renamed.
#include "fattura_letta.h"
#include "fiscale/esporta_fattura.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace corvello;
using namespace std::chrono;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each subfolder of this root is one case, and the shared azienda.json sits beside them.
const fs::path CARTELLA_CASI = CORVELLO_CASI_FATTURA;

// Reads the file in binary so the export can be compared with it byte for byte, line endings
// included.
std::string leggi(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream testo;
    testo << in.rdbuf();
    return testo.str();
}

// A missing key and a non-string value both give an empty string, which callers take as "use the
// default".
std::string testo(const json& j, const char* chiave) {
    const auto v = j.find(chiave);
    return v != j.end() && v->is_string() ? v->get<std::string>() : std::string();
}

// Reads the fixed offsets of "YYYY-MM-DD": year at 0–4, month at 5–7, day at 8–10.
year_month_day giorno(const std::string& iso) {
    int a = 0;
    unsigned m = 0, g = 0;
    std::from_chars(iso.data(), iso.data() + 4, a);
    std::from_chars(iso.data() + 5, iso.data() + 7, m);
    std::from_chars(iso.data() + 8, iso.data() + 10, g);
    return year(a) / month(m) / day(g);
}

// "1.234,5" → 123450: hundredths of a figure typed the Italian way.
std::int64_t centesimi(const std::string& digitato) {
    // Dots are skipped and a comma starts the decimals, so "1.234,5" keeps 1, 2, 3, 4, 5 and is
    // then padded with one zero to 123450. A third or later decimal is dropped without rounding. A
    // '-' anywhere makes the value negative. With no comma two zeros are added, so "22" becomes
    // 2200.
    std::string cifre;
    int decimali = -1;
    bool negativo = false;
    for (const char c : digitato) {
        if (c == '-') negativo = true;
        if (c == ',') decimali = 0;
        if (c < '0' || c > '9') continue;
        if (decimali >= 0 && decimali++ >= 2) continue;
        cifre += c;
    }
    for (int d = std::max(decimali, 0); d < 2; ++d)
        cifre += '0';
    std::int64_t v = 0;
    std::from_chars(cifre.data(), cifre.data() + cifre.size(), v);
    return negativo ? -v : v;
}

Sede sede(const json& j) {
    return {testo(j, "via"),       testo(j, "civico"),
            testo(j, "cap"),       testo(j, "comune"),
            testo(j, "provincia"), testo(j, "nazione").empty() ? "IT" : testo(j, "nazione")};
}

// The company of azienda.json with what the case changes of it.
Cedente azienda(const json& caso) {
    // The case's "azienda" object overrides only the fields it names, following JSON merge-patch
    // rules.
    json a = json::parse(leggi(CARTELLA_CASI / "azienda.json"));
    if (caso.contains("azienda")) a.merge_patch(caso["azienda"]);
    Cedente c;
    c.denominazione = testo(a, "denominazione");
    c.partita_iva = testo(a, "partita_iva");
    c.codice_fiscale = testo(a, "codice_fiscale");
    c.sede = sede(a);
    c.regime_fiscale = testo(a, "regime_fiscale");
    c.telefono = testo(a, "telefono");
    c.email = testo(a, "email");
    c.iban = testo(a, "iban");
    c.banca = testo(a, "banca");
    return c;
}

Fattura documento(const json& caso) {
    Fattura f;
    // The defaults, when a field is empty, are TIPO_FATTURA, payment "MP05", progressive "00001"
    // and nation "IT".
    f.tipo = testo(caso, "tipo").empty() ? std::string(TIPO_FATTURA) : testo(caso, "tipo");
    const std::string numero = testo(caso, "numero");
    // The number is typed as "number/year", and the parts on each side of the slash fill numero
    // and anno.
    std::from_chars(numero.data(), numero.data() + numero.find('/'), f.numero);
    std::from_chars(numero.data() + numero.find('/') + 1, numero.data() + numero.size(), f.anno);
    f.data = giorno(testo(caso, "data"));
    f.cedente = azienda(caso);
    const json& c = caso["cliente"];
    f.cessionario.denominazione = testo(c, "denominazione");
    f.cessionario.partita_iva = testo(c, "partita_iva");
    f.cessionario.codice_fiscale = testo(c, "codice_fiscale");
    f.cessionario.sede = sede(c);
    f.cessionario.codice_destinatario = testo(c, "codice_destinatario");
    f.cessionario.pec = testo(c, "pec");
    f.cessionario.nome = testo(c, "nome");
    f.cessionario.cognome = testo(c, "cognome");
    f.cessionario.scissione_pagamenti = c.value("scissione_pagamenti", false);
    // Quantity, price and rate are all in hundredths, and a missing quantity counts as 100, that
    // is 1.
    for (const json& r : caso["righe"])
        f.righe.push_back({testo(r, "descrizione"),
                           r.contains("quantita") ? centesimi(testo(r, "quantita")) : 100,
                           centesimi(testo(r, "prezzo")), centesimi(testo(r, "iva")),
                           testo(r, "natura")});
    f.modalita_pagamento = testo(caso, "pagamento").empty() ? "MP05" : testo(caso, "pagamento");
    if (!testo(caso, "scadenza").empty()) f.scadenza = giorno(testo(caso, "scadenza"));
    if (caso.contains("fattura_collegata")) {
        f.fattura_collegata = testo(caso["fattura_collegata"], "numero");
        f.data_fattura_collegata = giorno(testo(caso["fattura_collegata"], "data"));
    }
    f.progressivo_invio = testo(caso, "progressivo").empty() ? "00001" : testo(caso, "progressivo");
    return f;
}

// Half a unit away from zero.
std::int64_t arrotonda(std::int64_t numeratore, std::int64_t divisore) {
    // Rounds halves away from zero: 250/100 gives 3, −250/100 gives −3 and 249/100 gives 2.
    const std::int64_t a = numeratore < 0 ? -numeratore : numeratore;
    const std::int64_t q = (a + divisore / 2) / divisore;
    return numeratore < 0 ? -q : q;
}

// The document's total from what was typed, apart from the program's reckoning: each line
// rounded once, each rate's (or nature's) tax rounded once on its taxable amount.
std::int64_t totale_ricalcolato(const json& caso) {
    // The key is (rate, nature), so lines with the same rate but different natures keep separate
    // taxable amounts, just as separate summary blocks would.
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> imponibili;
    for (const json& r : caso["righe"]) {
        const std::int64_t quantita =
            r.contains("quantita") ? centesimi(testo(r, "quantita")) : 100;
        // Quantity × price is in ten-thousandths, and dividing by 100 gives cents: 150 × 1000 =
        // 150000, which becomes 1500.
        imponibili[{centesimi(testo(r, "iva")), testo(r, "natura")}] +=
            arrotonda(quantita * centesimi(testo(r, "prezzo")), 100);
    }
    std::int64_t totale = 0;
    for (const auto& [aliquota, imponibile] : imponibili)
        totale += imponibile + arrotonda(imponibile * aliquota.first, 10000);
    return totale;
}

// The folders are sorted so the cases run, and are reported, in the same order whatever the
// directory listing returns.
std::vector<fs::path> casi() {
    std::vector<fs::path> cartelle;
    for (const auto& voce : fs::directory_iterator(CARTELLA_CASI))
        if (voce.is_directory()) cartelle.push_back(voce.path());
    std::sort(cartelle.begin(), cartelle.end());
    return cartelle;
}

} // namespace

TEST(CasiFattura, OgniCasoComeLoScriverebbeUnCommercialista) {
    const auto cartelle = casi();
    ASSERT_FALSE(cartelle.empty());
    for (const fs::path& cartella : cartelle) {
        SCOPED_TRACE(cartella.filename().string());
        const json caso = json::parse(leggi(cartella / "documento.json"));
        // The case's "oggi" date stands in for today, so any check that depends on the date
        // repeats the same way.
        const EsitoXml x = xml_da_esportare(documento(caso), giorno(testo(caso, "oggi")));
        if (fs::exists(cartella / "rifiuto.txt")) {
            std::string atteso = leggi(cartella / "rifiuto.txt");
            // Trailing newlines and spaces are trimmed, so the expected words only need to appear
            // somewhere inside the error.
            while (!atteso.empty() && (atteso.back() == '\n' || atteso.back() == ' '))
                atteso.pop_back();
            EXPECT_FALSE(x.ok);
            EXPECT_NE(x.errore.find(atteso), std::string::npos) << x.errore;
            continue;
        }
        ASSERT_TRUE(x.ok) << x.errore;
        // An empty string means the schema check found no errors.
        EXPECT_EQ(test::errori_schema(x.xml), "");
        if (!testo(caso, "file").empty()) EXPECT_EQ(x.nome, testo(caso, "file"));
        const test::Letto letto(x.xml);
        // The total written in the XML must equal the independent recomputation in cents.
        EXPECT_EQ(letto.somma("//DatiGeneraliDocumento/ImportoTotaleDocumento"),
                  totale_ricalcolato(caso));
        if (!fs::exists(cartella / "atteso.xml")) {
            std::ofstream(cartella / "atteso.xml.nuovo", std::ios::binary) << x.xml;
            ADD_FAILURE() << "manca atteso.xml: scritto atteso.xml.nuovo da rileggere";
            continue;
        }
        // The export must match the stored file exactly, byte for byte.
        EXPECT_EQ(x.xml, leggi(cartella / "atteso.xml"));
    }
}
