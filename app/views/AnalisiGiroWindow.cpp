/*
 * A modal dialog that deletes itself and shows the cost breakdown of one run of a route. The
 * constructor fills a vehicle box and a driver box from the database and adds a Calcola button. It
 * also adds a result frame whose vertical layout always ends in one stretch, and shows the dialog
 * at once. Each press of Calcola empties that layout except the stretch and runs analizza_giro on
 * the stored route row and the two chosen names. It then inserts result rows before the stretch
 * through _add_risultato, and finally a button that opens the explanation text.
 */
#include "views/AnalisiGiroWindow.h"

#include "Interazione.h"
#include "SceltaProtetta.h"
#include "calcolo/giro.h"
#include "contenitori.h"
#include "dati/database.h"
#include "schermo.h"
#include "tema.h"
#include "testo/formato.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvello {

namespace {

// Lists `colonna` of each row in the order read. A failed read (nullopt) gives an empty box. Only
// the text is kept, so calcola_costi passes names, not ids, to the analysis.
QComboBox* scelta(const std::optional<Rows>& righe, const char* colonna, QWidget* genitore) {
    auto* box = new SceltaProtetta(true, genitore);
    // At least 20 characters wide, so a long plate or name is not cut short by the grid column.
    box->setMinimumContentsLength(20);
    for (const Row& riga : righe.value_or(Rows{}))
        box->addItem(QString::fromStdString(riga.testo(colonna)));
    return box;
}

QString importo(double valore) {
    return QString::fromStdString(formatta_importo_raggruppato(valore));
}

} // namespace

// Plain text for an information box; its newlines are its only layout.
QString spiegazione_calcoli() {
    return QStringLiteral(
        "SPIEGAZIONE CALCOLI:\n\n1. Costo Variabile (Km):\nCosto al Km del veicolo (Gasolio, "
        "Gomme, Manutenzione) moltiplicato per i Km del viaggio.\n\n2. Quota Fissa "
        "Veicolo:\nCosti annui del veicolo (Bollo, Assicurazione, Leasing/Ammortamento) "
        "ripartiti sulle ore lavorative totali annue e moltiplicati per le ore di questo "
        "specifico viaggio.\n\n3. Costo Struttura:\nTotale spese fisse aziendali (Affitto, "
        "Commercialista, ecc.) ripartito sulle ore lavorative totali e moltiplicato per le ore "
        "del viaggio.");
}

AnalisiGiroWindow::AnalisiGiroWindow(QWidget* owner, Interazione& interazione, Row giro)
    : QDialog(owner), interazione_(interazione), giro_(std::move(giro)) {
    // With WA_DeleteOnClose the dialog frees itself and all its children when closed, so a caller
    // must not use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString nome = QString::fromStdString(giro_.testo("nome_giro"));
    setWindowTitle(QStringLiteral("Analisi Costi: %1").arg(nome));
    // Sized before the layout is built: 600×600 is reduced to the free screen area and centred
    // there.
    adatta_allo_schermo(*this, QSize(600, 600));
    setModal(true);

    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(20, 20, 20, 20);
    auto* titolo = new QLabel(QStringLiteral("Analisi Costi per %1").arg(nome), this);
    titolo->setObjectName(QStringLiteral("titoloAnalisi"));
    // Plain text, so a route name containing markup characters shows exactly as typed.
    titolo->setTextFormat(Qt::PlainText);
    colonna->addWidget(titolo);

    // One choice per row: a plate with its model and a full name show whole.
    auto* scelte = new QGridLayout;
    scelte->setHorizontalSpacing(10);
    scelte->addWidget(new QLabel(QStringLiteral("Seleziona Veicolo:"), this), 0, 0);
    // Both lists are read once here; vehicles or employees added while the dialog is open do not
    // appear.
    veicolo_ = scelta(get_all_veicoli(), "nome_profilo", this);
    scelte->addWidget(veicolo_, 0, 1);
    scelte->addWidget(new QLabel(QStringLiteral("Seleziona Autista:"), this), 1, 0);
    autista_ = scelta(get_all_dipendenti(), "nome_dipendente", this);
    scelte->addWidget(autista_, 1, 1);
    scelte->setColumnStretch(1, 1);
    colonna->addLayout(scelte);

    calcola_ = new QPushButton(QStringLiteral("Calcola"), this);
    calcola_->setObjectName(QStringLiteral("primario"));
    calcola_->setCursor(Qt::PointingHandCursor);
    // Every click computes again from the current choices; nothing from an earlier result is
    // reused.
    connect(calcola_, &QPushButton::clicked, this, &AnalisiGiroWindow::calcola_costi);
    colonna->addWidget(calcola_, 0, Qt::AlignLeft);

    risultati_ = new QFrame(this);
    risultati_->setObjectName(QStringLiteral("areaRisultati"));
    righe_ = new QVBoxLayout(risultati_);
    righe_->setContentsMargins(0, 10, 0, 10);
    righe_->setSpacing(0);
    // This stretch is the layout's permanent last item. Every result widget is inserted at count()
    // - 1, just before it, so the rows stay packed at the top, and calcola_costi removes
    // everything except it.
    righe_->addStretch(1);
    colonna->addWidget(risultati_, 1);
    // show(), not exec(): the constructor returns at once, while the modal flag still blocks input
    // to the other windows.
    show();
}

