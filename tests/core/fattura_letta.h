// An invoice's XML read back in the tests: validated against the schema files of the source tree
// (with libxml2, apart from the program's compiled-in copy) and its texts found by XPath.
#pragma once

#include <cstdint>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <memory>
#include <string>
#include <vector>

namespace corvello::test {

// Every error the schema finds in `xml`; empty when it validates.
std::string errori_schema(const std::string& xml);

// The file read back: the texts at an XPath ("p" is the root's namespace).
class Letto {
public:
    explicit Letto(const std::string& xml);
    std::vector<std::string> tutti(const std::string& xpath) const;
    // The one text at `xpath` (a failure of the test when there is not exactly one).
    std::string uno(const std::string& xpath) const;
    // The amounts at `xpath` together, in cents ("1234.50").
    std::int64_t somma(const std::string& xpath) const;

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctxt_;
};

} // namespace corvello::test
