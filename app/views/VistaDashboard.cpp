/*
 * Builds the dashboard: a header row with a refresh button and a monthly/annual switch, three
 * total cards, a print button and a chart panel, with a warnings box put above the header whenever
 * there are deadlines. The constructor lays out the fixed parts once, then mostra_registri fills
 * everything from one Registri reading; aggiorna reads the registers again and repeats that.
 * mostra_registri keeps the yearly balance in annuale_, and aggiorna_vista_bilancio derives the
 * cards, the print data and the charts from it for the chosen mode. stampa_bilancio therefore
 * prints the figures of the last render, not a new calculation.
 */
#include "views/VistaDashboard.h"

#include "Interazione.h"
#include "calcolo/utils.h"
#include "contenitori.h"
#include "dati/database.h"
#include "documenti/pdf_generator.h"
#include "parole.h"
#include "stampa_preventivo.h"
#include "tema.h"
#include "testo/formato.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>
#include <string>

namespace corvello {

namespace {

// A warning longer than the list is cut with "…" rather than scrolled sideways, and shows its
// whole text as a tooltip; one that fits shows none.
class DelegatoAvvisi : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // No width of its own: each row takes the list's.
    QSize sizeHint(const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override {
        // Width 0 means a row never asks for horizontal room, so the view cuts long text at its
        // own width; only the height comes from the base hint.
        return {0, QStyledItemDelegate::sizeHint(opzione, indice).height()};
    }

    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                   const QStyleOptionViewItem& opzione, const QModelIndex& indice) override {
        // The base sizeHint, not the overridden one, gives the text's natural width. Only a row
        // whose text is wider than its rect gets a tooltip; any other event, or a row that fits,
        // goes to the default handling.
        if (evento->type() != QEvent::ToolTip ||
            QStyledItemDelegate::sizeHint(opzione, indice).width() <= opzione.rect.width())
            return QStyledItemDelegate::helpEvent(evento, vista, opzione, indice);
        // Passing the row's rect makes the tooltip close once the mouse leaves that row.
        QToolTip::showText(evento->globalPos(), indice.data().toString(), vista->viewport(),
                           opzione.rect);
        return true;
    }
};

} // namespace

VistaDashboard::VistaDashboard(Interazione& interazione, Azioni azioni, const Registri& registri,
                               QWidget* genitore)
    : QWidget(genitore), interazione_(interazione), azioni_(std::move(azioni)) {
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(0);

    // Kept so that crea_avvisi can later insert the warnings box at index 0 of this layout, above
    // the header, and find it again by index.
    colonna_ = colonna;
    crea_intestazione(colonna);

    auto* carte = new QWidget(this);
    // The grid is set on carte before the cards are made: _crea_card_placeholder reads it back
    // through genitore->layout().
    auto* griglia = new QGridLayout(carte);
    griglia->setContentsMargins(0, 10, 0, 10);
    griglia->setSpacing(20);
    costi_ = _crea_card_placeholder(carte, QStringLiteral("Totale Costi"), COLOR_DANGER, 0);
    ricavi_ = _crea_card_placeholder(carte, QStringLiteral("Totale Ricavi"), COLOR_ACCENT, 1);
    risultato_ = _crea_card_placeholder(carte, QStringLiteral("Utile / Perdita"), COLOR_SUCCESS, 2);
    colonna->addWidget(carte);

    stampa_ = new QPushButton(QStringLiteral("Stampa Bilancio PDF"), this);
    stampa_->setObjectName(QStringLiteral("primario"));
    stampa_->setCursor(Qt::PointingHandCursor);
    connect(stampa_, &QPushButton::clicked, this, &VistaDashboard::stampa_bilancio);
    colonna->addSpacing(5);
    colonna->addWidget(stampa_);
    colonna->addSpacing(5);

    pannello_ = new QFrame(this);
    pannello_->setObjectName(QStringLiteral("pannelloGrafici"));
    auto* dentro = new QVBoxLayout(pannello_);
    dentro->setContentsMargins(10, 10, 10, 10);
    // Stretch 1: the chart panel takes whatever height the other rows leave.
    colonna->addWidget(pannello_, 1);

    // The first render uses the registers passed in, without reading them again, and view_mode_
    // starts as Mensile, so the view opens monthly.
    mostra_registri(registri);
    // Wherever the keyboard is in the window, while the dashboard is on screen.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            &VistaDashboard::aggiorna);
}

void VistaDashboard::aggiorna() {
    mostra_registri(leggi_registri());
}

void VistaDashboard::mostra_registri(const Registri& registri) {
    // One read of the registers serves the warnings and the balance. Routes left out of the
    // balance come first: the totals below are wrong without them.
    std::vector<std::string> avvisi;
    // Pushed first, so the routes warning is the top row of the list.
    if (auto giri = giri_non_conteggiati(registri)) avvisi.push_back(std::move(*giri));
    for (std::string& scadenza :
         controlla_scadenze(registri.veicoli, registri.dipendenti, azioni_.adesso()))
        avvisi.push_back(std::move(scadenza));
    crea_avvisi(avvisi);
    // Kept so that switching between month and year renders again without reading the registers.
    annuale_ = calcola_bilancio_annuale(registri);
    // view_mode_ is passed, so a refresh keeps the mode on screen.
    aggiorna_vista_bilancio(view_mode_);
}

