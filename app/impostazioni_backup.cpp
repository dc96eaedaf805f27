/*
 * Reads and writes the backup choices in the per-user QSettings store under fixed keys. The folder
 * is stored only when it differs from the default, and the number to keep is clamped on reading.
 * The shown-failure flag is either stored as true or removed.
 */
#include "impostazioni_backup.h"

#include "dati/backup_automatici.h"
#include "dati/database.h"

#include <QSettings>
#include <algorithm>

namespace corvello {

namespace {

constexpr auto CHIAVE_CARTELLA = "backup_automatico/cartella";
constexpr auto CHIAVE_DA_TENERE = "backup_automatico/da_tenere";
constexpr auto CHIAVE_ERRORE_MOSTRATO = "backup_automatico/errore_mostrato";

QSettings impostazioni_locali() {
    return QSettings(QStringLiteral("Corvello"), QStringLiteral("Corvello"));
}

} // namespace

ImpostazioniBackup leggi_impostazioni_backup() {
    const QSettings impostazioni = impostazioni_locali();
    bool letto = false;
    // A missing or non-numeric value falls back to BACKUP_AUTOMATICI_DA_TENERE; a stored number is
    // clamped, so 0 reads as 1 and anything above BACKUP_AUTOMATICI_MASSIMO reads as that maximum.
    const int da_tenere = impostazioni.value(CHIAVE_DA_TENERE).toInt(&letto);
    return {impostazioni.value(CHIAVE_CARTELLA).toString(),
            letto ? std::clamp(da_tenere, 1, BACKUP_AUTOMATICI_MASSIMO)
                  : BACKUP_AUTOMATICI_DA_TENERE};
}

void salva_impostazioni_backup(const ImpostazioniBackup& scelte) {
    QSettings impostazioni = impostazioni_locali();
    if (scelte.cartella.isEmpty() || scelte.cartella == cartella_backup_predefinita())
        impostazioni.remove(CHIAVE_CARTELLA);
    else
        impostazioni.setValue(CHIAVE_CARTELLA, scelte.cartella);
    impostazioni.setValue(CHIAVE_DA_TENERE, scelte.da_tenere);
}

std::filesystem::path cartella_backup(const ImpostazioniBackup& impostazioni) {
    if (impostazioni.cartella.isEmpty()) return cartella_backup_predefinita().toStdString();
    return impostazioni.cartella.toStdString();
}

QString cartella_backup_predefinita() {
    std::error_code ec;
    // The error code keeps absolute from throwing; on failure the path is empty, and the result is
    // just CARTELLA_BACKUP_PREDEFINITA, relative to the working directory.
    const std::filesystem::path database = std::filesystem::absolute(DATABASE_NAME, ec);
    return QString::fromStdString((database.parent_path() / CARTELLA_BACKUP_PREDEFINITA).string());
}

bool errore_backup_gia_mostrato() {
    return impostazioni_locali().value(CHIAVE_ERRORE_MOSTRATO, false).toBool();
}

void ricorda_errore_backup_mostrato(bool mostrato) {
    QSettings impostazioni = impostazioni_locali();
    if (mostrato)
        impostazioni.setValue(CHIAVE_ERRORE_MOSTRATO, true);
    else
        impostazioni.remove(CHIAVE_ERRORE_MOSTRATO);
}

} // namespace corvello
