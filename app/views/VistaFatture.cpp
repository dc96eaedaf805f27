/*
 * The invoice and credit note list. The constructor builds the filter row, the table over a
 * ModelloFatture and the action row, then loads the list and applies the filters. Each filter
 * change goes through applica_filtro, which passes a FiltroFatture to the model and then updates
 * the summary and the column widths. When the model resets, riseleziona finds the remembered id in
 * scelto_ again, and the selection change runs aggiorna_azioni, which enables the buttons by the
 * selected document's state. Opening, e-mail, credit notes and showing the list again go out
 * through the azioni_ callbacks, while state changes, XML, PDF and deletion call core directly.
 */
#include "views/VistaFatture.h"

#include "Interazione.h"
#include "SceltaProtetta.h"
#include "contenitori.h"
#include "dati/fatture.h"
#include "esporta_csv.h"
#include "fiscale/esporta_fattura.h"
#include "parole.h"
#include "tema.h"
#include "testo/formato.h"
#include "views/ModelloFatture.h"
#include "views/avviso_lettura.h"
#include "views/documenti_fattura.h"
#include "views/impalcatura.h"
#include "views/puntatore_schede.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <functional>
#include <set>

namespace corvello {

namespace {

// Last item of the year box; applica_filtro, aggiorna_riepilogo and esporta compare the box text
// with it to mean that no year is filtered.
const QString TUTTI_GLI_ANNI = QStringLiteral("Tutti gli anni");
// First item of the state filter: applica_filtro reads index 0 as no state filter, and
// mostra_di_nuovo sets index 0 to drop that filter.
const QString TUTTI_GLI_STATI = QStringLiteral("Tutti gli stati");
// QSettings key for the folder the last XML file was written to; esporta_xml offers it as the
// starting folder of the next choice.
const QString CHIAVE_CARTELLA_XML = QStringLiteral("fatture/cartella_xml");

QLabel* etichetta(const QString& testo, QWidget* genitore) {
    auto* e = new QLabel(testo, genitore);
    e->setObjectName(QStringLiteral("etichettaCerca"));
    return e;
}

// Builds the year, state filter and document state boxes, each with an object name and an
// accessible name.
SceltaProtetta* scelta(const char* nome, const QString& accessibile, QWidget* genitore) {
    auto* s = new SceltaProtetta(false, genitore);
    s->setObjectName(QLatin1String(nome));
    s->setAccessibleName(accessibile);
    return s;
}

// Each call opens its own QSettings object on the store named by this organization and
// application.
QSettings impostazioni_locali() {
    return QSettings(QStringLiteral("Corvello"), QStringLiteral("Corvello"));
}

} // namespace

VistaFatture::VistaFatture(Interazione& interazione, Azioni azioni,
                           std::function<IstanteLocale()> orologio, QWidget* genitore)
    : QWidget(genitore), interazione_(interazione), azioni_(std::move(azioni)),
      orologio_(std::move(orologio)) {
    const auto [contenitore, interno] = crea_impalcatura(this, QStringLiteral("Fatture"));
    // Today from the injected clock, cut to whole days; its year is the one the year filter starts
    // on.
    const std::chrono::year_month_day oggi(std::chrono::floor<std::chrono::days>(orologio_()));
    interno->addWidget(crea_filtri(contenitore, static_cast<int>(oggi.year())));

    modello_ = new ModelloFatture(this);
    tabella_ = new QTableView(contenitore);
    tabella_->setObjectName(QStringLiteral("tabellaFatture"));
    tabella_->setAccessibleName(QStringLiteral("Fatture"));
    tabella_->setModel(modello_);
    tabella_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabella_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabella_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabella_->setAlternatingRowColors(true);
    QPalette tinta = tabella_->palette();
    tinta.setColor(QPalette::AlternateBase, QColor(tavolozza::SCHEDA_HOVER));
    tabella_->setPalette(tinta);
    tabella_->setShowGrid(false);
    tabella_->setWordWrap(false);
    tabella_->setTabKeyNavigation(false);
    tabella_->verticalHeader()->hide();
    // Rows are a fixed 32 pixels tall, since the vertical header is hidden.
    tabella_->verticalHeader()->setDefaultSectionSize(32);
    QHeaderView* intestazione = tabella_->horizontalHeader();
    // The client takes what the others leave; adatta_colonne sizes them.
    intestazione->setSectionResizeMode(QHeaderView::Fixed);
    intestazione->setSectionResizeMode(ModelloFatture::CLIENTE, QHeaderView::Stretch);
    // Set before sorting is enabled, because enabling it sorts by the current indicator, so the
    // list opens with the highest numbers first.
    intestazione->setSortIndicator(ModelloFatture::NUMERO, Qt::DescendingOrder);
    intestazione->setHighlightSections(false);
    tabella_->setSortingEnabled(true);

    // The notice shown when the list could not be read; aggiorna_riepilogo hides the empty-list
    // message while it is shown.
    avviso_ = crea_avviso_lettura(contenitore);
    interno->addWidget(avviso_);
    nessuna_ = new QLabel(contenitore);
    nessuna_->setObjectName(QStringLiteral("nessunRisultato"));
    nessuna_->setAlignment(Qt::AlignCenter);
    nessuna_->setWordWrap(true);
    nessuna_->hide();
    // The message and the table both stretch, and aggiorna_riepilogo shows only one of them at a
    // time.
    interno->addWidget(nessuna_, 1);
    interno->addWidget(tabella_, 1);
    interno->addWidget(crea_azioni(contenitore));

    // Double click and Enter.
    connect(tabella_, &QAbstractItemView::activated, this, [this] { modifica(); });
    // A click moves the current row before it selects it: the buttons follow the selection.
    connect(tabella_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& corrente) {
                // Stores the chosen document by id, not by row, because rows move when filtering
                // or sorting; an invalid index keeps the previous id.
                if (corrente.isValid()) scelto_ = modello_->id(corrente.row());
            });
    connect(tabella_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VistaFatture::aggiorna_azioni);
    // Filtering and sorting make the rows again: the document chosen stays chosen.
    connect(modello_, &QAbstractItemModel::modelReset, this, &VistaFatture::riseleziona);
    // A failed read shows the notice and fills the model with no rows. rileggi instead keeps the
    // rows it already has.
    auto fatture = get_elenco_fatture();
    aggiorna_avviso_lettura(avviso_, fatture.has_value());
    modello_->imposta(std::move(fatture).value_or(Rows{}));
    applica_filtro();