void VistaDashboard::crea_avvisi(const std::vector<std::string>& avvisi) {
    // The box of the previous reading and the space below it go; the header is first again.
    if (avvisi_) {
        // The spacing inserted right after the box by the previous call is taken out of the layout
        // and its item deleted; togli deals with the box itself.
        delete colonna_->takeAt(colonna_->indexOf(avvisi_) + 1);
        togli(avvisi_);
        avvisi_ = nullptr;
        elenco_avvisi_ = nullptr;
    }
    // With no warning the box is not built and avvisi_ and elenco_avvisi_ stay nullptr.
    if (avvisi.empty()) return;
    auto* riquadro = new QFrame(this);
    riquadro->setObjectName(QStringLiteral("riquadroAvvisi"));
    auto* dentro = new QVBoxLayout(riquadro);
    dentro->setContentsMargins(0, 5, 0, 5);
    dentro->setSpacing(5);
    auto* titolo = new QLabel(QStringLiteral("⚠️ SCADENZE IMMINENTI"), riquadro);
    titolo->setObjectName(QStringLiteral("titoloAvvisi"));
    titolo->setAlignment(Qt::AlignCenter);
    dentro->addWidget(titolo);

    // A list view lays out and draws only the rows on screen: with a label per warning, every
    // warning's text was measured before the first frame, and a fleet with many deadlines paid
    // for each of them at start-up.
    QStringList righe;
    for (const std::string& avviso : avvisi)
        righe << QString::fromStdString(avviso);
    auto* elenco = new QListView(riquadro);
    elenco->setObjectName(QStringLiteral("elencoAvvisi"));
    elenco->setModel(new QStringListModel(righe, elenco));
    elenco->setItemDelegate(new DelegatoAvvisi(elenco));
    // A fixed height of 100 px: more rows than fit scroll vertically, pixel by pixel.
    elenco->setFixedHeight(100);
    // Uniform sizes let the view measure one row and use its height for every row.
    elenco->setUniformItemSizes(true);
    elenco->setSelectionMode(QAbstractItemView::NoSelection);
    elenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    elenco->setFocusPolicy(Qt::NoFocus);
    elenco->setFrameShape(QFrame::NoFrame);
    elenco->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    elenco->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dentro->addWidget(elenco);
    elenco_avvisi_ = elenco;

    // Box at index 0 and spacing at index 1: the pair the next call removes through
    // indexOf(avvisi_) and the index after it.
    colonna_->insertWidget(0, riquadro);
    colonna_->insertSpacing(1, 20);
    avvisi_ = riquadro;
}

void VistaDashboard::crea_intestazione(QVBoxLayout* colonna) {
    auto* riga = new QHBoxLayout;
    riga->setContentsMargins(0, 5, 0, 5);
    auto* titolo = new QLabel(QStringLiteral("Bilancio & Statistiche"), this);
    titolo->setObjectName(QStringLiteral("titoloVista"));
    // A label with padding would indent its text by half an "x": the title starts on the edge
    // of the warnings, cards and charts.
    titolo->setIndent(0);
    riga->addWidget(titolo);
    riga->addStretch(1);

    auto* gruppo = new QButtonGroup(this);
    auto* segmenti = new QHBoxLayout;
    segmenti->setSpacing(0);
    // Looping over the addresses of the two member pointers lets one body create both segments;
    // comparing the address picks each one's text and object name.
    for (QPushButton** segmento : {&mensile_, &annuale_btn_}) {
        const QString modo = segmento == &mensile_ ? parola(MENSILE) : parola(ANNUALE);
        *segmento = new QPushButton(modo, this);
        (*segmento)->setObjectName(segmento == &mensile_ ? QStringLiteral("segmentoSinistro")
                                                         : QStringLiteral("segmentoDestro"));
        (*segmento)->setCheckable(true);
        (*segmento)->setCursor(Qt::PointingHandCursor);
        // A QButtonGroup is exclusive by default, so checking one segment unchecks the other.
        gruppo->addButton(*segmento);
        segmenti->addWidget(*segmento);
        connect(*segmento, &QPushButton::clicked, this, [this, modo] {
            // A click on the segment already on screen renders nothing; modo is captured by value
            // for each segment.
            if (modo != view_mode_) aggiorna_vista_bilancio(modo);
        });
    }
    // Matches the default view_mode_, Mensile.
    mensile_->setChecked(true);
    aggiorna_ = pulsante(QStringLiteral("Aggiorna"), "aggiorna", this);
    aggiorna_->setToolTip(QStringLiteral("Rileggi scadenze e bilancio dall'archivio (F5)"));
    // The keyboard has F5: Tab keeps going from the title's row to the switch.
    aggiorna_->setFocusPolicy(Qt::NoFocus);
    connect(aggiorna_, &QPushButton::clicked, this, &VistaDashboard::aggiorna);
    riga->addWidget(aggiorna_);
    riga->addSpacing(20);
    riga->addLayout(segmenti);
    colonna->addLayout(riga);
}

