// Small helpers shared by the GUI tests: finding the open windows and typing into them.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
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

// Replaces the text of an entry or of an editable combo, as the user would by typing.
inline void scrivi(QWidget* campo, const QString& testo) {
    if (auto* scelta = qobject_cast<QComboBox*>(campo)) {
        scelta->setCurrentText(testo);
        return;
    }
    auto* riga = qobject_cast<QLineEdit*>(campo);
    riga->clear();
    // keyClicks handles ASCII only: the rest is sent one character at a time.
    for (QChar c : testo) {
        if (c.unicode() < 128)
            QTest::keyClick(riga, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, riga, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace corvello::test
