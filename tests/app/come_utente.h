// Driving the windows as their user does: buttons and labels found by the text they show,
// entries by the label beside them, choices picked from the drop-down list with the mouse,
// painted card lists read as they are shown. A widget that cannot be found ends the test run
// with its text named.
#pragma once

#include "App.h"
#include "aiuti.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace corvello::test {

// Lets the window settle: a widget added to a layout shows once the queued events have run,
// and what it replaced is deleted.
inline void assesta() {
    QCoreApplication::processEvents();
    smaltisci();
}

inline void clicca(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    assesta();
}

// The visible button showing `testo` ("&&" in a button's text shows as "&").
inline QPushButton* pulsante(QWidget* dove, const QString& testo) {
    for (auto* b : dove->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == testo)
            return b;
    qFatal("nessun pulsante \"%s\"", qPrintable(testo));
}

// The visible label showing `testo`, or nullptr.
inline QLabel* mostrata(QWidget* dove, const QString& testo) {
    for (auto* l : dove->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == testo) return l;
    return nullptr;
}

inline QLabel* etichetta(QWidget* dove, const QString& testo) {
    if (QLabel* l = mostrata(dove, testo)) return l;
    qFatal("nessuna etichetta \"%s\"", qPrintable(testo));
}

// The input beside a label: the widget in the next column of the label's grid row.
inline QWidget* campo(QWidget* dove, const QString& testo_etichetta) {
    QLabel* l = etichetta(dove, testo_etichetta);
    for (auto* griglia : dove->findChildren<QGridLayout*>()) {
        const int i = griglia->indexOf(l);
        if (i < 0) continue;
        int riga = 0, colonna = 0, righe = 0, colonne = 0;
        griglia->getItemPosition(i, &riga, &colonna, &righe, &colonne);
        if (QLayoutItem* voce = griglia->itemAtPosition(riga, colonna + colonne))
            return voce->widget();
    }
    qFatal("nessun campo accanto a \"%s\"", qPrintable(testo_etichetta));
}

// Picks `voce` from the drop-down list of a selection box, with the mouse.
inline void scegli(QComboBox* box, const QString& voce) {
    const int i = box->findText(voce);
    if (i < 0) qFatal("\"%s\" non è tra le scelte", qPrintable(voce));
    if (!box->view()->isVisible()) box->showPopup();
    // A release soon after the list opened counts as the end of the click that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QAbstractItemView* elenco = box->view();
    const QRect r = elenco->visualRect(box->model()->index(i, box->modelColumn()));
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, r.center());
    assesta();
}

// Fills the input beside a label: typed into an entry or a text box, picked from a list.
inline void compila(QWidget* dove, const QString& testo_etichetta, const QString& testo) {
    QWidget* w = campo(dove, testo_etichetta);
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        scegli(box, testo);
        return;
    }
    if (auto* riga = qobject_cast<QLineEdit*>(w)) {
        scrivi(riga, testo);
        return;
    }
    auto* testo_lungo = qobject_cast<QPlainTextEdit*>(w);
    testo_lungo->clear();
    // keyClick handles ASCII only: the rest is sent one character at a time.
    for (QChar c : testo) {
        if (c.unicode() < 128)
            QTest::keyClick(testo_lungo, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, testo_lungo, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
}

// Presses a sidebar entry; the view then shown (the one before, when the user chose to stay).
inline QWidget* vai(App& app, const QString& voce) {
    for (const auto& [testo, bottone] : app.btns())
        if (testo == voce) {
            clicca(bottone);
            return app.vista();
        }
    qFatal("nessuna voce \"%s\" nella barra laterale", qPrintable(voce));
}

// Clicks a painted button of card `riga`, where the card's delegate `dove` says it stands.
template <typename Delegato, typename Dove>
void clicca_scheda(QWidget* vista, int riga, Dove dove) {
    auto* l = vista->findChild<QListView*>(QStringLiteral("listaSchede"));
    const auto* delegato = qobject_cast<Delegato*>(l->itemDelegate());
    const QRect voce = l->visualRect(l->model()->index(riga, 0));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, dove(*delegato, voce).center());
    assesta();
}

// The list of painted cards of a register or of the archive, and the cards' texts.
inline QListView* lista(QWidget* vista) {
    return vista->findChild<QListView*>(QStringLiteral("listaSchede"));
}

inline QStringList schede(QWidget* vista) {
    QStringList testi;
    const QAbstractItemModel* m = lista(vista)->model();
    for (int i = 0; i < m->rowCount(); ++i)
        testi << m->data(m->index(i, 0)).toString();
    return testi;
}

} // namespace corvello::test