QLabel* VistaDashboard::_crea_card_placeholder(QWidget* genitore, const QString& titolo,
                                               const char* colore, int colonna) {
    auto* carta = new QFrame(genitore);
    carta->setObjectName(QStringLiteral("cartaTotale"));
    auto* dentro = new QVBoxLayout(carta);
    dentro->setContentsMargins(10, 15, 10, 15);
    dentro->setSpacing(5);
    auto* intestazione = new QLabel(titolo, carta);
    intestazione->setObjectName(QStringLiteral("titoloCarta"));
    intestazione->setAlignment(Qt::AlignCenter);
    auto* valore = new QLabel(QStringLiteral("..."), carta);
    valore->setObjectName(QStringLiteral("valoreCarta"));
    valore->setAlignment(Qt::AlignCenter);
    valore->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colore)));
    dentro->addWidget(intestazione);
    dentro->addWidget(valore);
    // Precondition: genitore's layout is a QGridLayout, as the cast is unchecked. Each card goes
    // in row 0 at column colonna with stretch 1, so the three cards share the width equally.
    auto* griglia = static_cast<QGridLayout*>(genitore->layout());
    griglia->addWidget(carta, 0, colonna);
    griglia->setColumnStretch(colonna, 1);
    return valore;
}

QPushButton* VistaDashboard::segmento(const QString& modo) const {
    // Any mode other than Mensile gets the annual button.
    return modo == parola(MENSILE) ? mensile_ : annuale_btn_;
}

void VistaDashboard::aggiorna_vista_bilancio(const QString& modo) {
    view_mode_ = modo;
    segmento(modo == parola(MENSILE) ? modo : parola(ANNUALE))->setChecked(true);
    VistaBilancio vista = calcola_vista_bilancio(annuale_, modo.toStdString());
    const BalanceTotals& t = vista.totali;
    costi_->setText(QString::fromStdString(formatta_importo_raggruppato(t.costi)));
    ricavi_->setText(QString::fromStdString(formatta_importo_raggruppato(t.ricavi)));
    risultato_->setText(QString::fromStdString(formatta_importo_raggruppato(t.risultato)));
    // Green for zero or a profit, red for a loss: a result of 0 stays green, one of -1 turns red.
    risultato_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(QLatin1String(t.risultato >= 0 ? COLOR_SUCCESS : tavolozza::ROSSO)));
    // The totals and lines of this render are kept for stampa_bilancio, which prints them as they
    // are.
    totali_correnti_ = t;
    dati_correnti_stampa_ = {std::move(vista.costi), std::move(vista.ricavi)};

    // Nothing of the previous figure is reused.
    svuota(pannello_);
    // grafici_ keeps what the charts were given, readable through grafici().
    grafici_ = dati_grafici(t, modo);
    pannello_->layout()->addWidget(crea_grafici(grafici_, pannello_));
}

void VistaDashboard::stampa_bilancio() {
    const auto secondi = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // The name holds the epoch seconds and no directory, so it is relative; absolute() further
    // down resolves it against the current directory.
    const std::string file = "bilancio_" + formatta_intero(secondi) + ".pdf";
    const auto azienda = get_azienda();
    // Without the company data nothing is written: an error, then return.
    if (!azienda) {
        interazione_.errore(window(), QStringLiteral("Errore Stampa"),
                            QStringLiteral("Errore:\n%1")
                                .arg(QStringLiteral("impossibile leggere i dati dell'azienda")));
        return;
    }
    const EsitoPdf esito =
        genera_pdf_bilancio(dati_correnti_stampa_.first, dati_correnti_stampa_.second,
                            totali_correnti_, *azienda, view_mode_.toStdString(), file, {});
    if (!esito.ok()) {
        interazione_.errore(
            window(), QStringLiteral("Errore Stampa"),
            QStringLiteral("Errore:\n%1").arg(QString::fromStdString(esito.errore)));
        return;
    }
    // Written but not opened: the user is told where the file is.
    const std::filesystem::path percorso = std::filesystem::absolute(file);
    // Opening goes through apri_documento from Azioni.
    const Esito aperto = azioni_.apri_documento(percorso);
    // The PDF already exists, so a failed opening is a warning, not an error, and its text gives
    // the file's path.
    if (!aperto.ok)
        interazione_.avvisa(window(), QStringLiteral("Errore Stampa"),
                            testo_pdf_non_aperto(percorso, aperto.testo));
}

} // namespace corvello
