/*
 * Builds widget cards, and the scrolling column that holds them, to match the painted cards. A
 * card is `DelegatoScheda::ALTEZZA` tall less 3 px above and below, and the column spaces cards 6
 * px apart with 3 px margins, so they sit where painted cards would. Calls go in order:
 * `crea_elenco_schede`, then each `crea_scheda_fissa` with `elenco` as parent, added to `righe`,
 * with its `aggiungi_pulsante` calls, then `chiudi_elenco` last.
 */
#include "views/scheda_fissa.h"

#include "etichetta_troncata.h"
#include "tema.h"
#include "views/DelegatoScheda.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvello {

namespace {

// The painted cards stand 3 px apart from the list's edge above and below each.
constexpr int MARGINE_VERTICALE = 3;

} // namespace

SchedaFissa crea_scheda_fissa(QWidget* genitore, const QString& testo) {
    auto* scheda = new QFrame(genitore);
    scheda->setObjectName(QStringLiteral("schedaFissa"));
    scheda->setFixedHeight(DelegatoScheda::ALTEZZA - 2 * MARGINE_VERTICALE);
    auto* riga = new QHBoxLayout(scheda);
    riga->setContentsMargins(14, 0, 14, 0);
    riga->setSpacing(8);
    // A long name is cut with "…" and shows whole as the tooltip: the buttons keep their room.
    auto* etichetta = new EtichettaTroncata(testo, scheda);
    etichetta->setObjectName(QStringLiteral("testoScheda"));
    riga->addWidget(etichetta, 1);
    return {scheda, riga};
}

QPushButton* aggiungi_pulsante(const SchedaFissa& scheda, const QString& testo,
                               const char* colore) {
    auto* pulsante = new QPushButton(testo, scheda.scheda);
    pulsante->setObjectName(QStringLiteral("pulsanteScheda"));
    pulsante->setCursor(Qt::PointingHandCursor);
    // The colour is parsed from its text. Hovering shows it 15 % darker (`darker(115)`), and the
    // text colour is chosen by `testo_leggibile_su` for that background.
    const QColor sfondo = QColor::fromString(QLatin1String(colore));
    pulsante->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }"
                       "QPushButton:hover { background: %3; }")
            .arg(sfondo.name(), testo_leggibile_su(sfondo).name(), sfondo.darker(115).name()));
    pulsante->setFixedHeight(DelegatoScheda::ALTEZZA_PULSANTE);
    pulsante->setMinimumWidth(DelegatoScheda::larghezza_pulsante(testo, 80));
    scheda.riga->addWidget(pulsante);
    return pulsante;
}

ElencoSchede crea_elenco_schede(QWidget* genitore) {
    auto* scorrimento = new QScrollArea(genitore);
    scorrimento->setWidgetResizable(true);
    scorrimento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* elenco = new QWidget(scorrimento);
    elenco->setObjectName(QStringLiteral("elencoSchede"));
    auto* righe = new QVBoxLayout(elenco);
    righe->setContentsMargins(0, MARGINE_VERTICALE, 0, MARGINE_VERTICALE);
    righe->setSpacing(2 * MARGINE_VERTICALE);
    return {scorrimento, elenco, righe};
}

void chiudi_elenco(const ElencoSchede& elenco) {
    // The trailing stretch pushes the cards to the top. With `setWidgetResizable`, the column then
    // takes the scroll area's width.
    elenco.righe->addStretch(1);
    elenco.scorrimento->setWidget(elenco.elenco);
}

} // namespace corvello
