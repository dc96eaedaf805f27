// The electronic invoice's schemas, compiled into the program: the build turns the files of
// core/fiscale/schema/ into byte arrays (incorpora.cmake), so no installed file is needed.
#pragma once

#include <string_view>

namespace corvello {

// The revenue agency's schema of the invoice file, version 1.2.2, as published.
std::string_view schema_fattura();

// The program's own minimal schema of the signature namespace, which the invoice schema imports.
std::string_view schema_firma();

// Where the invoice schema imports the signature namespace's schema from.
inline constexpr std::string_view INDIRIZZO_SCHEMA_FIRMA =
    "http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd";

} // namespace corvello
