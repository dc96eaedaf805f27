// Opening a written file in the desktop's viewer: a step of its own, so that callers choose
// how (the desktop service, the "open" command) and tests never start a viewer.
#pragma once

#include "dati/esito.h"

#include <filesystem>
#include <functional>

namespace corvello {

// Opens the file; on failure the result carries the reason.
using ApriFile = std::function<Esito(const std::filesystem::path&)>;

// Runs the command "open" with the file as its only argument, without a shell, and waits for
// it. Its exit status is ignored: only a command that cannot be started is a failure.
Esito apri_con_comando_open(const std::filesystem::path& file);

} // namespace corvello
