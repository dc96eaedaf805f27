// A restore of a counter table: the file's rows, each counter at the higher of the file's value
// and the database's, so that a number given is never given again, whatever the backup says. A
// database's counter that is not a whole number not below zero (another program wrote it) counts
// as none; a key the file lacks keeps only its counter.
#pragma once

#include "dati/schema.h"

#include <optional>
#include <string>

namespace corvello {

Rows righe_dei_contatori(const DescrizioneTabella& tabella, const Rows& attuali,
                         const Rows& dal_file);

// Inside the caller's transaction, the counter table of the database `esegui` reaches replaced
// by the file's rows `dal_file` merged with its own; why it could not.
std::optional<std::string> ripristina_contatori(const Esecutore& esegui,
                                                const DescrizioneTabella& tabella,
                                                const Rows& dal_file);

} // namespace corvello
