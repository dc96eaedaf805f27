// A file chosen to replace the database, made ready before anything of the database is touched:
// copied whole through the engine, checked, cleared of what the program does not know, brought
// to the program's version, every value checked against the description for the engine it goes
// to. Only then is the database asked to change.
#pragma once

#include "dati/file_atomico.h"
#include "dati/motore.h"
#include "dati/schema.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvello {

// What the restore left out of the chosen file or changed in it, for the user.
struct Resoconto {
    // "la tabella estranea «x»", "il trigger «t»", "la colonna «c» della tabella «clienti»".
    std::vector<std::string> ignorati;
    std::int64_t vuoti_resi_nulli = 0;
    std::int64_t testi_riparati = 0;

    // The sentences the "Fatto" box adds; empty when nothing was left out or changed.
    std::string testo() const;
};

class FileDaRipristinare {
public:
    FileDaRipristinare(std::unique_ptr<FileTemporaneo> copia, Resoconto resoconto,
                       std::vector<std::string> tabelle_assenti);

    const std::filesystem::path& percorso() const { return copia_->percorso(); }
    const Resoconto& resoconto() const { return resoconto_; }
    // Whether the table replaces the database's: not one tied to the quotes that the chosen file
    // did not have (see DescrizioneTabella::legata_ai_preventivi).
    bool sostituisce(const DescrizioneTabella& tabella) const;

private:
    std::unique_ptr<FileTemporaneo> copia_;
    Resoconto resoconto_;
    // The program's own tables the chosen file lacked, made empty in the copy.
    std::vector<std::string> tabelle_assenti_;
};

struct Preparazione {
    std::unique_ptr<FileDaRipristinare> file;
    // Why the chosen file cannot be restored, when it cannot.
    std::string rifiuto;
};

// The chosen file copied beside `destinazione` (which names the copy in messages) and made
// ready for `motore`. The database in use may be chosen when it is not the one being replaced
// (a move to the server).
Preparazione prepara_file_da_ripristinare(const std::filesystem::path& scelto,
                                          const std::filesystem::path& destinazione, Motore motore,
                                          bool database_in_uso_ammesso);

} // namespace corvello
