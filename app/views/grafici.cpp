#include "views/grafici.h"

#include "tema.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <charconv>

namespace corvello {

namespace {

constexpr const char* ROSSO_COSTI = "#e74c3c";
constexpr const char* VERDE_UTILE = "#2ecc71";
constexpr const char* GIALLO_RICAVI = "#f1c40f";
constexpr const char* BLU_RICAVI = "#3498db";

QChart* grafico(const QString& titolo) {
    auto* chart = new QChart;
    chart->setTitle(titolo);
    QFont carattere = chart->titleFont();
    carattere.setPixelSize(15);
    carattere.setBold(true);
    chart->setTitleFont(carattere);
    chart->setTitleBrush(QColor(COLOR_TEXT_DARK));
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QChartView* vista_grafico(QChart* chart, QWidget* genitore) {
    auto* vista = new QChartView(chart, genitore);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setMinimumSize(300, 260);
    return vista;
}

QChartView* crea_torta(const DatiTorta& torta, QWidget* genitore) {
    QChart* chart = grafico(torta.titolo);
    auto* vista = vista_grafico(chart, genitore);
    if (torta.fette.empty()) {
        // No series, so no axes: the text alone, in the middle of the area.
        auto* centro = new QVBoxLayout(vista);
        auto* vuoto = new QLabel(QString::fromUtf8(NESSUN_DATO), vista);
        vuoto->setObjectName(QStringLiteral("nessunDato"));
        vuoto->setAlignment(Qt::AlignCenter);
        centro->addWidget(vuoto);
        return vista;
    }
    // One slice carries one label: the names go on a coloured series outside, the shares on
    // a transparent copy inside.
    auto* nomi = new QPieSeries;
    auto* quote = new QPieSeries;
    for (QPieSeries* serie : {nomi, quote}) {
        serie->setPieStartAngle(0);  // Qt counts clockwise from the top
        serie->setPieEndAngle(-360); // counter-clockwise, as the wedges follow each other
        serie->setPieSize(0.62);
    }
    for (const FettaTorta& fetta : torta.fette) {
        QPieSlice* nome = nomi->append(fetta.etichetta, fetta.valore);
        nome->setColor(fetta.colore);
        nome->setBorderColor(Qt::white);
        nome->setLabelVisible(true);
        nome->setLabelPosition(QPieSlice::LabelOutside);
        nome->setLabelColor(QColor(COLOR_TEXT_DARK));
        QPieSlice* quota = quote->append(fetta.percentuale, fetta.valore);
        quota->setColor(Qt::transparent);
        quota->setPen(Qt::NoPen);
        quota->setLabelVisible(true);
        quota->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        quota->setLabelColor(Qt::white);
        QFont grassetto = quota->labelFont();
        grassetto.setBold(true);
        quota->setLabelFont(grassetto);
    }
    chart->addSeries(nomi);
    chart->addSeries(quote);
    return vista;
}

QChartView* crea_barre(const DatiGrafici& dati, QWidget* genitore) {
    QChart* chart = grafico(dati.titolo_barre);
    // Each bar is its own set with a value only in its category, so each keeps its colour.
    auto* serie = new QStackedBarSeries;
    QStringList categorie;
    double massimo = 0.0;
    double minimo = 0.0;
    for (std::size_t i = 0; i < dati.barre.size(); ++i) {
        const BarraConfronto& barra = dati.barre[i];
        categorie << barra.etichetta;
        auto* insieme = new QBarSet(barra.etichetta);
        for (std::size_t j = 0; j < dati.barre.size(); ++j)
            *insieme << (i == j ? barra.valore : 0.0);
        insieme->setColor(barra.colore);
        insieme->setBorderColor(barra.colore);
        serie->append(insieme);
        massimo = std::max(massimo, barra.valore);
        minimo = std::min(minimo, barra.valore);
    }
    serie->setBarWidth(0.6);
    chart->addSeries(serie);
    auto* asse_x = new QBarCategoryAxis;
    asse_x->append(categorie);
    auto* asse_y = new QValueAxis;
    asse_y->setRange(minimo, massimo > minimo ? massimo : minimo + 1.0);
    asse_y->applyNiceNumbers();
    asse_y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(asse_x, Qt::AlignBottom);
    chart->addAxis(asse_y, Qt::AlignLeft);
    serie->attachAxis(asse_x);
    serie->attachAxis(asse_y);
    return vista_grafico(chart, genitore);
}

} // namespace

QString percentuale(double parte, double totale) {
    char testo[64];
    const auto [fine, ec] = std::to_chars(testo, testo + sizeof testo, parte / totale * 100.0,
                                          std::chars_format::fixed, 1);
    if (ec != std::errc()) return QStringLiteral("%");
    return QString::fromLatin1(testo, fine - testo) + QLatin1Char('%');
}

DatiGrafici dati_grafici(const BalanceTotals& totali, const QString& modo) {
    DatiGrafici dati;
    const double utile = std::max(0.0, totali.risultato);
    FettaTorta prima{QStringLiteral("Costi"), totali.costi, QColor(ROSSO_COSTI), {}};
    FettaTorta seconda =
        utile > 0 ? FettaTorta{QStringLiteral("Utile"), utile, QColor(VERDE_UTILE), {}}
                  : FettaTorta{QStringLiteral("Ricavi"), totali.ricavi, QColor(GIALLO_RICAVI), {}};
    const double somma = prima.valore + seconda.valore;
    dati.torta.titolo = QStringLiteral("Performance %1").arg(modo);
    if (somma > 0 && prima.valore >= 0 && seconda.valore >= 0) {
        prima.percentuale = percentuale(prima.valore, somma);
        seconda.percentuale = percentuale(seconda.valore, somma);
        dati.torta.fette = {prima, seconda};
    }
    dati.titolo_barre = QStringLiteral("Confronto %1").arg(modo);
    dati.barre = {{QStringLiteral("Ricavi"), totali.ricavi, QColor(BLU_RICAVI)},
                  {QStringLiteral("Costi"), totali.costi, QColor(ROSSO_COSTI)}};
    return dati;
}

QWidget* crea_grafici(const DatiGrafici& dati, QWidget* genitore) {
    auto* figura = new QWidget(genitore);
    figura->setObjectName(QStringLiteral("figuraGrafici"));
    auto* riga = new QHBoxLayout(figura);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->addWidget(crea_torta(dati.torta, figura), 1);
    riga->addWidget(crea_barre(dati, figura), 1);
    return figura;
}

} // namespace corvello
