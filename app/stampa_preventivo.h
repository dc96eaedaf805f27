// Printing an archived quote as a PDF: the file names and the texts of the two failure boxes.
// Without widgets, so that the mail worker can print on its own thread and have the box shown
// by the user interface thread.
#pragma once

#include "dati/valore.h"
#include "documenti/visualizzatore.h"

#include <QString>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvello {

// "preventivo_{number}_{tipo}.pdf", the yearly number as "2026-0001", for the print buttons.
QString nome_stampa(const Row& preventivo, std::string_view tipo);
// "preventivo_{number}_{seconds}.pdf", seconds since the Unix epoch, for a file to be attached.
QString nome_allegato(const Row& preventivo, std::chrono::system_clock::time_point adesso);

struct EsitoStampa {
    std::optional<std::filesystem::path> percorso; // absolute, when written
    QString titolo; // of the box to show: nothing written, or written but not opened
    QString testo;  // empty when there is nothing to tell
};

// The box's text for a PDF written to `percorso` that no viewer could open, for `motivo`.
QString testo_pdf_non_aperto(const std::filesystem::path& percorso, const std::string& motivo);

// Writes the quote `tipo` ("cliente" or "interno") to `file`, reading the company and the
// client now, and opens it with `apri` when that is given. `nome` is the file's name as the
// failure box tells it.
EsitoStampa stampa_preventivo(const Row& preventivo, std::string_view tipo,
                              const std::filesystem::path& file, const QString& nome,
                              const ApriFile& apri = {});

} // namespace corvello
