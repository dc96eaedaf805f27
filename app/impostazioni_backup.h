// Where this PC keeps its automatic backups and how many: desktop settings (QSettings
// "Corvello"), not the database's, since the folder is a path of this PC. Also whether their
// last failure was already shown, so that it is shown once and not at every start.
#pragma once

#include <QString>
#include <filesystem>

namespace corvello {

struct ImpostazioniBackup {
    // Empty for the default folder beside the database, which is made when missing.
    QString cartella;
    int da_tenere;
};

ImpostazioniBackup leggi_impostazioni_backup();
// A folder equal to the default one is stored as the default.
void salva_impostazioni_backup(const ImpostazioniBackup& impostazioni);

// The folder the backups go to.
std::filesystem::path cartella_backup(const ImpostazioniBackup& impostazioni);
QString cartella_backup_predefinita();

bool errore_backup_gia_mostrato();
void ricorda_errore_backup_mostrato(bool mostrato);

} // namespace corvello
