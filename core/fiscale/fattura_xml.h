// The electronic invoice's file (format 1.2: FPR12 for businesses and private persons, FPA12
// for a public administration): built in memory, checked against the schema compiled into the
// program, and written whole. A file that the schema refuses is never handed on.
#pragma once

#include "dati/esito.h"
#include "fiscale/controlli_fattura.h"
#include "fiscale/fattura.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace corvello {

// "IT01234567890_00001.xml": the transmitter's code as the file writes it in IdTrasmittente
// (codice_trasmittente) and the transmission's progressive.
std::string nome_file_fattura(std::string_view codice_trasmittente, std::string_view progressivo);

struct EsitoXml {
    bool ok = false;
    std::string errore; // in Italian, naming the field, when not ok
    std::string nome;   // the file's name
    std::string xml;    // the file's content, UTF-8
    // Where the refused data are fixed, when not ok.
    DoveCorreggere dove = {};
};

// The file of `fattura`, after the checks of controlli_fattura.h and the schema's.
EsitoXml genera_xml_fattura(const Fattura& fattura);

// Builds the file and writes it to <cartella>/<its name>; on success `testo` is the path.
// Nothing is written when the invoice is refused.
Esito scrivi_xml_fattura(const Fattura& fattura, const std::filesystem::path& cartella);

} // namespace corvello
