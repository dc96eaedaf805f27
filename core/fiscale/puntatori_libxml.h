// libxml2's objects owned by unique_ptr, each with its own free function.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlwriter.h>
#include <memory>

namespace corvello {

// The free function is a template argument, so each alias below names its own function. unique_ptr
// calls the deleter only for a non-null pointer.
template <auto libera> struct LiberaLibxml {
    // Templated on the pointee, so the same deleter serves whichever libxml2 type `libera`
    // accepts.
    template <typename T> void operator()(T* p) const { libera(p); }
};

using DocumentoXml = std::unique_ptr<xmlDoc, LiberaLibxml<xmlFreeDoc>>;
using BufferXml = std::unique_ptr<xmlBuffer, LiberaLibxml<xmlBufferFree>>;
using ScrittoreXml = std::unique_ptr<xmlTextWriter, LiberaLibxml<xmlFreeTextWriter>>;
using SchemaXml = std::unique_ptr<xmlSchema, LiberaLibxml<xmlSchemaFree>>;
using ContestoSchemaXml =
    std::unique_ptr<xmlSchemaParserCtxt, LiberaLibxml<xmlSchemaFreeParserCtxt>>;
using ContestoValidazioneXml =
    std::unique_ptr<xmlSchemaValidCtxt, LiberaLibxml<xmlSchemaFreeValidCtxt>>;

} // namespace corvello
