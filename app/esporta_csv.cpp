/*
 * Exports a table through the interaction object: the proposed path joins the documents folder and
 * the suggested name, scrivi_csv writes the chosen file, and the outcome goes back to the user as
 * an error or a confirmation.
 */
#include "esporta_csv.h"

#include "Interazione.h"
#include "testo/formato.h"

#include <QDir>
#include <QStandardPaths>

namespace corvello {

namespace {

// Singular for exactly one row; any other count, zero included, takes the plural, with the count
// formatted by formatta_conteggio.
QString righe_esportate(std::size_t righe) {
    if (righe == 1) return QStringLiteral("Esportata 1 riga");
    return QStringLiteral("Esportate %1 righe")
        .arg(QString::fromStdString(formatta_conteggio(static_cast<std::int64_t>(righe))));
}

} // namespace

void esporta_csv(Interazione& interazione, QWidget* padre, const QString& nome_proposto,
                 const TabellaCsv& tabella) {
    const QString proposto =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(nome_proposto);
    const QString file = interazione.scegli_file_da_salvare(
        padre, QStringLiteral("Esporta CSV"), proposto, QStringLiteral("File CSV (*.csv)"));
    if (file.isEmpty()) return;
    const Esito esito = scrivi_csv(file.toStdString(), tabella);
    if (!esito.ok) {
        interazione.errore(padre, QStringLiteral("Errore"), QString::fromStdString(esito.testo));
        return;
    }
    interazione.informa(
        padre, QStringLiteral("Esporta CSV"),
        QStringLiteral("%1 in:\n%2")
            .arg(righe_esportate(tabella.righe.size()), QDir::toNativeSeparators(file)));
}

} // namespace corvello
