// The one seam through which the program talks to the user outside its own windows: message
// boxes, yes/no questions, the file and folder dialogs and the desktop's file viewer. Tests put a
// double in its place that answers at once.
#pragma once

#include "dati/esito.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace corvello {

class Interazione {
public:
    virtual ~Interazione() = default;

    virtual void informa(QWidget* padre, const QString& titolo, const QString& testo) = 0;
    virtual void avvisa(QWidget* padre, const QString& titolo, const QString& testo) = 0;
    virtual void errore(QWidget* padre, const QString& titolo, const QString& testo) = 0;
    // true for yes.
    virtual bool chiedi(QWidget* padre, const QString& titolo, const QString& testo) = 0;
    // A question answered by one of `scelte` (the buttons' texts, in order): the index chosen.
    // The last one keeps things as they are: it is the default, and closing the box chooses it.
    virtual int scegli_tra(QWidget* padre, const QString& titolo, const QString& testo,
                           const QStringList& scelte) = 0;
    // The chosen file's path, or an empty text when the user cancels. `filtro` names the file
    // type, e.g. "Database SQLite (*.db)".
    virtual QString scegli_file(QWidget* padre, const QString& titolo, const QString& filtro) = 0;
    // Where to write a new file: the chosen path, or an empty text when the user cancels. The
    // dialog proposes `proposto` (a name, or a path) and asks before replacing a file.
    virtual QString scegli_file_da_salvare(QWidget* padre, const QString& titolo,
                                           const QString& proposto, const QString& filtro) = 0;
    // A folder, starting from `iniziale`; an empty text when the user cancels.
    virtual QString scegli_cartella(QWidget* padre, const QString& titolo,
                                    const QString& iniziale) = 0;
    // Opens the file with the desktop's default viewer, without waiting for the viewer: only a
    // viewer that cannot be started is a failure.
    virtual Esito apri_file(const QString& percorso) = 0;
};

// A write the store refused, in the box every refusal uses: "Errore", what did not happen, then
// the engine's reason (`spiega_rifiuto`).
inline void mostra_rifiuto(Interazione& interazione, QWidget* padre, const QString& cosa,
                           const std::string& motivo) {
    interazione.errore(padre, QStringLiteral("Errore"),
                       QString::fromStdString(spiega_rifiuto(cosa.toStdString(), motivo)));
}

// The real boxes and dialogs of the toolkit.
class InterazioneQt : public Interazione {
public:
    void informa(QWidget* padre, const QString& titolo, const QString& testo) override;
    void avvisa(QWidget* padre, const QString& titolo, const QString& testo) override;
    void errore(QWidget* padre, const QString& titolo, const QString& testo) override;
    bool chiedi(QWidget* padre, const QString& titolo, const QString& testo) override;
    int scegli_tra(QWidget* padre, const QString& titolo, const QString& testo,
                   const QStringList& scelte) override;
    QString scegli_file(QWidget* padre, const QString& titolo, const QString& filtro) override;
    QString scegli_file_da_salvare(QWidget* padre, const QString& titolo, const QString& proposto,
                                   const QString& filtro) override;
    QString scegli_cartella(QWidget* padre, const QString& titolo,
                            const QString& iniziale) override;
    Esito apri_file(const QString& percorso) override;
};

} // namespace corvello