    // Tab order runs through the filters, export, the table, then the action buttons from left to
    // right.
    setTabOrder(ricerca_, anno_);
    setTabOrder(anno_, filtro_stato_);
    setTabOrder(filtro_stato_, esporta_);
    setTabOrder(esporta_, tabella_);
    setTabOrder(tabella_, modifica_);
    setTabOrder(modifica_, stato_documento_);
    setTabOrder(stato_documento_, xml_);
    setTabOrder(xml_, pdf_);
    setTabOrder(pdf_, email_);
    setTabOrder(email_, nota_);
    setTabOrder(nota_, elimina_);
}

QWidget* VistaFatture::crea_filtri(QWidget* genitore, int anno_corrente) {
    auto* riquadro = new QWidget(genitore);
    auto* colonna = new QVBoxLayout(riquadro);
    colonna->setContentsMargins(10, 10, 10, 0);
    colonna->setSpacing(6);
    auto* filtri = new QHBoxLayout;
    filtri->setSpacing(6);
    colonna->addLayout(filtri);

    filtri->addWidget(etichetta(QStringLiteral("Cerca:"), riquadro));
    ricerca_ = new QLineEdit(riquadro);
    ricerca_->setObjectName(QStringLiteral("ricerca"));
    ricerca_->setPlaceholderText(QStringLiteral("Cerca per numero, cliente…"));
    ricerca_->setToolTip(QStringLiteral("Numero (1/2026), cliente o numero del preventivo"));
    // The hint whole, with the padding and the clear button beside it.
    ricerca_->setMinimumWidth(
        ricerca_->fontMetrics().horizontalAdvance(ricerca_->placeholderText()) + 60);
    // A wide window does not stretch the search box past 360 pixels.
    ricerca_->setMaximumWidth(360);
    ricerca_->setClearButtonEnabled(true);
    connect(ricerca_, &QLineEdit::textChanged, this, &VistaFatture::applica_filtro);
    filtri->addWidget(ricerca_, 1);

    filtri->addSpacing(12);
    filtri->addWidget(etichetta(QStringLiteral("Anno:"), riquadro));
    anno_ = scelta("filtroAnno", QStringLiteral("Filtra per anno"), riquadro);
    // A std::greater set orders the years newest first and drops duplicates. The current year is
    // always listed, even with no invoices in it.
    std::set<int, std::greater<>> anni{anno_corrente};
    // If the years cannot be read, the box holds only the current year and the all-years item.
    for (const int a : anni_fatture().value_or(std::vector<int>{}))
        anni.insert(a);
    for (const int a : anni)
        anno_->addItem(QString::number(a));
    anno_->addItem(TUTTI_GLI_ANNI);
    anno_->setCurrentText(QString::number(anno_corrente));
    connect(anno_, &SceltaProtetta::scelto, this, &VistaFatture::applica_filtro);
    filtri->addWidget(anno_);

    filtri->addSpacing(12);
    filtri->addWidget(etichetta(QStringLiteral("Stato:"), riquadro));
    filtro_stato_ = scelta("filtroStato", QStringLiteral("Filtra per stato"), riquadro);
    filtro_stato_->addItem(TUTTI_GLI_STATI);
    // Draft sits at index 1 of the filter, ahead of STATI_FATTURA. The document state box in the
    // action row lists only STATI_FATTURA.
    filtro_stato_->addItem(parola(BOZZA));
    for (const std::string_view s : STATI_FATTURA)
        filtro_stato_->addItem(parola(s));
    connect(filtro_stato_, &SceltaProtetta::scelto, this, &VistaFatture::applica_filtro);
    filtri->addWidget(filtro_stato_);
    filtri->addStretch(1);
    esporta_ = pulsante(QStringLiteral("Esporta CSV"), "esporta", riquadro);
    esporta_->setToolTip(QStringLiteral("Salva in un file CSV i documenti mostrati"));
    connect(esporta_, &QPushButton::clicked, this, &VistaFatture::esporta);
    filtri->addWidget(esporta_);

    auto* riepilogo = new QHBoxLayout;
    riepilogo->setSpacing(12);
    colonna->addLayout(riepilogo);
    conteggio_ = crea_conteggio(riquadro);
    riepilogo->addWidget(conteggio_);
    totale_ = new QLabel(riquadro);
    totale_->setObjectName(QStringLiteral("valoreArchivio"));
    totale_->setTextFormat(Qt::PlainText);
    totale_->setToolTip(QStringLiteral("Le note di credito contano in negativo"));
    riepilogo->addWidget(totale_);
    riepilogo->addStretch(1);
    return riquadro;
}

