#include "Interazione.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace corvello {

namespace {

// Texts carry stored names: shown as written, never as markup.
void mostra(QMessageBox::Icon icona, QWidget* padre, const QString& titolo, const QString& testo) {
    QMessageBox scatola(icona, titolo, testo, QMessageBox::Ok, padre);
    scatola.setTextFormat(Qt::PlainText);
    scatola.exec();
}

} // namespace

void InterazioneQt::informa(QWidget* padre, const QString& titolo, const QString& testo) {
    mostra(QMessageBox::Information, padre, titolo, testo);
}

void InterazioneQt::avvisa(QWidget* padre, const QString& titolo, const QString& testo) {
    mostra(QMessageBox::Warning, padre, titolo, testo);
}

void InterazioneQt::errore(QWidget* padre, const QString& titolo, const QString& testo) {
    mostra(QMessageBox::Critical, padre, titolo, testo);
}

bool InterazioneQt::chiedi(QWidget* padre, const QString& titolo, const QString& testo) {
    QMessageBox domanda(QMessageBox::Question, titolo, testo, QMessageBox::Yes | QMessageBox::No,
                        padre);
    domanda.setTextFormat(Qt::PlainText);
    domanda.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
    domanda.button(QMessageBox::No)->setText(QStringLiteral("No"));
    // Every question guards data: a stray Enter keeps things as they are.
    domanda.setDefaultButton(QMessageBox::No);
    return domanda.exec() == QMessageBox::Yes;
}

int InterazioneQt::scegli_tra(QWidget* padre, const QString& titolo, const QString& testo,
                              const QStringList& scelte) {
    QMessageBox domanda(QMessageBox::Question, titolo, testo, QMessageBox::NoButton, padre);
    domanda.setTextFormat(Qt::PlainText);
    std::vector<QAbstractButton*> pulsanti;
    for (qsizetype i = 0; i < scelte.size(); ++i)
        pulsanti.push_back(domanda.addButton(
            scelte[i], i + 1 == scelte.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    // As every question guarding data: a stray Enter, or Esc, keeps things as they are.
    domanda.setDefaultButton(static_cast<QPushButton*>(pulsanti.back()));
    domanda.setEscapeButton(pulsanti.back());
    domanda.exec();
    const auto scelto = std::find(pulsanti.begin(), pulsanti.end(), domanda.clickedButton());
    return scelto == pulsanti.end() ? static_cast<int>(scelte.size()) - 1
                                    : static_cast<int>(scelto - pulsanti.begin());
}

QString InterazioneQt::scegli_file(QWidget* padre, const QString& titolo, const QString& filtro) {
    return QFileDialog::getOpenFileName(padre, titolo, QString(), filtro);
}

QString InterazioneQt::scegli_file_da_salvare(QWidget* padre, const QString& titolo,
                                              const QString& proposto, const QString& filtro) {
    return QFileDialog::getSaveFileName(padre, titolo, proposto, filtro);
}

QString InterazioneQt::scegli_cartella(QWidget* padre, const QString& titolo,
                                       const QString& iniziale) {
    return QFileDialog::getExistingDirectory(padre, titolo, iniziale);
}

Esito InterazioneQt::apri_file(const QString& percorso) {
    const QString assoluto = QFileInfo(percorso).absoluteFilePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(assoluto))) return {true, {}};
    // Where the desktop offers no opener, the system command "open" takes the file; it is
    // started directly, without a shell, so the file name is never interpreted, and detached:
    // a viewer that stays open never holds the window, and its exit status is not awaited.
    if (QProcess::startDetached(QStringLiteral("open"), {assoluto})) return {true, {}};
    return {false, QStringLiteral("Impossibile aprire il file %1: il comando \"open\" non è "
                                  "disponibile.")
                       .arg(assoluto)
                       .toStdString()};
}

} // namespace corvello
