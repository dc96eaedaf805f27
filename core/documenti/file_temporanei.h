// What earlier runs left in the working directory: printed PDFs, and the working folders and
// temporary files of a run that was killed.
#pragma once

#include <filesystem>
#include <string_view>

namespace corvello {

// The working folders (`CartellaDiLavoro`) of the quote and invoice e-mails and of the test
// message.
inline constexpr std::string_view PREFISSO_INVIO_PREVENTIVO = "invio_preventivo_";
inline constexpr std::string_view PREFISSO_INVIO_FATTURA = "invio_fattura_";
inline constexpr std::string_view PREFISSO_PROVA_EMAIL = ".prova_email_";

// Deletes the PDFs the program prints for a moment in `cartella` (not in its sub-folders), by
// the exact names it gives them: "preventivo_{2026-0001 or id}_{cliente|interno|seconds|
// inviato_id}.pdf" and "bilancio_{seconds}.pdf"; never another file, however named (a user's
// "preventivo_rossi.pdf"), nor an invoice's courtesy copy, which the user may keep. A file that
// cannot be deleted is skipped. Then removes the working folders and the temporary files of
// whole-file writes that no live process holds any more.
void pulisci_file_temporanei(const std::filesystem::path& cartella);

} // namespace corvello
