// A stand-in for the message boxes and dialogs: it records every call and answers at once with
// what the test scripted, so that no test ever waits on a modal box or opens a viewer.
#pragma once

#include "Interazione.h"

#include <QString>
#include <deque>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace corvello::test {

struct Chiamata {
    // "informa", "avvisa", "errore", "chiedi", "scegli_tra", "scegli_file",
    // "scegli_file_da_salvare", "scegli_cartella", "apri_file"
    QString tipo;
    QString titolo;
    QString testo;
    // The buttons offered, for "scegli_tra".
    QStringList scelte = {};
};

class InterazioneFinta : public Interazione {
public:
    void informa(QWidget*, const QString& titolo, const QString& testo) override {
        chiamate.push_back({QStringLiteral("informa"), titolo, testo});
    }
    void avvisa(QWidget*, const QString& titolo, const QString& testo) override {
        chiamate.push_back({QStringLiteral("avvisa"), titolo, testo});
    }
    void errore(QWidget*, const QString& titolo, const QString& testo) override {
        chiamate.push_back({QStringLiteral("errore"), titolo, testo});
    }
    // Answers from `risposte`, no when none is left; `mentre_chiede` runs first, as what
    // happens while the user reads the question.
    bool chiedi(QWidget*, const QString& titolo, const QString& testo) override {
        chiamate.push_back({QStringLiteral("chiedi"), titolo, testo});
        if (mentre_chiede) std::exchange(mentre_chiede, {})();
        return prendi(risposte, false);
    }
    // Answers from `scelte`, the last choice (the one that keeps things) when none is left.
    int scegli_tra(QWidget*, const QString& titolo, const QString& testo,
                   const QStringList& possibili) override {
        chiamate.push_back({QStringLiteral("scegli_tra"), titolo, testo, possibili});
        if (mentre_chiede) std::exchange(mentre_chiede, {})();
        return prendi(scelte, static_cast<int>(possibili.size()) - 1);
    }
    QString scegli_file(QWidget*, const QString& titolo, const QString& filtro) override {
        chiamate.push_back({QStringLiteral("scegli_file"), titolo, filtro});
        return prendi(file_scelti, QString());
    }
    // The name proposed is recorded as the call's text.
    QString scegli_file_da_salvare(QWidget*, const QString& titolo, const QString& proposto,
                                   const QString&) override {
        chiamate.push_back({QStringLiteral("scegli_file_da_salvare"), titolo, proposto});
        return prendi(file_scelti, QString());
    }
    QString scegli_cartella(QWidget*, const QString& titolo, const QString& iniziale) override {
        chiamate.push_back({QStringLiteral("scegli_cartella"), titolo, iniziale});
        return prendi(file_scelti, QString());
    }
    Esito apri_file(const QString& percorso) override {
        chiamate.push_back({QStringLiteral("apri_file"), QString(), percorso});
        return esito_apertura;
    }

    std::vector<Chiamata> chiamate;
    std::deque<bool> risposte;
    std::deque<int> scelte;
    std::function<void()> mentre_chiede;
    std::deque<QString> file_scelti;
    Esito esito_apertura{true, {}};

private:
    template <typename T> static T prendi(std::deque<T>& coda, T se_vuota) {
        if (coda.empty()) return se_vuota;
        T primo = coda.front();
        coda.pop_front();
        return primo;
    }
};

// The warning after a print whose viewer could not be opened: it says where the PDF was saved
// and why it was not shown.
inline bool dice_pdf_salvato(const Chiamata& box, const QString& titolo,
                             const std::filesystem::path& pdf) {
    return box.tipo == QStringLiteral("avvisa") && box.titolo == titolo &&
           box.testo.contains(QStringLiteral("salvato")) &&
           box.testo.contains(QString::fromStdString(pdf.string())) &&
           box.testo.contains(QStringLiteral("nessun visualizzatore sul desktop"));
}

} // namespace corvello::test
