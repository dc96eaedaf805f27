// What the electronic invoice lacks, shown in one box with a button to each place it is fixed:
// before a draft is made from a quote, at its save and at "Emetti".
#pragma once

#include "fiscale/controlli_fattura.h"

#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace corvello {

class Interazione;

// The places that can be opened; an empty one is not offered.
struct LuoghiDaCorreggere {
    std::function<void()> azienda;
    std::function<void()> cliente;
};

// Shows `testo` with "Apri i dati dell'azienda" and "Apri la scheda del cliente" where `dove`
// names them, then the buttons of `resta` (the last is the default). Opens the place chosen and
// gives nothing; otherwise the index in `resta` of the button chosen.
std::optional<int> offri_correzioni(Interazione& interazione, QWidget* padre, const QString& titolo,
                                    const QString& testo, DoveCorreggere dove,
                                    const LuoghiDaCorreggere& luoghi, const QStringList& resta);

} // namespace corvello
