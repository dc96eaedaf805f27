#include "views/grafici.h"

#include "tema.h"
#include "testo/formato.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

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
    // Small enough that the dashboard, warnings included, fits a 720 px screen.
    vista->setMinimumSize(260, 180);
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
        serie->setPieSize(0.5);      // room beside it for the names in the narrowest chart
    }
    for (const FettaTorta& fetta : torta.fette) {
        QPieSlice* nome = nomi->append(fetta.percentuale_fuori
                                           ? fetta.etichetta + QLatin1Char(' ') + fetta.percentuale
                                           : fetta.etichetta,
                                       fetta.valore);
        nome->setColor(fetta.colore);
        nome->setBorderColor(Qt::white);
        nome->setLabelVisible(true);
        nome->setLabelPosition(QPieSlice::LabelOutside);
        nome->setLabelColor(QColor(COLOR_TEXT_DARK));
        QPieSlice* quota = quote->append(fetta.percentuale, fetta.valore);
        quota->setColor(Qt::transparent);
        quota->setPen(Qt::NoPen);
        quota->setLabelVisible(!fetta.percentuale_fuori);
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

// From below `minimo` to above `massimo` in about four equal steps of 1, 2 or 5 times a power
// of ten, never under one euro.
std::vector<double> tacche_asse(double minimo, double massimo) {
    const double grezzo = std::max(1.0, (massimo - minimo) / 4.0);
    const double potenza = std::pow(10.0, std::floor(std::log10(grezzo)));
    double passo = potenza * 10.0;
    for (double multiplo : {1.0, 2.0, 5.0})
        if (grezzo <= multiplo * potenza) {
            passo = multiplo * potenza;
            break;
        }
    std::vector<double> tacche;
    const double ultima = std::ceil(massimo / passo);
    for (double i = std::floor(minimo / passo); i <= ultima; ++i)
        tacche.push_back(i * passo);
    if (tacche.size() < 2) tacche.push_back(tacche.back() + passo);
    return tacche;
}

// "8.000.000 €": whole euros, points grouping the thousands.
QString euro_interi(double valore) {
    return QString::fromStdString(formatta_conteggio(std::llround(valore))) + QStringLiteral(" €");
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
    // A value axis can only print its numbers through a printf format: the labels are
    // categories ending at each tick, so that they read as the office writes amounts.
    auto* asse_y = new QCategoryAxis;
    asse_y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const std::vector<double> tacche = tacche_asse(minimo, massimo);
    asse_y->setStartValue(tacche.front());
    for (double tacca : tacche)
        asse_y->append(euro_interi(tacca), tacca);
    asse_y->setRange(tacche.front(), tacche.back());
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
        for (FettaTorta* fetta : {&prima, &seconda}) {
            fetta->percentuale = percentuale(fetta->valore, somma);
            fetta->percentuale_fuori = fetta->valore / somma < QUOTA_MINIMA_DENTRO;
        }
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
