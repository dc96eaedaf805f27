// Small helpers shared by the GUI tests: finding the open windows and typing into them.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace corvello::test {

// The visible top-level window of type T opened last, or nullptr.
template <typename T> T* finestra_aperta() {
    T* trovata = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) trovata = t;
    return trovata;
}

// Runs the deletions that closed windows and emptied views have queued.
inline void smaltisci() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sends `testo` to the widget with the keyboard focus's events, a character at a time; a
// character outside the BMP goes as one event, its two halves together.
inline void manda_tasti(QWidget* w, const QString& testo) {
    // keyClicks handles ASCII only: the rest is sent one character at a time.
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        const qsizetype n = c.isHighSurrogate() && i + 1 < testo.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, testo.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// Replaces the text of an entry or of an editable combo, as the user would by typing.
inline void scrivi(QWidget* campo, const QString& testo) {
    if (auto* scelta = qobject_cast<QComboBox*>(campo)) {
        scelta->setCurrentText(testo);
        return;
    }
    auto* riga = qobject_cast<QLineEdit*>(campo);
    riga->clear();
    manda_tasti(riga, testo);
}

// Like scrivi, but an editable combo is typed into as well, and a text box is filled too.
inline void digita(QWidget* campo, const QString& testo) {
    if (auto* scelta = qobject_cast<QComboBox*>(campo)) {
        scelta->lineEdit()->clear();
        manda_tasti(scelta->lineEdit(), testo);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(campo)) {
        box->clear();
        manda_tasti(box, testo);
    } else {
        scrivi(campo, testo);
    }
}

// The quote editor's preview, as it reads for the given amounts.
inline QString testo_anteprima(const char* tariffa, const char* suggerito, const char* costo,
                               const char* prezzo, const char* utile) {
    return QStringLiteral("SUGGERIMENTO PREZZO (Tariffa € %1/km + Pedaggi): € %2\n\n--- ANALISI "
                          "ECONOMICA ---\nCosto Totale Azienda (Stimato): € %3\nPrezzo Inserito: "
                          "€ %4\nUTILE PREVISTO: € %5")
        .arg(tariffa, suggerito, costo, prezzo, utile);
}

} // namespace corvello::test
