// Small helpers shared by the GUI tests: finding the open windows and typing into them.
#pragma once

#include "calcolo/utils.h"
#include "dati/numeri_preventivi.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <cstdlib>

namespace corvello::test {

// The yearly number of the `n`th quote written today, "2026/0001", and as file names have it.
inline std::string numero_di_oggi(int n) {
    return formatta_numero_preventivo(anno_corrente(), n);
}
inline std::string numero_per_file(int n) {
    return corvello::numero_per_file(numero_di_oggi(n));
}

// The tests' fixed "now": 16 December 2026, 10:00 in Italy.
inline IstanteLocale oggi_fisso() {
    using namespace std::chrono;
    return IstanteLocale(sys_days(year(2026) / 12 / 16) + hours(10));
}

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

// What a widget draws: its background (the commonest pixel) and its ink. Where the widget
// paints no background of its own, the ink is its most opaque pixel, whose colour is exact
// whatever the anti-aliasing; over a background it is the pixel furthest from it, since
// anti-aliased edges are blends of the two.
struct Disegno {
    QRgb sfondo = 0;
    QRgb inchiostro = 0;
};

inline Disegno disegno(QWidget* w) {
    w->ensurePolished();
    if (w->layout()) w->layout()->activate();
    const QImage immagine = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> quanti;
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            ++quanti[immagine.pixel(x, y)];
    Disegno d;
    int piu_frequente = -1;
    for (auto it = quanti.cbegin(); it != quanti.cend(); ++it)
        if (it.value() > piu_frequente) {
            piu_frequente = it.value();
            d.sfondo = d.inchiostro = it.key();
        }
    const bool trasparente = qAlpha(d.sfondo) == 0;
    auto distanza = [&d, trasparente](QRgb c) {
        if (trasparente) return qAlpha(c);
        const int r = qRed(c) - qRed(d.sfondo), g = qGreen(c) - qGreen(d.sfondo),
                  b = qBlue(c) - qBlue(d.sfondo);
        return r * r + g * g + b * b;
    };
    for (auto it = quanti.cbegin(); it != quanti.cend(); ++it)
        if (distanza(it.key()) > distanza(d.inchiostro)) d.inchiostro = it.key();
    return d;
}

// The colour a widget's text is drawn in, as "#RRGGBB"; empty when only background is drawn.
inline QString colore_del_testo(QWidget* w) {
    const Disegno d = disegno(w);
    return d.inchiostro == d.sfondo
               ? QString()
               : QColor(qRgb(qRed(d.inchiostro), qGreen(d.inchiostro), qBlue(d.inchiostro)))
                     .name()
                     .toUpper();
}

// Whether a widget's text is drawn in `colore`: its ink is that colour or, where thin strokes
// never cover a whole pixel, a blend of it with the background at most a quarter towards it.
inline bool disegnato_in(QWidget* w, const QColor& colore) {
    const Disegno d = disegno(w);
    if (d.inchiostro == d.sfondo) return false;
    if (qAlpha(d.sfondo) == 0) return QColor(d.inchiostro).rgb() == colore.rgb();
    const int fondo[] = {qRed(d.sfondo), qGreen(d.sfondo), qBlue(d.sfondo)};
    const int pieno[] = {colore.red(), colore.green(), colore.blue()};
    const int visto[] = {qRed(d.inchiostro), qGreen(d.inchiostro), qBlue(d.inchiostro)};
    // The share of ink in the blend, from the channel where ink and background differ most.
    int asse = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(pieno[c] - fondo[c]) > std::abs(pieno[asse] - fondo[asse])) asse = c;
    if (pieno[asse] == fondo[asse]) return false;
    const double quota = double(visto[asse] - fondo[asse]) / double(pieno[asse] - fondo[asse]);
    if (quota < 0.75 || quota > 1.02) return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(fondo[c] + quota * (pieno[c] - fondo[c]) - visto[c]) > 4) return false;
    return true;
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
