// The printed PDFs left in the working directory by an earlier run.
#pragma once

#include <filesystem>

namespace corvello {

// Deletes the files of `cartella` (not of its sub-folders) named "preventivo_*.pdf", then those
// named "bilancio_*.pdf". A file that cannot be deleted is skipped.
void pulisci_file_temporanei(const std::filesystem::path& cartella);

} // namespace corvello
