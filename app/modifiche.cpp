/*
 * Decides whether a window with unsaved work may close, and keeps the texts a form's inputs showed
 * so a later change can be told from a mere visit. `ricorda` takes the snapshot after filling,
 * `ricorda_campo` refreshes one input after it is saved, and `cambiati` compares the live texts
 * against it.
 */
#include "modifiche.h"

#include "Interazione.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

namespace corvello {

bool puo_uscire(QWidget* finestra, Interazione& interazione) {
    // ConModifiche is not a QObject, so a plain dynamic_cast is needed. A widget that does not
    // implement it, or a null one, counts as having no changes.
    const auto* modifiche = dynamic_cast<const ConModifiche*>(finestra);
    if (!modifiche || !modifiche->ha_modifiche()) return true;
    return interazione.chiedi(
        finestra, QStringLiteral("Modifiche non salvate"),
        QStringLiteral("Ci sono modifiche non salvate. Uscire senza salvare?"));
}

QString testo_campo(const QWidget* campo) {
    // An input of any other kind reads as empty, so it never counts as changed.
    if (const auto* riga = qobject_cast<const QLineEdit*>(campo)) return riga->text();
    if (const auto* scelta = qobject_cast<const QComboBox*>(campo)) return scelta->currentText();
    if (const auto* testo = qobject_cast<const QPlainTextEdit*>(campo)) return testo->toPlainText();
    if (const auto* numero = qobject_cast<const QAbstractSpinBox*>(campo)) return numero->text();
    return {};
}

void TestiIniziali::ricorda(const std::vector<QWidget*>& campi) {
    testi_.clear();
    for (QWidget* campo : campi)
        testi_.emplace_back(campo, testo_campo(campo));
}

void TestiIniziali::ricorda_campo(QWidget* campo) {
    // The entry is updated in place, so an input is never listed twice.
    for (auto& [w, testo] : testi_)
        if (w == campo) {
            testo = testo_campo(campo);
            return;
        }
    testi_.emplace_back(campo, testo_campo(campo));
}

bool TestiIniziali::cambiati() const {
    return std::any_of(testi_.begin(), testi_.end(), [](const auto& coppia) {
        // A destroyed input leaves a null QPointer, which is skipped rather than counted as a
        // change.
        return coppia.first && testo_campo(coppia.first) != coppia.second;
    });
}

QString TestiIniziali::iniziale(const QWidget* campo) const {
    for (const auto& [w, testo] : testi_)
        if (w == campo) return testo;
    return {};
}

} // namespace corvello
