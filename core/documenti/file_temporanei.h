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

// Deletes the printed PDFs of `cartella` (not of its sub-folders): "preventivo_*.pdf",
// "bilancio_*.pdf", and the invoices' copies "fattura_*.pdf" and "nota_di_credito_*.pdf". A file
// that cannot be deleted is skipped. Then removes the working folders and the temporary files of
// whole-file writes that no live process holds any more.
void pulisci_file_temporanei(const std::filesystem::path& cartella);

} // namespace corvello