QWidget* VistaFatture::crea_azioni(QWidget* genitore) {
    auto* riga = new QWidget(genitore);
    auto* azioni = new QHBoxLayout(riga);
    azioni->setContentsMargins(0, 6, 0, 0);
    azioni->setSpacing(6);
    modifica_ = pulsante(QStringLiteral("Modifica"), "primario", riga);
    connect(modifica_, &QPushButton::clicked, this, &VistaFatture::modifica);
    azioni->addWidget(modifica_);

    azioni->addSpacing(6);
    azioni->addWidget(etichetta(QStringLiteral("Stato:"), riga));
    stato_documento_ = scelta("statoFattura", QStringLiteral("Stato del documento"), riga);
    for (const std::string_view s : STATI_FATTURA)
        stato_documento_->addItem(parola(s));
    connect(stato_documento_, &SceltaProtetta::scelto, this, &VistaFatture::cambia_stato);
    azioni->addWidget(stato_documento_);
    azioni->addSpacing(6);

    xml_ = pulsante(QStringLiteral("Esporta XML"), "esporta", riga);
    xml_->setToolTip(QStringLiteral("Il file della fattura elettronica, da trasmettere"));
    connect(xml_, &QPushButton::clicked, this, &VistaFatture::esporta_xml);
    pdf_ = pulsante(QStringLiteral("PDF"), "pdf", riga);
    pdf_->setToolTip(QStringLiteral("La copia di cortesia per il cliente"));
    connect(pdf_, &QPushButton::clicked, this, &VistaFatture::stampa_pdf);
    email_ = pulsante(QStringLiteral("Invia email"), "email", riga);
    connect(email_, &QPushButton::clicked, this, [this] {
        // Like the other actions, e-mail and credit note act only when selezionata finds a
        // selected row; otherwise the click does nothing.
        if (const auto r = selezionata()) azioni_.invia_email(modello_->id(*r));
    });
    nota_ = pulsante(QStringLiteral("Nota di credito"), "notaDiCredito", riga);
    nota_->setToolTip(QStringLiteral("Una nota di credito che annulla questa fattura"));
    connect(nota_, &QPushButton::clicked, this, [this] {
        if (const auto r = selezionata()) azioni_.nota_di_credito(modello_->id(*r));
    });
    for (QPushButton* p : {xml_, pdf_, email_, nota_})
        azioni->addWidget(p);
    azioni->addStretch(1);
    elimina_ = pulsante(QStringLiteral("Elimina"), "elimina", riga);
    connect(elimina_, &QPushButton::clicked, this, &VistaFatture::elimina);
    azioni->addWidget(elimina_);
    return riga;
}

