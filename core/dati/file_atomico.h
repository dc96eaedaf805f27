// Files written whole or not at all: a temporary file beside the target, renamed over it.
#pragma once

#include "dati/esito.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace corvello {

struct EsitoScrittura {
    bool ok = true;
    bool permesso_negato = false; // the file or its folder may not be written
    std::string errore;           // the reason, when not ok
};

// Writes `contenuto` to `destinazione`. An earlier file of that name stays as it was on any
// failure. A target whose write permission bits are all off counts as not writable, for
// every user: the user has protected it.
EsitoScrittura scrivi_file_atomico(const std::filesystem::path& destinazione,
                                   std::string_view contenuto);

// A write of a file the user chose, as the user reads it: `testo` the path when written, else
// what went wrong ("protected" asks for another folder).
Esito spiega_scrittura(const std::filesystem::path& file, const EsitoScrittura& scritto);

// Copies `sorgente` to `destinazione` in the same way.
EsitoScrittura copia_file_atomica(const std::filesystem::path& sorgente,
                                  const std::filesystem::path& destinazione);

// Deletes from `cartella` the temporary files that a write of a file whose name matches
// `modello` (a wildcard pattern, "backup_*.db") left behind when its process was killed. A
// temporary file that a live process is still writing is left alone: its writer holds a lock
// on it until the end.
void rimuovi_temporanei_abbandonati(const std::filesystem::path& cartella,
                                    std::string_view modello);

// A temporary file in the folder of `destinazione`, named "." + its name + ".tmp-XXXXXX" and
// locked while it lives, removed on destruction unless committed by renaming it over the
// target.
class FileTemporaneo {
public:
    explicit FileTemporaneo(const std::filesystem::path& destinazione);
    ~FileTemporaneo();
    FileTemporaneo(const FileTemporaneo&) = delete;
    FileTemporaneo& operator=(const FileTemporaneo&) = delete;

    const EsitoScrittura& stato() const { return stato_; }
    const std::filesystem::path& percorso() const { return temporaneo_; }
    int descrittore() const { return fd_; }
    bool scrivi(std::string_view dati);
    // fsync, close and rename over the target.
    EsitoScrittura conferma();
    // The same, renamed over `altra` (in the same folder) instead of the target it was made for.
    EsitoScrittura conferma_come(const std::filesystem::path& altra);

private:
    void fallisci(int errore_di_sistema, std::string_view azione);

    std::filesystem::path destinazione_;
    std::filesystem::path temporaneo_;
    int fd_ = -1;
    int blocco_ = -1; // shares fd_'s lock and keeps it past the close, until after the rename
    EsitoScrittura stato_;
};

} // namespace corvello
