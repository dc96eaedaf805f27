#include "views/VistaArchivio.h"

#include "Interazione.h"
#include "SceltaProtetta.h"
#include "attesa_server.h"
#include "contenitori.h"
#include "dati/attesa_del_server.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/numeri_preventivi.h"
#include "esporta_csv.h"
#include "parole.h"
#include "testo/formato.h"
#include "views/DelegatoPreventivo.h"
#include "views/FinestraInvii.h"
#include "views/ModelloArchivio.h"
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
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace corvello {

namespace {

// More cards than the tallest screen shows.
constexpr std::int64_t PRIMA_LETTURA = 40;
constexpr int ATTESA_MASSIMA_MS = 100;
// The rest a page at a time: a few milliseconds each.
constexpr std::int64_t PAGINA = 1000;

// The periods offered, in the order filtro_scelto reads them; the last asks for two days.
constexpr const char* PERIODI[] = {"Tutto il periodo", "Questo mese", "Ultimi 3 mesi", "Quest'anno",
                                   "Tra due date"};

} // namespace

VistaArchivio::VistaArchivio(Interazione& interazione, Azioni azioni,
                             std::function<IstanteLocale()> orologio, QWidget* genitore)
    : QWidget(genitore), interazione_(interazione), azioni_(std::move(azioni)),
      orologio_(std::move(orologio)) {
    const auto [contenitore, interno] =
        crea_impalcatura(this, QStringLiteral("Archivio Preventivi"));
    // Quotes written by another program since the start get their numbers before they show.
    if (numerazione_da_rivedere()) numera_preventivi();

    interno->addWidget(crea_filtri(contenitore));
    interno->addWidget(crea_ordine(contenitore));

    modello_ = new ModelloArchivio(this);
    delegato_ = new DelegatoPreventivo(
        *modello_,
        [this](int riga, const QString& stato) { _cambia_stato_preventivo(riga, stato); }, this);
    lista_ = crea_lista_schede(contenitore, modello_, delegato_, this);
    connect(delegato_, &DelegatoPreventivo::pulsante_premuto, this, &VistaArchivio::premi);
    new GuidaSchede(
        lista_, [this](int riga) { premi(riga, DelegatoPreventivo::modifica); },
        [this](int riga) { return voci_menu(riga); });
    avviso_ = crea_avviso_lettura(contenitore);
    interno->addWidget(avviso_);
    nessuno_ = new QLabel(contenitore);
    nessuno_->setObjectName(QStringLiteral("nessunRisultato"));
    nessuno_->setAlignment(Qt::AlignCenter);
    nessuno_->setWordWrap(true);
    nessuno_->hide();
    interno->addWidget(nessuno_);
    interno->addWidget(lista_, 1);

    // The first frame shows only the newest quotes: they are read first, the rest once it is
    // painted, so that a long archive opens as fast as a short one.
    auto preventivi = get_elenco_preventivi(PRIMA_LETTURA);
    aggiorna_avviso_lettura(avviso_, preventivi.has_value());
    if (preventivi && static_cast<std::int64_t>(preventivi->size()) == PRIMA_LETTURA) {
        in_lettura_ = true;
        // Counting every quote walks a whole index, tens of milliseconds in a long archive: it
        // runs on another core while the first frame is built, and the count is shown with the
        // first page read after it.
        conteggio_in_corso_ = std::async(std::launch::async, conta_preventivi);
        // Painted or not (a hidden window), the list is completed soon.
        QTimer::singleShot(ATTESA_MASSIMA_MS, this, &VistaArchivio::avvia_lettura);
    }
    modello_->imposta(std::move(preventivi).value_or(Rows{}));
    aggiorna_conteggio();
    // Wherever the keyboard is in the window, while the archive is on screen.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            &VistaArchivio::aggiorna);
}

QWidget* VistaArchivio::crea_filtri(QWidget* genitore) {
    auto* riga = new QWidget(genitore);
    auto* filtri = new QHBoxLayout(riga);
    filtri->setContentsMargins(10, 10, 10, 0);
    filtri->setSpacing(6);
    const auto etichetta = [&](const QString& testo, int prima) {
        if (prima) filtri->addSpacing(prima);
        auto* e = new QLabel(testo, riga);
        e->setObjectName(QStringLiteral("etichettaCerca"));
        filtri->addWidget(e);
    };
    etichetta(QStringLiteral("Cerca:"), 0);
    ricerca_ = new QLineEdit(riga);
    ricerca_->setObjectName(QStringLiteral("ricerca"));
    ricerca_->setPlaceholderText(QStringLiteral("Cliente, numero o descrizione..."));
    ricerca_->setMinimumWidth(180);
    ricerca_->setMaximumWidth(300);
    ricerca_->setClearButtonEnabled(true);
    ricerca_->installEventFilter(this);
    filtri->addWidget(ricerca_, 1);

    etichetta(QStringLiteral("Stato:"), 12);
    stato_ = new SceltaProtetta(false, riga);
    stato_->setObjectName(QStringLiteral("filtroStato"));
    stato_->setAccessibleName(QStringLiteral("Filtra per stato"));
    stato_->addItem(QStringLiteral("Tutti"));
    stato_->addItems(stati_preventivo());
    connect(stato_, &SceltaProtetta::scelto, this, &VistaArchivio::applica_filtro);
    filtri->addWidget(stato_);

    etichetta(QStringLiteral("Periodo:"), 12);
    periodo_ = new SceltaProtetta(false, riga);
    periodo_->setObjectName(QStringLiteral("filtroPeriodo"));
    periodo_->setAccessibleName(QStringLiteral("Filtra per periodo"));
    for (const char* voce : PERIODI)
        periodo_->addItem(QString::fromUtf8(voce));
    filtri->addWidget(periodo_);
    dal_ = new QLineEdit(riga);
    al_ = new QLineEdit(riga);
    for (QLineEdit* data : {dal_, al_}) {
        data->setPlaceholderText(QStringLiteral("GG/MM/AAAA"));
        data->setFixedWidth(118);
        data->hide();
        // Each key: a whole date filters at once, a date half typed waits.
        connect(data, &QLineEdit::textEdited, this, &VistaArchivio::applica_filtro);
    }
    dal_->setAccessibleName(QStringLiteral("Dal giorno"));
    al_->setAccessibleName(QStringLiteral("Al giorno"));
    filtri->addWidget(dal_);
    filtri->addWidget(al_);
    connect(periodo_, &SceltaProtetta::scelto, this, [this] {
        const bool intervallo =
            periodo_->currentIndex() == static_cast<int>(std::size(PERIODI)) - 1;
        dal_->setVisible(intervallo);
        al_->setVisible(intervallo);
        applica_filtro();
        if (intervallo) dal_->setFocus(Qt::OtherFocusReason);
    });
    filtri->addStretch(0);
    return riga;
}

QWidget* VistaArchivio::crea_ordine(QWidget* genitore) {
    auto* riga = new QWidget(genitore);
    auto* ordine = new QHBoxLayout(riga);
    ordine->setContentsMargins(10, 6, 10, 5);
    ordine->setSpacing(6);
    auto* etichetta = new QLabel(QStringLiteral("Ordina per:"), riga);
    etichetta->setObjectName(QStringLiteral("etichettaCerca"));
    ordine->addWidget(etichetta);
    ordine_ = new SceltaProtetta(false, riga);
    ordine_->setObjectName(QStringLiteral("ordine"));
    ordine_->setAccessibleName(QStringLiteral("Ordina per"));
    ordine_->addItems({QStringLiteral("Data"), QStringLiteral("Numero"), QStringLiteral("Cliente"),
                       QStringLiteral("Prezzo")});
    connect(ordine_, &SceltaProtetta::scelto, this, &VistaArchivio::applica_ordine);
    ordine->addWidget(ordine_);
    verso_ = new QPushButton(riga);
    verso_->setObjectName(QStringLiteral("verso"));
    verso_->setCheckable(true);
    verso_->setCursor(Qt::PointingHandCursor);
    const auto testo_verso = [this] {
        verso_->setText(verso_->isChecked() ? QStringLiteral("↑ Crescente")
                                            : QStringLiteral("↓ Decrescente"));
    };
    testo_verso();
    connect(verso_, &QPushButton::toggled, this, [this, testo_verso] {
        testo_verso();
        applica_ordine();
    });
    ordine->addWidget(verso_);
    conteggio_ = crea_conteggio(riga);
    ordine->addSpacing(16);
    ordine->addWidget(conteggio_);
    valore_ = new QLabel(riga);
    valore_->setObjectName(QStringLiteral("valoreArchivio"));
    valore_->setTextFormat(Qt::PlainText);
    ordine->addSpacing(12);
    ordine->addWidget(valore_);
    ordine->addStretch(1);
    aggiorna_ = pulsante(QStringLiteral("Aggiorna"), "aggiorna", riga);
    aggiorna_->setToolTip(QStringLiteral("Rileggi i preventivi dall'archivio (F5)"));
    // The keyboard has F5: Tab goes on from the order to the export and the cards.
    aggiorna_->setFocusPolicy(Qt::NoFocus);
    connect(aggiorna_, &QPushButton::clicked, this, &VistaArchivio::aggiorna);
    ordine->addWidget(aggiorna_);
    ordine->addSpacing(8);
    esporta_ = pulsante(QStringLiteral("Esporta CSV"), "esporta", riga);
    esporta_->setToolTip(QStringLiteral("Salva in un file CSV i preventivi mostrati"));
    connect(esporta_, &QPushButton::clicked, this, &VistaArchivio::esporta);
    ordine->addWidget(esporta_);
    return riga;
}

FiltroArchivio VistaArchivio::filtro_scelto() const {
    using namespace std::chrono;
    FiltroArchivio filtro;
    filtro.testo = ricerca_->text();
    if (stato_->currentIndex() > 0) filtro.stato = stato_->currentText();
    const sys_days oggi = floor<days>(orologio_());
    const year_month_day giorno(oggi);
    switch (periodo_->currentIndex()) {
    case 1: // this month
        filtro.dal = sys_days(giorno.year() / giorno.month() / 1);
        filtro.al = oggi;
        break;
    case 2: { // the last three months: from the same day three months ago, or the month's end
        const year_month_day prima = giorno - months(3);
        filtro.dal = prima.ok() ? sys_days(prima) : sys_days(prima.year() / prima.month() / last);
        filtro.al = oggi;
        break;
    }
    case 3: // this year
        filtro.dal = sys_days(giorno.year() / January / 1);
        filtro.al = oggi;
        break;
    case 4: // between two days typed
        for (auto [campo, limite] : {std::pair{dal_, &filtro.dal}, std::pair{al_, &filtro.al}}) {
            const auto letta = leggi_data(campo->text().trimmed().toStdString());
            if (letta) *limite = sys_days(*letta);
            const bool errata = !letta && !campo->text().trimmed().isEmpty();
            if (campo->property("errato").toBool() != errata) {
                campo->setProperty("errato", errata);
                campo->style()->unpolish(campo);
                campo->style()->polish(campo);
            }
        }
        break;
    default:
        break;
    }
    return filtro;
}

void VistaArchivio::applica_filtro() {
    modello_->filtra(filtro_scelto());
    aggiorna_conteggio();
}

void VistaArchivio::applica_ordine() {
    // Sorting needs every quote.
    completa_lettura();
    modello_->ordina(static_cast<OrdineArchivio>(ordine_->currentIndex()), verso_->isChecked());
    aggiorna_conteggio();
}

std::optional<std::int64_t> VistaArchivio::conteggio_atteso() {
    // On the server the count may wait behind another PC's work: the window keeps painting.
    if (sul_server()) attendi_server([this] { conteggio_in_corso_.wait(); });
    return conteggio_in_corso_.get();
}

bool VistaArchivio::leggi_pagina() {
    if (conteggio_in_corso_.valid()) quanti_ = conteggio_atteso();
    auto pagina = get_elenco_preventivi_dopo(modello_->ultima_letta(), PAGINA);
    const bool finita = !pagina || static_cast<std::int64_t>(pagina->size()) < PAGINA;
    aggiorna_avviso_lettura(avviso_, pagina.has_value());
    if (pagina) modello_->aggiungi(std::move(*pagina));
    modello_->prepara_filtro();
    if (finita) in_lettura_ = false;
    aggiorna_conteggio();
    return finita;
}

void VistaArchivio::avvia_lettura() {
    if (lettura_avviata_) return;
    lettura_avviata_ = true;
    continua_lettura();
}

void VistaArchivio::continua_lettura() {
    // One page a turn of the event loop: what the user does in between is served at once. None
    // while the window waits for the server.
    quando_libero(this, [this] {
        if (in_lettura_ && !leggi_pagina())
            QTimer::singleShot(0, this, &VistaArchivio::continua_lettura);
    });
}

void VistaArchivio::completa_lettura() {
    while (in_lettura_)
        leggi_pagina();
}

void VistaArchivio::refresh_list(const QString& filtro) {
    // What was read answers at once; the pages still to come are filtered as they arrive.
    if (ricerca_->text() != filtro) ricerca_->setText(filtro);
    applica_filtro();
}

void VistaArchivio::esporta() {
    completa_lettura();
    TabellaCsv tabella{
        {"Numero", "Data", "Cliente", "Descrizione Lavoro", "Prezzo (€)", "Stato", "Ultimo invio"},
        {}};
    tabella.righe.reserve(static_cast<std::size_t>(modello_->rowCount()));
    for (int i = 0; i < modello_->rowCount(); ++i) {
        const Row& r = modello_->riga(i);
        tabella.righe.push_back(
            {cella_testo(modello_->numero(i).toStdString()),
             cella_giorno_di_utc(r.testo("data_creazione")), cella_testo(r.testo("nome_cliente")),
             cella_testo(r.testo("descrizione_lavoro")), cella_importo(r.numero("prezzo_finale")),
             cella_testo(r.testo("stato")), cella_testo(modello_->ultimo_invio(i).toStdString())});
    }
    esporta_csv(interazione_, this, QStringLiteral("preventivi.csv"), tabella);
}

void VistaArchivio::aggiorna() {
    const QModelIndex corrente = lista_->currentIndex();
    const std::optional<std::int64_t> scelto =
        corrente.isValid() ? std::optional(modello_->id(corrente.row())) : std::nullopt;
    const int scorrimento = lista_->verticalScrollBar()->value();
    // The pages still to come belong to the old list: the whole list is read now.
    in_lettura_ = false;
    if (conteggio_in_corso_.valid()) conteggio_atteso();
    if (numerazione_da_rivedere()) numera_preventivi();
    auto preventivi = get_elenco_preventivi();
    aggiorna_avviso_lettura(avviso_, preventivi.has_value());
    // A failed read leaves the cards read before, under the line that says why.
    if (preventivi) {
        modello_->imposta(std::move(*preventivi));
        modello_->filtra(filtro_scelto());
        // The list comes newest first, as it was read; any other order is made again.
        if (ordine_->currentIndex() != 0 || verso_->isChecked())
            modello_->ordina(static_cast<OrdineArchivio>(ordine_->currentIndex()),
                             verso_->isChecked());
    }
    aggiorna_conteggio();
    if (scelto)
        if (const int riga = modello_->posizione(*scelto); riga >= 0)
            lista_->setCurrentIndex(modello_->index(riga));
    lista_->verticalScrollBar()->setValue(scorrimento);
}

void VistaArchivio::rileggi_preventivo(std::int64_t id) {
    if (auto letto = get_voce_elenco_preventivi(id)) modello_->sostituisci(id, *letto);
}

void VistaArchivio::aggiorna_conteggio() {
    // While the list is read the total is the count of all quotes, once it is known; without a
    // filter every one of them is as good as shown. Their value is told once all are read.
    if (!in_lettura_)
        mostra_conteggio(conteggio_, modello_->rowCount(), modello_->totale());
    else if (quanti_)
        mostra_conteggio(conteggio_, modello_->filtrato() ? modello_->rowCount() : *quanti_,
                         *quanti_);
    else
        conteggio_->clear();
    if (in_lettura_)
        valore_->clear();
    else
        valore_->setText(QStringLiteral("Valore: ") +
                         QString::fromStdString(formatta_importo(modello_->valore_mostrato())));
    const bool vuota = !in_lettura_ && modello_->rowCount() == 0;
    if (vuota)
        nessuno_->setText(modello_->totale() == 0
                              ? QStringLiteral("Nessun preventivo in archivio.")
                              : QStringLiteral("Nessun preventivo corrisponde ai filtri scelti."));
    nessuno_->setVisible(vuota && avviso_->isHidden());
}

void VistaArchivio::mostra_di_nuovo(const QString& filtro, std::optional<std::int64_t> scritto) {
    completa_lettura();
    mostra_scritto(
        ricerca_, lista_, filtro, scritto, [this](const QString& f) { refresh_list(f); },
        [this](std::int64_t id) { return modello_->posizione(id); });
}

std::vector<VoceMenu> VistaArchivio::voci_menu(int riga) {
    const auto premi_ = [this, riga](int pulsante) { return [=, this] { premi(riga, pulsante); }; };
    std::vector<VoceMenu> stati;
    for (const QString& stato : stati_preventivo())
        stati.push_back({stato,
                         [this, riga, stato] { _cambia_stato_preventivo(riga, stato); },
                         {},
                         stato == modello_->stato(riga)});
    std::vector<VoceMenu> voci{
        {QStringLiteral("Modifica"), premi_(DelegatoPreventivo::modifica)},
        {QStringLiteral("Duplica"), premi_(DelegatoPreventivo::duplica)},
        {QStringLiteral("Stampa Cliente"), premi_(DelegatoPreventivo::stampa_cliente)},
        {QStringLiteral("Stampa Interna"), premi_(DelegatoPreventivo::stampa_interna)},
        {QStringLiteral("Email"), premi_(DelegatoPreventivo::email)}};
    if (const QString fattura = modello_->fattura(riga); !fattura.isEmpty())
        voci.push_back({fattura, premi_(DelegatoPreventivo::fattura)});
    if (!modello_->ultimo_invio(riga).isEmpty())
        voci.push_back({QStringLiteral("Invii"), premi_(DelegatoPreventivo::invii)});
    voci.push_back({QStringLiteral("Stato"), {}, std::move(stati)});
    voci.push_back({QStringLiteral("Elimina"), premi_(DelegatoPreventivo::elimina)});
    return voci;
}

void VistaArchivio::_cambia_stato_preventivo(int riga, const QString& stato) {
    if (riga < 0 || riga >= modello_->rowCount()) return;
    const std::int64_t id = modello_->id(riga);
    if (const Esito esito = update_stato_preventivo(id, stato.toStdString()); !esito.ok) {
        mostra_rifiuto(interazione_, this,
                       QStringLiteral("Impossibile cambiare lo stato del preventivo #%1.").arg(id),
                       esito.testo);
        return;
    }
    modello_->imposta_stato(riga, stato);
}

void VistaArchivio::elimina_prev(std::int64_t id) {
    // An invoiced quote is asked about in words: its invoice stays, no longer tied to it.
    QString domanda = QStringLiteral("Eliminare definitivamente?");
    if (const auto voce = get_voce_elenco_preventivi(id);
        voce && (*voce)["fattura_numero"].e_testo())
        domanda = QStringLiteral("Questo preventivo è stato fatturato (fattura N. %1). La fattura "
                                 "resta nel registro delle fatture, ma non sarà più collegata al "
                                 "preventivo.\nEliminare definitivamente il preventivo?")
                      .arg(QString::fromStdString(voce->testo("fattura_numero")));
    if (!interazione_.chiedi(this, QStringLiteral("Conferma"), domanda)) {
        refresh_list(ricerca_->text());
        return;
    }
    if (const Esito esito = delete_preventivo(id); !esito.ok) {
        mostra_rifiuto(interazione_, this,
                       QStringLiteral("Impossibile eliminare il preventivo #%1.").arg(id),
                       esito.testo);
        refresh_list(ricerca_->text());
        return;
    }
    azioni_.mostra_di_nuovo();
}

void VistaArchivio::premi(int riga, int pulsante) {
    if (riga < 0 || riga >= modello_->rowCount()) return;
    // Only a card that tells a send has a list of sends to open.
    if (pulsante == DelegatoPreventivo::invii) {
        if (!modello_->ultimo_invio(riga).isEmpty())
            new FinestraInvii(this, interazione_, modello_->riga(riga));
        return;
    }
    if (pulsante == DelegatoPreventivo::elimina) {
        elimina_prev(modello_->id(riga));
        return;
    }
    // Only an accepted or invoiced quote has the invoice's button.
    if (pulsante == DelegatoPreventivo::fattura && modello_->fattura(riga).isEmpty()) return;
    if (pulsante == DelegatoPreventivo::stato) {
        // Opened once the click that asked for it has been handled.
        QMetaObject::invokeMethod(
            lista_,
            [lista = lista_, indice = QPersistentModelIndex(modello_->index(riga))] {
                if (indice.isValid()) lista->edit(indice);
            },
            Qt::QueuedConnection);
        return;
    }
    // The list holds only what the cards show: the quote's whole row is read for its action.
    const std::int64_t id = modello_->id(riga);
    const auto letto = get_preventivo_completo(id);
    if (!letto) {
        interazione_.errore(this, QStringLiteral("Errore"),
                            QStringLiteral("Impossibile leggere il preventivo #%1.").arg(id));
        return;
    }
    const Row preventivo = *letto;
    switch (pulsante) {
    case DelegatoPreventivo::modifica:
        azioni_.modifica(preventivo);
        break;
    case DelegatoPreventivo::duplica:
        azioni_.duplica(preventivo);
        break;
    case DelegatoPreventivo::stampa_cliente:
        azioni_.stampa(preventivo, QStringLiteral("cliente"));
        break;
    case DelegatoPreventivo::stampa_interna:
        azioni_.stampa(preventivo, QStringLiteral("interno"));
        break;
    case DelegatoPreventivo::email:
        azioni_.invia_email(preventivo);
        break;
    case DelegatoPreventivo::fattura:
        azioni_.fattura(preventivo);
        break;
    default:
        break;
    }
}

bool VistaArchivio::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == ricerca_ && evento->type() == QEvent::KeyRelease) {
        applica_filtro();
    } else if (oggetto == lista_->viewport() && evento->type() == QEvent::MouseMove) {
        segui_puntatore(lista_, *delegato_, *static_cast<QMouseEvent*>(evento));
    } else if (oggetto == lista_->viewport() && evento->type() == QEvent::Paint && in_lettura_) {
        QTimer::singleShot(0, this, &VistaArchivio::avvia_lettura);
    }
    return QWidget::eventFilter(oggetto, evento);
}

} // namespace corvello
