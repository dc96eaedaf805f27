#include "views/correzioni_fattura.h"

#include "Interazione.h"

#include <vector>

namespace corvello {

std::optional<int> offri_correzioni(Interazione& interazione, QWidget* padre, const QString& titolo,
                                    const QString& testo, DoveCorreggere dove,
                                    const LuoghiDaCorreggere& luoghi, const QStringList& resta) {
    // Pointers to the caller's callbacks, pushed in the same order as their buttons.
    std::vector<const std::function<void()>*> aperture;
    QStringList pulsanti;
    if (dove.azienda && luoghi.azienda) {
        pulsanti << QStringLiteral("Apri i dati dell'azienda");
        aperture.push_back(&luoghi.azienda);
    }
    if (dove.cliente && luoghi.cliente) {
        pulsanti << QStringLiteral("Apri la scheda del cliente");
        aperture.push_back(&luoghi.cliente);
    }
    // The place buttons come before the caller's buttons, so choices below the number of places
    // open one.
    const int scelta = interazione.scegli_tra(padre, titolo, testo, pulsanti + resta);
    if (scelta >= 0 && scelta < int(aperture.size())) {
        (*aperture[std::size_t(scelta)])();
        return std::nullopt;
    }
    // Shifts the index past the place buttons: with both places offered and a resta of two, choice
    // 3 gives 1.
    return scelta - int(aperture.size());
}

} // namespace corvello
