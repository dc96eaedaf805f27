// The two charts of the dashboard: what they show, decided apart from drawing, and the drawing.
#pragma once

#include "calcolo/bilancio.h"

#include <QColor>
#include <QString>
#include <vector>

class QWidget;

namespace corvello {

struct FettaTorta {
    QString etichetta; // outside the wedge
    double valore = 0.0;
    QColor colore;
    QString percentuale; // "62.5%", inside the wedge
    // A wedge too thin to hold its share: the share follows the name outside ("Utile 5.7%").
    bool percentuale_fuori = false;
};

struct DatiTorta {
    QString titolo;
    // Empty when there is nothing to draw: the area then shows "Nessun Dato".
    std::vector<FettaTorta> fette;
};

struct BarraConfronto {
    QString etichetta;
    double valore = 0.0;
    QColor colore;
};

struct DatiGrafici {
    DatiTorta torta;
    QString titolo_barre;
    std::vector<BarraConfronto> barre;
};

inline constexpr const char* NESSUN_DATO = "Nessun Dato";

// With a profit the pie splits the revenues into costs and profit; otherwise it sets costs
// against revenues. A zero sum, or a negative size (negative amounts entered by hand), gives
// no wedges: a pie cannot show a negative share. A wedge under QUOTA_MINIMA_DENTRO of the pie
// shows its share outside: inside a thinner one of the narrowest chart it loses its first digits.
inline constexpr double QUOTA_MINIMA_DENTRO = 0.25;
DatiGrafici dati_grafici(const BalanceTotals& totali, const QString& modo);

// "%1.1f%%" of `parte` over `totale`.
QString percentuale(double parte, double totale);

// The pie and the bars side by side, drawn anew.
QWidget* crea_grafici(const DatiGrafici& dati, QWidget* genitore);

} // namespace corvello