void AnalisiGiroWindow::calcola_costi() {
    // The previous result goes whole, its spacing included: only the closing stretch stays.
    while (righe_->count() > 1) {
        // Repeatedly takes the first item until only the stretch at the end is left. Items added
        // by insertSpacing have no widget, so they are only deleted.
        QLayoutItem* voce = righe_->takeAt(0);
        // Each old row widget is handed to togli; the layout item that held it is deleted on the
        // next line.
        if (QWidget* vecchio = voce->widget()) togli(vecchio);
        delete voce;
    }
    // Uses the copy of the route row taken at construction and the two names as text; an empty box
    // passes an empty string.
    const auto analisi = analizza_giro(giro_, veicolo_->currentText().toStdString(),
                                       autista_->currentText().toStdString());
    // On failure the area stays empty, since it was cleared above, and only the error box appears.
    if (!analisi) {
        interazione_.errore(this, QStringLiteral("Errore"),
                            QStringLiteral("Seleziona un veicolo e un autista validi."));
        return;
    }
    const TripCostBreakdown& c = analisi->costi;
    _add_risultato(QStringLiteral("Costo Variabile (Km)"), importo(c.gasolio_gomme_manut), false,
                   nullptr, QStringLiteral("Gasolio + Gomme + Manutenzione"));
    _add_risultato(QStringLiteral("Costo Fisso Veicolo (Quota)"), importo(c.quota_veicolo_fisso),
                   false, nullptr, QStringLiteral("Ammortamento/Leasing + Bollo + Assic."));
    _add_risultato(QStringLiteral("Costo Autista"), importo(c.autista), false, nullptr,
                   QStringLiteral("Stipendio orario lordo"));
    _add_risultato(QStringLiteral("Costo Struttura (Quota)"), importo(c.struttura), false, nullptr,
                   QStringLiteral("Affitto, Utenze, etc. ripartiti"));
    _add_risultato(QStringLiteral("Costi Accessori"), importo(c.autostrada), false, nullptr,
                   QStringLiteral("Pedaggi, Traghetti, etc."));
    auto* separatore = new QLabel(QString(40, QLatin1Char('-')), risultati_);
    separatore->setObjectName(QStringLiteral("separatore"));
    separatore->setAlignment(Qt::AlignCenter);
    // Inserted before the stretch like every row, so it falls between the five cost rows and the
    // three totals that follow.
    righe_->insertWidget(righe_->count() - 1, separatore);
    _add_risultato(QStringLiteral("COSTO TOTALE VIAGGIO"), importo(c.totale), true, COLOR_DANGER);
    _add_risultato(QStringLiteral("PREZZO AL CLIENTE"), importo(analisi->prezzo), true,
                   COLOR_ACCENT);
    // A profit of exactly zero is shown in the success green; only a negative amount turns red.
    _add_risultato(QStringLiteral("UTILE STIMATO"), importo(analisi->utile), true,
                   analisi->utile >= 0 ? COLOR_SUCCESS : tavolozza::ROSSO);

    auto* info = new QPushButton(QStringLiteral("? Info Calcoli"), risultati_);
    info->setObjectName(QStringLiteral("infoCalcoli"));
    info->setFixedWidth(100);
    connect(info, &QPushButton::clicked, this, &AnalisiGiroWindow::_show_info_calcoli);
    // The spacing and the button also go before the stretch, so the next calculation removes them
    // together with the rows.
    righe_->insertSpacing(righe_->count() - 1, 10);
    righe_->insertWidget(righe_->count() - 1, info, 0, Qt::AlignHCenter);
}

// Builds one row from left to right: the label, an optional note in parentheses, a stretch, then
// the amount. The row goes just before the closing stretch, so rows appear in the order of the
// calls.
void AnalisiGiroWindow::_add_risultato(const QString& label, const QString& amount, bool grassetto,
                                       const char* colore, const QString& descrizione) {
    auto* riga = new QWidget(risultati_);
    riga->setObjectName(QStringLiteral("rigaRisultato"));
    auto* disposizione = new QHBoxLayout(riga);
    disposizione->setContentsMargins(20, 2, 20, 2);
    const QString peso = grassetto ? QStringLiteral("font-weight: 700;") : QString();
    auto* etichetta = new QLabel(label, riga);
    etichetta->setObjectName(QStringLiteral("etichettaRisultato"));
    etichetta->setStyleSheet(peso);
    disposizione->addWidget(etichetta);
    if (!descrizione.isEmpty()) {
        auto* nota = new QLabel(QStringLiteral("(%1)").arg(descrizione), riga);
        nota->setObjectName(QStringLiteral("notaRisultato"));
        nota->setContentsMargins(5, 0, 5, 0);
        disposizione->addWidget(nota);
    }
    disposizione->addStretch(1);
    auto* valore = new QLabel(amount, riga);
    valore->setObjectName(QStringLiteral("importoRisultato"));
    // The weight is applied whenever grassetto is set; the colour is added only when one is given.
    // For example, a bold row with COLOR_DANGER gets "font-weight: 700;color: " followed by that
    // constant and ";".
    valore->setStyleSheet(colore ? peso + QStringLiteral("color: %1;").arg(QLatin1String(colore))
                                 : peso);
    disposizione->addWidget(valore);
    righe_->insertWidget(righe_->count() - 1, riga);
}

void AnalisiGiroWindow::_show_info_calcoli() {
    // The box goes through Interazione, with this dialog as its parent.
    interazione_.informa(this, QStringLiteral("Dettaglio Calcoli"), spiegazione_calcoli());
}

} // namespace corvello