void VistaFatture::applica_filtro() {
    FiltroFatture filtro;
    // The year comes from the box text as an int; for the all-years item filtro.anno stays unset.
    if (anno_->currentText() != TUTTI_GLI_ANNI) filtro.anno = anno_->currentText().toInt();
    // Index 0 is all states; any other item passes its shown word as the state.
    if (filtro_stato_->currentIndex() > 0) filtro.stato = filtro_stato_->currentText();
    filtro.testo = ricerca_->text();
    // The summary and column widths are redone afterwards, because the rows shown have changed.
    modello_->filtra(filtro);
    aggiorna_riepilogo();
    adatta_colonne();
}

void VistaFatture::adatta_colonne() {
    // As wide as their widest text, with room to breathe between columns.
    constexpr int RESPIRO = 24;
    QHeaderView* intestazione = tabella_->horizontalHeader();
    for (int c = 0; c < ModelloFatture::COLONNE; ++c) {
        // The client column stretches to fill the rest, so it is not sized to its contents.
        if (c == ModelloFatture::CLIENTE) continue;
        tabella_->resizeColumnToContents(c);
        intestazione->resizeSection(c, intestazione->sectionSize(c) + RESPIRO);
    }
}

void VistaFatture::aggiorna_riepilogo() {
    // mostra_conteggio gets the rows shown and the model's nell_anno count.
    mostra_conteggio(conteggio_, modello_->rowCount(), modello_->nell_anno());
    totale_->setText(QStringLiteral("Totale: ") +
                     QString::fromStdString(euro_italiano(modello_->totale_mostrato())));
    const bool vuota = modello_->rowCount() == 0;
    // When nell_anno is 0, nothing exists for the year (or at all), so the message names the year.
    // Otherwise the other filters hide everything, and the message says that.
    if (modello_->nell_anno() == 0)
        nessuna_->setText(
            anno_->currentText() == TUTTI_GLI_ANNI
                ? QStringLiteral("Nessuna fattura.")
                : QStringLiteral("Nessuna fattura nel %1.").arg(anno_->currentText()));
    else
        nessuna_->setText(QStringLiteral("Nessuna fattura corrisponde ai filtri scelti."));
    // While the read notice is shown, a failed read is not reported as an empty archive.
    nessuna_->setVisible(vuota && avviso_->isHidden());
    tabella_->setVisible(!vuota);
}

