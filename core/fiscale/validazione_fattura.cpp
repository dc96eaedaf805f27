#include "fiscale/validazione_fattura.h"

#include "fiscale/puntatori_libxml.h"
#include "fiscale/schemi.h"

#include <climits>
#include <libxml/xmlIO.h>
#include <vector>

namespace corvello {

namespace {

// The path of an element below the header or the body: the root and that first level say
// nothing the user can act on.
std::string percorso(const xmlNode* nodo) {
    std::vector<std::string> nomi;
    for (; nodo != nullptr && nodo->type == XML_ELEMENT_NODE && nodo->parent != nullptr &&
           nodo->parent->type == XML_ELEMENT_NODE;
         nodo = nodo->parent)
        nomi.emplace_back(reinterpret_cast<const char*>(nodo->name));
    if (!nomi.empty() &&
        (nomi.back() == "FatturaElettronicaHeader" || nomi.back() == "FatturaElettronicaBody"))
        nomi.pop_back();
    std::string p;
    for (auto n = nomi.rbegin(); n != nomi.rend(); ++n)
        p.append(p.empty() ? "" : "/").append(*n);
    return p;
}

// The first error libxml2 reports and where; the later ones mostly follow from it.
struct PrimoErrore {
    bool presente = false;
    std::string messaggio;
    std::string percorso;
};

// Generic, so that it converts to the callback type whether the error is const or not (the
// type changed between libxml2 versions).
constexpr auto raccogli = [](void* dati, auto* errore) {
    auto& primo = *static_cast<PrimoErrore*>(dati);
    if (primo.presente || errore == nullptr) return;
    primo.presente = true;
    if (errore->message != nullptr) primo.messaggio = errore->message;
    while (!primo.messaggio.empty() &&
           (primo.messaggio.back() == '\n' || primo.messaggio.back() == ' '))
        primo.messaggio.pop_back();
    primo.percorso = percorso(static_cast<const xmlNode*>(errore->node));
};

// While the schema compiles, its import of the signature namespace reads the compiled-in copy
// instead of the web address; any other entity goes to the loader that was in place.
xmlExternalEntityLoader caricatore_precedente = nullptr;

xmlParserInputPtr carica_schema_firma(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
    if (url == nullptr || url != INDIRIZZO_SCHEMA_FIRMA)
        return caricatore_precedente(url, id, ctxt);
    const std::string_view testo = schema_firma();
    // A copy: libxml2 2.9 misreads a schema given through a static input buffer.
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(
        testo.data(), static_cast<int>(testo.size()), XML_CHAR_ENCODING_NONE);
    if (buffer == nullptr) return nullptr;
    xmlParserInputPtr ingresso = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
    if (ingresso == nullptr) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    ingresso->filename = reinterpret_cast<char*>(xmlStrdup(BAD_CAST url));
    return ingresso;
}

class CaricatoreSchemaFirma {
public:
    CaricatoreSchemaFirma() {
        caricatore_precedente = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(carica_schema_firma);
    }
    ~CaricatoreSchemaFirma() { xmlSetExternalEntityLoader(caricatore_precedente); }
    CaricatoreSchemaFirma(const CaricatoreSchemaFirma&) = delete;
    CaricatoreSchemaFirma& operator=(const CaricatoreSchemaFirma&) = delete;
};

struct SchemaCompilato {
    SchemaXml schema;
    std::string errore; // when it did not compile
};

SchemaCompilato compila() {
    xmlInitParser();
    const CaricatoreSchemaFirma caricatore;
    const std::string_view testo = schema_fattura();
    const ContestoSchemaXml contesto(
        xmlSchemaNewMemParserCtxt(testo.data(), static_cast<int>(testo.size())));
    PrimoErrore errore;
    if (contesto) xmlSchemaSetParserStructuredErrors(contesto.get(), raccogli, &errore);
    SchemaXml schema(contesto ? xmlSchemaParse(contesto.get()) : nullptr);
    if (!schema)
        return {nullptr, "Lo schema della fattura elettronica contenuto nel programma non si "
                         "compila: " +
                             errore.messaggio};
    return {std::move(schema), {}};
}

// Compiled at the first use; a function-local static is initialised once, whatever the thread.
// The compiled schema is only read afterwards, each validation with a context of its own.
const SchemaCompilato& schema_compilato() {
    static const SchemaCompilato schema = compila();
    return schema;
}

} // namespace

std::optional<std::string> errore_schema_fattura(std::string_view xml) {
    const SchemaCompilato& compilato = schema_compilato();
    if (!compilato.schema) return compilato.errore;
    if (xml.size() > INT_MAX) return "Il file della fattura elettronica è troppo grande.";
    const DocumentoXml documento(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!documento) return "Il file della fattura elettronica non è XML ben formato.";
    const ContestoValidazioneXml contesto(xmlSchemaNewValidCtxt(compilato.schema.get()));
    if (!contesto) return "Memoria insufficiente per controllare la fattura elettronica.";
    PrimoErrore errore;
    xmlSchemaSetValidStructuredErrors(contesto.get(), raccogli, &errore);
    if (xmlSchemaValidateDoc(contesto.get(), documento.get()) == 0) return std::nullopt;
    std::string testo = "Il file non rispetta lo schema della fattura elettronica: ";
    if (!errore.percorso.empty()) testo += "campo " + errore.percorso + ": ";
    testo += errore.messaggio.empty() ? "il controllo non è riuscito." : errore.messaggio;
    return testo;
}

} // namespace corvello
