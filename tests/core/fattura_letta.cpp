/*
 * Validates an invoice's XML against the FatturaPA schema files kept in the source tree, and reads
 * its values back by XPath. errori_schema compiles the schema once, on its first call. It briefly
 * installs an entity loader that serves any w3.org URL from the local xmldsig.xsd, so compiling
 * the schema needs no network. Letto parses the XML once when it is constructed; each query then
 * evaluates an XPath against that document, with the prefix "p" bound to the invoice namespace.
 * somma turns two-decimal amounts into cents and adds them up.
 */
#include "fattura_letta.h"

#include <charconv>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpathInternals.h>
#include <string_view>

namespace corvello::test {

namespace {

// The folder holding the .xsd files, supplied to the build as CORVELLO_SCHEMI_FATTURA.
const std::string CARTELLA_SCHEMI = CORVELLO_SCHEMI_FATTURA;

// The loader that was installed before firma_dal_sorgente replaced it; every URL that
// firma_dal_sorgente does not handle is passed on to it.
xmlExternalEntityLoader caricatore_di_prima = nullptr;

xmlParserInputPtr firma_dal_sorgente(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
    if (url != nullptr && std::string_view(url).starts_with("http://www.w3.org/"))
        return xmlNewInputFromFile(ctxt, (CARTELLA_SCHEMI + "/xmldsig.xsd").c_str());
    return caricatore_di_prima(url, id, ctxt);
}

struct SchemaDelSorgente {
    xmlSchemaPtr schema = nullptr;
    SchemaDelSorgente() {
        // libxml2's entity loader is global. It is saved, replaced for the one schema parse, and
        // then restored, so other parses use the previous loader.
        caricatore_di_prima = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(firma_dal_sorgente);
        xmlSchemaParserCtxtPtr ctxt = xmlSchemaNewParserCtxt(
            (CARTELLA_SCHEMI + "/Schema_del_file_xml_FatturaPA_v1.2.2.xsd").c_str());
        // schema stays null when compiling fails; errori_schema reports that instead of
        // validating.
        schema = xmlSchemaParse(ctxt);
        xmlSchemaFreeParserCtxt(ctxt);
        xmlSetExternalEntityLoader(caricatore_di_prima);
    }
    ~SchemaDelSorgente() { xmlSchemaFree(schema); }
};

} // namespace

std::string errori_schema(const std::string& xml) {
    // A function-local static, so the schema is compiled once per process on the first call and
    // freed at exit.
    static const SchemaDelSorgente sorgente;
    if (sorgente.schema == nullptr) return "lo schema del sorgente non si compila";
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc) return "XML mal formato";
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> ctxt(
        xmlSchemaNewValidCtxt(sorgente.schema), xmlSchemaFreeValidCtxt);
    std::string errori;
    // Each structured error's message is appended to errori, in the order libxml2 reports them.
    xmlSchemaSetValidStructuredErrors(
        ctxt.get(), [](void* dati, auto* e) { *static_cast<std::string*>(dati) += e->message; },
        &errori);
    // A nonzero result with no message recorded, such as an internal error, is still reported as
    // "non valido".
    if (xmlSchemaValidateDoc(ctxt.get(), doc.get()) != 0 && errori.empty()) errori = "non valido";
    return errori;
}

Letto::Letto(const std::string& xml)
    : doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                         XML_PARSE_NONET),
           xmlFreeDoc),
      ctxt_(xmlXPathNewContext(doc_.get()), xmlXPathFreeContext) {
    // XPaths must name the invoice's elements as p:Name, because the document's elements are in
    // this namespace.
    xmlXPathRegisterNs(ctxt_.get(), BAD_CAST "p",
                       BAD_CAST "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
}

std::vector<std::string> Letto::tutti(const std::string& xpath) const {
    std::vector<std::string> testi;
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> r(
        xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctxt_.get()), xmlXPathFreeObject);
    // No result, or a result that is not a node set, gives an empty list.
    if (!r || r->nodesetval == nullptr) return testi;
    for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
        // xmlNodeGetContent returns the text of the node and its descendants in a buffer the
        // caller frees with xmlFree.
        xmlChar* t = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
        testi.emplace_back(reinterpret_cast<const char*>(t));
        xmlFree(t);
    }
    return testi;
}

std::string Letto::uno(const std::string& xpath) const {
    const auto t = tutti(xpath);
    // EXPECT rather than ASSERT, so the test continues. With no match the result is "", and with
    // several matches it is the first.
    EXPECT_EQ(t.size(), 1u) << xpath;
    return t.empty() ? "" : t[0];
}

// For example, "1234.50" loses its point to become "123450", which adds 123450 cents. Every amount
// must have exactly two digits after the point, otherwise the EXPECT fails.
std::int64_t Letto::somma(const std::string& xpath) const {
    std::int64_t totale = 0;
    for (std::string t : tutti(xpath)) {
        const auto punto = t.find('.');
        EXPECT_EQ(t.size() - punto, 3u) << xpath << " " << t;
        t.erase(punto, 1);
        std::int64_t v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        totale += v;
    }
    return totale;
}

} // namespace corvello::test