std::optional<int> VistaFatture::selezionata() const {
    const QModelIndex corrente = tabella_->selectionModel()->currentIndex();
    // A current row that is not selected counts as no selection, so the buttons follow the
    // selection rather than the focus.
    if (!corrente.isValid() || !tabella_->selectionModel()->isRowSelected(corrente.row()))
        return std::nullopt;
    return corrente.row();
}

void VistaFatture::riseleziona() {
    // posizione returns a negative number when the id is not among the rows shown. The choice is
    // then forgotten and the buttons are disabled.
    const int riga = scelto_ ? modello_->posizione(*scelto_) : -1;
    if (riga < 0) {
        scelto_.reset();
        aggiorna_azioni();
        return;
    }
    // ClearAndSelect with Rows selects the whole row. The current row signal writes back the same
    // id, and the selection signal updates the buttons.
    tabella_->selectionModel()->setCurrentIndex(
        modello_->index(riga, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tabella_->scrollTo(modello_->index(riga, 0));
}

void VistaFatture::aggiorna_azioni() {
    const auto riga = selezionata();
    // With no selected row, every action button and the state box are disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{modifica_, stato_documento_, xml_, pdf_,
                                                      email_, nota_, elimina_})
        w->setEnabled(riga.has_value());
    if (!riga) {
        modifica_->setText(QStringLiteral("Modifica"));
        // Clears both the placeholder and the index, so the box shows nothing.
        stato_documento_->setPlaceholderText(QString());
        stato_documento_->setCurrentIndex(-1);
        return;
    }
    const QString stato = modello_->stato_documento(*riga);
    // A draft changes and goes; an issued document stays (a credit note corrects it) and changes
    // only once rejected; its file, its copy and its e-mail come once it has its number.
    const bool bozza = stato == parola(BOZZA);
    // Issued and not rejected: the editor opens it read-only, so the button says "Apri".
    const bool bloccata = !bozza && stato != parola(SCARTATA);
    elimina_->setEnabled(bozza);
    elimina_->setToolTip(bozza ? QString()
                               : QStringLiteral("Un documento emesso non si elimina: emetti una "
                                                "nota di credito"));
    modifica_->setText(bloccata ? QStringLiteral("Apri") : QStringLiteral("Modifica"));
    modifica_->setToolTip(bloccata ? QStringLiteral("Emessa: si apre in sola lettura") : QString());
    // A draft cannot be given a state here; it is issued from the editor.
    stato_documento_->setEnabled(!bozza);
    // Not a state the user sets: shown in the empty box.
    stato_documento_->setPlaceholderText(bozza ? stato : QString());
    // A draft's word is not in this box, so findText gives -1 and the placeholder shows.
    stato_documento_->setCurrentIndex(stato_documento_->findText(stato));
    stato_documento_->setToolTip(bozza ? QStringLiteral("Bozza: si emette dall'editor")
                                       : QString());
    for (QPushButton* p : {xml_, pdf_, email_})
        p->setEnabled(!bozza);
    // The credit note button is enabled only for issued documents that are not credit notes
    // themselves.
    nota_->setEnabled(!bozza && !modello_->nota_di_credito(*riga));
}

// The phrase messages use. A draft is named by its date, an issued document by its number. After
// "del", "la fattura N. 3" becomes "della fattura N. 3".
QString VistaFatture::documento(int riga) const {
    const bool nota = modello_->nota_di_credito(riga);
    if (modello_->stato_documento(riga) == parola(BOZZA))
        return (nota ? QStringLiteral("la bozza di nota di credito del ")
                     : QStringLiteral("la bozza di fattura del ")) +
               modello_->giorno(riga);
    return (nota ? QStringLiteral("la nota di credito N. ") : QStringLiteral("la fattura N. ")) +
           modello_->numero_documento(riga);
}

