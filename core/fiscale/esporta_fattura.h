// A stored invoice's electronic file exported: its transmission number and its state move only
// with a file written.
#pragma once

#include "dati/esito.h"
#include "dati/fatture.h"
#include "fiscale/fattura_xml.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace corvello {

// Writes the XML of the document `id` into `cartella` under its transmission number (a new one
// once it was rejected, which makes it "Da inviare" again); `testo` is the file's path, or why
// the file was refused, naming the field. A file that is not written uses up no number and
// moves no state: number, state and file land together or not at all. A document dated after
// `oggi` is refused: the exchange system would reject it.
Esito esporta_xml_fattura(std::int64_t id, const std::filesystem::path& cartella,
                          std::chrono::year_month_day oggi);

// Why the document `id` cannot be exported on `oggi` (a draft is issued first), every problem at
// once, before the user chooses where; nothing when it can.
std::optional<std::string> motivo_per_non_esportare(std::int64_t id,
                                                    std::chrono::year_month_day oggi);

// What the file of a document would lack or get wrong, every problem at once, one per line, and
// where the user fixes them.
struct ProblemiDelFile {
    std::string testo;
    DoveCorreggere dove;
};
// The problems of `fattura`'s file on `oggi`; nothing when it can be written. A draft is checked
// as if it had its number.
std::optional<ProblemiDelFile> problemi_del_file(FatturaSalvata fattura,
                                                 std::chrono::year_month_day oggi);

// The file an export writes for `fattura` on the day `oggi`: the checks of the format and of the
// exchange system (a date not after `oggi`), then the file itself.
EsitoXml xml_da_esportare(const Fattura& fattura, std::chrono::year_month_day oggi);

} // namespace corvello
