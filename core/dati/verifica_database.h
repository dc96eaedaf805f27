// The database in use checked once it is open, away from the start: every page read back by the
// engine, the program's own values against their columns, every text for UTF-8; and the newest
// intact backup to name when something is wrong.
#pragma once

#include "calcolo/utils.h"
#include "dati/backup_automatici.h"
#include "dati/controllo_valori.h"

#include <filesystem>
#include <optional>
#include <string>

namespace corvello {

struct VerificaDatabase {
    // What the engine's check of the pages found; nothing when they are whole.
    std::optional<std::string> danno;
    EsameValori valori;

    bool in_ordine() const {
        return !danno && valori.non_ammessi_totali == 0 && valori.testi_non_utf8 == 0;
    }
};

// The file in use; on the server nothing is checked here, the server keeps its own pages.
VerificaDatabase verifica_database();

// The newest backup with an intact backup's name: an automatic one in `cartella_automatici`, or
// one of "Esegui backup ora" in the working folder.
std::optional<FileBackupAutomatico>
ultimo_backup_integro(const std::filesystem::path& cartella_automatici, IstanteLocale adesso);

// What the user reads when the check found something, with the newest intact backup named; empty
// when all is in order.
std::string spiega_verifica(const VerificaDatabase& verifica,
                            const std::optional<FileBackupAutomatico>& ultimo_integro);

} // namespace corvello