void VistaFatture::modifica() {
    if (const auto r = selezionata()) azioni_.modifica(modello_->id(*r));
}

void VistaFatture::cambia_stato(const QString& stato) {
    const auto riga = selezionata();
    // No selection, or the state the document already has: nothing is written.
    if (!riga || stato == modello_->stato_documento(*riga)) return;
    // Back from the exchange system only as rejected, and only on the user's word.
    if (modello_->stato_documento(*riga) == parola(INVIATA) && stato == parola(SCARTATA) &&
        !interazione_.chiedi(this, QStringLiteral("Documento scartato"),
                             QStringLiteral("Il Sistema di Interscambio ha scartato %1?\nIl "
                                            "documento tornerà modificabile e il prossimo file XML "
                                            "avrà un nuovo progressivo d'invio.")
                                 .arg(documento(*riga)))) {
        // On refusal, aggiorna_azioni puts the box back to the stored state.
        aggiorna_azioni();
        return;
    }
    // Written to storage first; the model row changes only on success, and any failure puts the
    // box back.
    const Esito esito = update_stato_fattura(modello_->id(*riga), stato.toStdString());
    if (!esito.ok) {
        mostra_rifiuto(interazione_, this,
                       QStringLiteral("Impossibile cambiare lo stato del%1.").arg(documento(*riga)),
                       esito.testo);
        aggiorna_azioni();
        return;
    }
    // The row stays shown under a state filter until the filter is chosen again.
    modello_->imposta_stato(*riga, stato);
    // The new state word can change a column's width.
    adatta_colonne();
    aggiorna_azioni();
}

