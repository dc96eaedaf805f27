#include "views/VistaArchivio.h"

#include "Interazione.h"
#include "dati/database.h"
#include "parole.h"
#include "views/DelegatoPreventivo.h"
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
#include <QTimer>
#include <QVBoxLayout>

namespace corvello {

namespace {

// More cards than the tallest screen shows.
constexpr std::int64_t PRIMA_LETTURA = 40;
constexpr int ATTESA_MASSIMA_MS = 100;
// The rest a page at a time: a few milliseconds each.
constexpr std::int64_t PAGINA = 1000;

} // namespace

VistaArchivio::VistaArchivio(Interazione& interazione, Azioni azioni, QWidget* genitore)
    : QWidget(genitore), interazione_(interazione), azioni_(std::move(azioni)) {
    const auto [contenitore, interno] =
        crea_impalcatura(this, QStringLiteral("Archivio Preventivi"));

    auto* intestazione = new QHBoxLayout;
    intestazione->setContentsMargins(10, 10, 10, 5);
    auto* cerca = new QLabel(QStringLiteral("Cerca Preventivo:"), contenitore);
    cerca->setObjectName(QStringLiteral("etichettaCerca"));
    intestazione->addWidget(cerca);
    intestazione->addSpacing(5);
    ricerca_ = new QLineEdit(contenitore);
    ricerca_->setObjectName(QStringLiteral("ricerca"));
    ricerca_->setPlaceholderText(QStringLiteral("Nome Cliente o ID..."));
    ricerca_->setFixedWidth(250);
    ricerca_->installEventFilter(this);
    intestazione->addWidget(ricerca_);
    conteggio_ = crea_conteggio(contenitore);
    intestazione->addSpacing(12);
    intestazione->addWidget(conteggio_);
    intestazione->addStretch(1);
    interno->addLayout(intestazione);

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
}

bool VistaArchivio::leggi_pagina() {
    if (conteggio_in_corso_.valid()) quanti_ = conteggio_in_corso_.get();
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
    // One page a turn of the event loop: what the user does in between is served at once.
    if (in_lettura_ && !leggi_pagina())
        QTimer::singleShot(0, this, &VistaArchivio::continua_lettura);
}

void VistaArchivio::completa_lettura() {
    while (in_lettura_)
        leggi_pagina();
}

void VistaArchivio::refresh_list(const QString& filtro) {
    // What was read answers at once; the pages still to come are filtered as they arrive.
    modello_->filtra(filtro);
    aggiorna_conteggio();
}

void VistaArchivio::aggiorna_conteggio() {
    // While the list is read the total is the count of all quotes, once it is known; without a
    // search every one of them is as good as shown.
    if (!in_lettura_)
        mostra_conteggio(conteggio_, modello_->rowCount(), modello_->totale());
    else if (quanti_)
        mostra_conteggio(conteggio_, modello_->filtrato() ? modello_->rowCount() : *quanti_,
                         *quanti_);
    else
        conteggio_->clear();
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
    return {{QStringLiteral("Modifica"), premi_(DelegatoPreventivo::modifica)},
            {QStringLiteral("Stampa Cliente"), premi_(DelegatoPreventivo::stampa_cliente)},
            {QStringLiteral("Stampa Interna"), premi_(DelegatoPreventivo::stampa_interna)},
            {QStringLiteral("Email"), premi_(DelegatoPreventivo::email)},
            {QStringLiteral("Stato"), {}, std::move(stati)},
            {QStringLiteral("Elimina"), premi_(DelegatoPreventivo::elimina)}};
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
    if (!interazione_.chiedi(this, QStringLiteral("Conferma"),
                             QStringLiteral("Eliminare definitivamente?"))) {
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
    if (pulsante == DelegatoPreventivo::elimina) {
        elimina_prev(modello_->id(riga));
        return;
    }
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
    case DelegatoPreventivo::stampa_cliente:
        azioni_.stampa(preventivo, QStringLiteral("cliente"));
        break;
    case DelegatoPreventivo::stampa_interna:
        azioni_.stampa(preventivo, QStringLiteral("interno"));
        break;
    case DelegatoPreventivo::email:
        azioni_.invia_email(preventivo);
        break;
    default:
        break;
    }
}

bool VistaArchivio::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == ricerca_ && evento->type() == QEvent::KeyRelease) {
        refresh_list(ricerca_->text());
    } else if (oggetto == lista_->viewport() && evento->type() == QEvent::MouseMove) {
        segui_puntatore(lista_, *delegato_, *static_cast<QMouseEvent*>(evento));
    } else if (oggetto == lista_->viewport() && evento->type() == QEvent::Paint && in_lettura_) {
        QTimer::singleShot(0, this, &VistaArchivio::avvia_lettura);
    }
    return QWidget::eventFilter(oggetto, evento);
}

} // namespace corvello
