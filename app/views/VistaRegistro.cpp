/*
 * Builds a register view: a header row with the new-record button, the CSV export, the search
 * entry and the count, then a read-failure line and the list of cards drawn by a delegate over the
 * register model. Every way of acting on a card (a card button, a double click, Enter, the context
 * menu) ends in premi, which maps a button index to one of the settings' extra actions or, for the
 * last index, to popup_func with the card's row. Rows are read once, in the constructor; the
 * search only filters them in the model, and the count is refreshed after each read or filter.
 */
#include "views/VistaRegistro.h"

#include "contenitori.h"
#include "tema.h"
#include "views/ModelloRegistro.h"
#include "views/avviso_lettura.h"
#include "views/guida_schede.h"
#include "views/impalcatura.h"
#include "views/puntatore_schede.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvello {

namespace {

// Always appended last, so its index equals the number of extra actions.
const PulsanteScheda MODIFICA{QStringLiteral("Modifica"), QColor(COLOR_ACCENT), 80};

// Button order shared by the cards, the context menu and the description: each extra action in
// settings order, then Modifica; with two extras they take indices 0 and 1 and Modifica takes 2.
std::vector<PulsanteScheda> pulsanti_di(const std::vector<AzioneScheda>& extra) {
    std::vector<PulsanteScheda> pulsanti;
    for (const auto& azione : extra)
        pulsanti.push_back(azione.pulsante);
    pulsanti.push_back(MODIFICA);
    return pulsanti;
}

} // namespace

VistaRegistro::VistaRegistro(ImpostazioniRegistro impostazioni, QWidget* genitore)
    : QWidget(genitore), impostazioni_(std::move(impostazioni)) {
    const auto [contenitore, interno] = crea_impalcatura(this, impostazioni_.title);

    auto* intestazione = new QHBoxLayout;
    intestazione->setContentsMargins(10, 10, 10, 5);
    nuovo_ = new QPushButton(QStringLiteral("+ ") + impostazioni_.btn_text, contenitore);
    nuovo_->setObjectName(QStringLiteral("primario"));
    nuovo_->setCursor(Qt::PointingHandCursor);
    // A null row tells popup_func to open an empty new record.
    connect(nuovo_, &QPushButton::clicked, this, [this] { impostazioni_.popup_func(nullptr); });
    intestazione->addWidget(nuovo_);
    esporta_ = pulsante(QStringLiteral("Esporta CSV"), "esporta", contenitore);
    connect(esporta_, &QPushButton::clicked, this, [this] { impostazioni_.esporta(); });
    intestazione->addSpacing(8);
    intestazione->addWidget(esporta_);
    intestazione->addStretch(1);
    auto* cerca = new QLabel(QStringLiteral("Cerca:"), contenitore);
    cerca->setObjectName(QStringLiteral("etichettaCerca"));
    intestazione->addWidget(cerca);
    intestazione->addSpacing(5);
    ricerca_ = new QLineEdit(contenitore);
    ricerca_->setObjectName(QStringLiteral("ricerca"));
    ricerca_->setPlaceholderText(QStringLiteral("Cerca..."));
    ricerca_->setFixedWidth(200);
    // Routes the entry's key releases to eventFilter, which filters on each one.
    ricerca_->installEventFilter(this);
    intestazione->addWidget(ricerca_);
    conteggio_ = crea_conteggio(contenitore);
    intestazione->addSpacing(12);
    intestazione->addWidget(conteggio_);
    interno->addLayout(intestazione);

    modello_ = new ModelloRegistro(impostazioni_.item_formatter, this);
    delegato_ = new DelegatoScheda(pulsanti_di(impostazioni_.extra), this);
    lista_ = crea_lista_schede(contenitore, modello_, delegato_, this);
    connect(delegato_, &DelegatoScheda::pulsante_premuto, this, &VistaRegistro::premi);
    // Index of Modifica in pulsanti_di, used by the double click and by Enter.
    const int modifica = static_cast<int>(impostazioni_.extra.size());
    connect(lista_, &QListView::doubleClicked, this,
            [this, modifica](const QModelIndex& indice) { premi(indice.row(), modifica); });
    new GuidaSchede(
        lista_, [this, modifica](int riga) { premi(riga, modifica); },
        [this](int riga) {
            std::vector<VoceMenu> voci;
            const auto pulsanti = pulsanti_di(impostazioni_.extra);
            for (int i = 0; i < static_cast<int>(pulsanti.size()); ++i)
                voci.push_back({pulsanti[static_cast<std::size_t>(i)].testo,
                                [this, riga, i] { premi(riga, i); }});
            return voci;
        });
    QStringList azioni;
    for (const PulsanteScheda& p : pulsanti_di(impostazioni_.extra))
        azioni << p.testo;
    // Names the actions in the same order as the card buttons.
    modello_->imposta_descrizione(
        QStringLiteral("Azioni: %1. Invio apre Modifica; il tasto menu elenca le azioni.")
            .arg(azioni.join(QStringLiteral(", "))));
    avviso_ = crea_avviso_lettura(contenitore);
    interno->addWidget(avviso_);
    interno->addWidget(lista_, 1);

    // Read afresh whenever the view is built (every save builds it again); a search filters
    // what was read.
    auto lette = impostazioni_.get_func();
    // No value means the read failed: the model gets no rows, the count shows zero, and the shown
    // warning keeps that apart from an empty register.
    aggiorna_avviso_lettura(avviso_, lette.has_value());
    modello_->imposta(std::move(lette).value_or(Rows{}));
    mostra_conteggio(conteggio_, modello_->rowCount(), modello_->lette());
}

void VistaRegistro::filtra(const QString& filtro) {
    // Filters only the rows already read; the count then shows matches against rows read.
    modello_->filtra(filtro);
    mostra_conteggio(conteggio_, modello_->rowCount(), modello_->lette());
}

void VistaRegistro::mostra_di_nuovo(const QString& filtro, std::optional<std::int64_t> scritto) {
    // Passes filtra to apply a search and the model's id lookup to find the written record's row.
    mostra_scritto(
        ricerca_, lista_, filtro, scritto, [this](const QString& f) { filtra(f); },
        [this](std::int64_t id) { return modello_->posizione(id); });
}

void VistaRegistro::premi(int riga, int pulsante) {
    // Ignores rows outside the model, such as -1 from an invalid index.
    if (riga < 0 || riga >= modello_->rowCount()) return;
    // A copy: the action may rebuild the view and with it the model.
    const Row scheda = modello_->riga(riga);
    // Indices below the number of extras run that extra action; any other index, Modifica among
    // them, opens the card's row.
    if (pulsante < static_cast<int>(impostazioni_.extra.size()))
        impostazioni_.extra[static_cast<std::size_t>(pulsante)].azione(scheda);
    else
        impostazioni_.popup_func(&scheda);
}

bool VistaRegistro::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == ricerca_ && evento->type() == QEvent::KeyRelease) {
        // Filters on every key release, even keys that leave the text unchanged.
        filtra(ricerca_->text());
    } else if (oggetto == lista_->viewport() && evento->type() == QEvent::MouseMove) {
        // Mouse moves over the list's viewport go with the delegate to segui_puntatore.
        segui_puntatore(lista_, *delegato_, *static_cast<QMouseEvent*>(evento));
    }
    // Events are always passed on, never consumed here.
    return QWidget::eventFilter(oggetto, evento);
}

} // namespace corvello
