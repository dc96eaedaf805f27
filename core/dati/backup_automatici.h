// Automatic backups: one a day at start-up, into a folder of their own, the newest few kept.
// Their names tell them apart from the user's own backups, which are never removed here.
#pragma once

#include "calcolo/utils.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvello {

inline constexpr std::string_view PREFISSO_BACKUP_AUTOMATICO = "backup_automatico_trasporti_";
// The backups of "Esegui backup ora", in the working folder.
inline constexpr std::string_view PREFISSO_BACKUP_MANUALE = "backup_trasporti_";
// The folder beside the database that holds them unless the user chose another.
inline constexpr std::string_view CARTELLA_BACKUP_PREDEFINITA = "backup";
inline constexpr int BACKUP_AUTOMATICI_DA_TENERE = 14;
inline constexpr int BACKUP_AUTOMATICI_MASSIMO = 365;

// "backup_automatico_trasporti_{YYYYmmdd_HHMMSS}.db", stamped with the local wall clock.
std::string nome_backup_automatico(IstanteLocale quando);
// The stamp of `nome` when it is exactly an automatic backup's name, with a real date and time.
std::optional<IstanteLocale> timbro_backup_automatico(std::string_view nome);
// The same for a backup of "Esegui backup ora".
std::optional<IstanteLocale> timbro_backup_manuale(std::string_view nome);

struct FileBackupAutomatico {
    std::filesystem::path file;
    IstanteLocale timbro;
};

// The automatic backups of `cartella` (not of its sub-folders; regular files only, a link is
// not one), newest first. One stamped after `adesso` was written before the clock was moved
// back, so it counts as older than every one stamped up to `adesso`.
std::vector<FileBackupAutomatico> elenca_backup_automatici(const std::filesystem::path& cartella,
                                                           IstanteLocale adesso);

// The backups of "Esegui backup ora" in `cartella`, in the same order.
std::vector<FileBackupAutomatico> elenca_backup_manuali(const std::filesystem::path& cartella,
                                                        IstanteLocale adesso);

// The copies of a damaged database, "backup_automatico_trasporti_{stamp}_danneggiato.db": kept,
// never counted as backups.
std::vector<FileBackupAutomatico> elenca_copie_danneggiate(const std::filesystem::path& cartella,
                                                           IstanteLocale adesso);

// Whether a backup is due, by the database's own record of its last automatic backup (when it
// has one, else by the folder's newest): a calendar day has passed since it, or the clock went
// back before it, which a clock stuck on one day (a PC's dead battery) does at each start. A
// folder without any, emptied by the user or a new one, makes one due.
bool backup_automatico_dovuto(const std::vector<FileBackupAutomatico>& presenti,
                              std::optional<IstanteLocale> ultimo_registrato, IstanteLocale adesso);

// "05/03/2026 14:07", as the settings show the last one.
std::string data_e_ora(IstanteLocale quando);

struct RichiestaBackupAutomatico {
    std::filesystem::path cartella;
    // Only the default folder is made when missing: a chosen one that is missing is often a
    // disk that is not plugged in, and making it would put the backups on the PC's own disk.
    bool crea_cartella = false;
    int da_tenere = BACKUP_AUTOMATICI_DA_TENERE;
    IstanteLocale adesso;
};

struct EsitoBackupAutomatico {
    // `danneggiato`: the database was damaged; its copy was kept under a name of its own.
    enum class Stato { non_dovuto, scritto, danneggiato, fallito };
    Stato stato = Stato::non_dovuto;
    // The file written, or why none could be.
    std::string testo;
};

// When one is due, writes the database's consistent copy (`scrivi_backup`) into the folder and
// records it in the database, then removes the automatic backups beyond the newest `da_tenere`
// intact ones (and the copies of a damaged database beyond as many): nothing else in the folder
// is touched, never the last intact backup nor a file the database itself is (a link into the
// folder). A backup that cannot be removed is left where it is.
EsitoBackupAutomatico esegui_backup_automatico(const RichiestaBackupAutomatico& richiesta);

} // namespace corvello