void VistaFatture::esporta_xml() {
    const auto riga = selezionata();
    if (!riga) return;
    // The same day is used for the check and for the export.
    const std::chrono::year_month_day oggi(std::chrono::floor<std::chrono::days>(orologio_()));
    // What stops the file is said, all of it, before the user picks a folder for nothing.
    if (const auto motivo = motivo_per_non_esportare(modello_->id(*riga), oggi)) {
        interazione_.errore(this, QStringLiteral("File XML non creato"),
                            QStringLiteral("Impossibile creare il file XML del%1:\n%2")
                                .arg(documento(*riga), QString::fromStdString(*motivo)));
        return;
    }
    QSettings impostazioni = impostazioni_locali();
    // The last folder used, or the user's Documents folder the first time.
    const QString iniziale =
        impostazioni
            .value(CHIAVE_CARTELLA_XML,
                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString();
    const QString cartella =
        interazione_.scegli_cartella(this, QStringLiteral("Cartella del file XML"), iniziale);
    // An empty result means the choice was cancelled: no file is written and the stored folder
    // stays the same.
    if (cartella.isEmpty()) return;
    // The folder is remembered before the export, so it is kept even if the export fails.
    impostazioni.setValue(CHIAVE_CARTELLA_XML, cartella);
    // esito.testo holds the reason on failure and the written path on success.
    const Esito esito = esporta_xml_fattura(modello_->id(*riga), cartella.toStdString(), oggi);
    if (!esito.ok) {
        interazione_.errore(this, QStringLiteral("File XML non creato"),
                            QStringLiteral("Impossibile creare il file XML del%1:\n%2")
                                .arg(documento(*riga), QString::fromStdString(esito.testo)));
        return;
    }
    interazione_.informa(this, QStringLiteral("File XML creato"),
                         QStringLiteral("Il file è stato salvato in:\n%1\n\nTrasmetti il file al "
                                        "Sistema di Interscambio dal portale dell'Agenzia delle "
                                        "Entrate o tramite il tuo intermediario.")
                             .arg(QString::fromStdString(esito.testo)));
}

void VistaFatture::stampa_pdf() {
    const auto riga = selezionata();
    if (!riga) return;
    const EsitoStampa esito =
        stampa_fattura(modello_->id(*riga), [this](const std::filesystem::path& file) {
            return interazione_.apri_file(QString::fromStdString(file.string()));
        });
    if (!esito.percorso) interazione_.errore(this, esito.titolo, esito.testo);
    // Written but not opened: the user is told where the file is.
    else if (!esito.testo.isEmpty())
        interazione_.avvisa(this, esito.titolo, esito.testo);
}

void VistaFatture::elimina() {
    const auto riga = selezionata();
    if (!riga) return;
    // Built before deletion, while the row still describes the document.
    const QString quale = documento(*riga);
    if (!interazione_.chiedi(this, QStringLiteral("Conferma"),
                             QStringLiteral("Eliminare %1?").arg(quale)))
        return;
    if (const Esito esito = delete_fattura(modello_->id(*riga)); !esito.ok) {
        mostra_rifiuto(interazione_, this, QStringLiteral("Impossibile eliminare %1.").arg(quale),
                       esito.testo);
        return;
    }
    // The list is not reloaded here; the caller's mostra_di_nuovo action takes over.
    azioni_.mostra_di_nuovo();
}

void VistaFatture::esporta() {
    // The CSV holds only the rows the current filters show.
    TabellaCsv tabella{
        {"Numero", "Tipo", "Data", "Cliente", "Imponibile", "IVA", "Totale", "Stato", "Preventivo"},
        {}};
    tabella.righe.reserve(static_cast<std::size_t>(modello_->rowCount()));
    const auto euro = [this](int i, ModelloFatture::Colonna colonna) {
        // Amounts are stored in cents: 12345 is written as 123.45.
        return cella_importo(static_cast<double>(modello_->importo(i, colonna)) / 100.0);
    };
    for (int i = 0; i < modello_->rowCount(); ++i) {
        const Row& r = modello_->riga(i);
        tabella.righe.push_back({cella_testo(modello_->numero_documento(i).toStdString()),
                                 cella_testo(nome_tipo_documento(r.testo("tipo"))),
                                 cella_data(modello_->giorno(i).toStdString()),
                                 cella_testo(r.testo("nome_cliente")),
                                 euro(i, ModelloFatture::IMPONIBILE), euro(i, ModelloFatture::IVA),
                                 euro(i, ModelloFatture::TOTALE), cella_testo(r.testo("stato")),
                                 cella_testo(r.testo("numero_preventivo"))});
    }
    const QString anno = anno_->currentText();
    // The file is named after the year filter, fatture_ plus the year, or fatture.csv for all
    // years.
    esporta_csv(interazione_, this,
                anno == TUTTI_GLI_ANNI ? QStringLiteral("fatture.csv")
                                       : QStringLiteral("fatture_%1.csv").arg(anno),
                tabella);
}

// On a failed read the rows already shown stay, and the notice appears.
void VistaFatture::rileggi() {
    auto fatture = get_elenco_fatture();
    aggiorna_avviso_lettura(avviso_, fatture.has_value());
    if (!fatture) return;
    modello_->imposta(std::move(*fatture));
    applica_filtro();
}

void VistaFatture::mostra_di_nuovo(const QString& filtro, std::optional<std::int64_t> scritto) {
    // Setting the text already re-filters through textChanged.
    ricerca_->setText(filtro);
    if (scritto) {
        // Moves the year filter to the written document's year.
        if (const auto anno = modello_->anno_di(*scritto))
            anno_->setCurrentText(QString::number(*anno));
        applica_filtro();
        // If the state filter or the search still hide the document, both are cleared. A draft
        // under the filter for issued documents is then shown.
        if (modello_->posizione(*scritto) < 0) {
            filtro_stato_->setCurrentIndex(0);
            ricerca_->clear();
            applica_filtro();
        }
        // Set after filtering, because riseleziona on each model reset clears scelto_ when the id
        // is not shown.
        scelto_ = scritto;
        riseleziona();
    }
    // Once the view is on screen, the keyboard in the list.
    QMetaObject::invokeMethod(
        tabella_, [tabella = tabella_] { tabella->setFocus(Qt::OtherFocusReason); },
        Qt::QueuedConnection);
}

} // namespace corvello
