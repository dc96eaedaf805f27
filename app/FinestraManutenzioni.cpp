/*
 * Maintenance window for one vehicle row. A bar of four entries and a "+" button adds an expense
 * through add_manutenzione, and a scrolling column lists the vehicle's expenses from
 * get_manutenzioni_veicolo, each with an X button bound to its id. Every add or delete reloads the
 * list from the store whatever the outcome, and then reports any refusal through mostra_rifiuto.
 * ha_modifiche treats any text typed in the four entries as unsaved, so reject asks before
 * closing.
 */
#include "FinestraManutenzioni.h"

#include "Interazione.h"
#include "calcolo/utils.h"
#include "contenitori.h"
#include "dati/database.h"
#include "etichetta_troncata.h"
#include "schermo.h"
#include "testo/formato.h"
#include "testo/numero_digitato.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace corvello {

namespace {

QLineEdit* campo(QWidget* genitore, const QString& segnaposto, int larghezza) {
    auto* c = new QLineEdit(genitore);
    c->setPlaceholderText(segnaposto);
    // Never narrower than its hint, padding included.
    c->setFixedWidth(std::max(larghezza, c->fontMetrics().horizontalAdvance(segnaposto) + 28));
    return c;
}

// The entry's number; the empty text counts as 0.
NumeroDigitato numero_o_zero(const QLineEdit* campo) {
    const std::string testo = campo->text().toStdString();
    // A blank Km or Costo entry is saved as 0. Any other text goes to leggi_numero_digitato, which
    // can report it as ambiguous or unreadable.
    if (testo.empty()) return {NumeroDigitato::Esito::numero, 0.0};
    return leggi_numero_digitato(testo);
}

QString testo_costo(const Value& costo) {
    // A numeric cost is formatted as an amount. Any other stored value is shown raw after "€ ".
    if (const auto importo = costo.numero())
        return QString::fromStdString(formatta_importo(*importo));
    return QStringLiteral("€ ") + QString::fromStdString(testo_valore(costo));
}

} // namespace

FinestraManutenzioni::FinestraManutenzioni(QWidget* owner, Interazione& interazione, Row veicolo)
    : QDialog(owner), interazione_(interazione), veicolo_(std::move(veicolo)) {
    setObjectName(QStringLiteral("manutenzioni"));
    // nome_profilo comes from the stored row and appears in the title and in the heading below.
    setWindowTitle(QStringLiteral("Manutenzioni: ") +
                   QString::fromStdString(veicolo_.testo("nome_profilo")));
    adatta_allo_schermo(*this, QSize(700, 500));
    setWindowModality(Qt::ApplicationModal);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);

    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(10, 10, 10, 10);
    colonna->setSpacing(10);

    auto* intestazione = new QLabel(windowTitle(), this);
    intestazione->setObjectName(QStringLiteral("titoloModulo"));
    // Plain text, so a profile name is shown as written and never read as markup.
    intestazione->setTextFormat(Qt::PlainText);
    colonna->addWidget(intestazione);

    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("barraNuovaSpesa"));
    auto* riga = new QHBoxLayout(barra);
    riga->setContentsMargins(10, 10, 10, 10);
    riga->setSpacing(5);
    auto* etichetta = new QLabel(QStringLiteral("Nuova Spesa:"), barra);
    etichetta->setObjectName(QStringLiteral("etichettaForte"));
    riga->addWidget(etichetta);
    data_ = campo(barra, QStringLiteral("DD/MM/YYYY"), 100);
    descrizione_ = campo(barra, QStringLiteral("Descrizione"), 200);
    km_ = campo(barra, QStringLiteral("Km"), 80);
    costo_ = campo(barra, QStringLiteral("€ Costo"), 80);
    // The widgets are added in the order of campi_nuova_spesa: date, description, km, cost.
    for (auto* c : campi_nuova_spesa())
        riga->addWidget(c);
    aggiungi_ = new QPushButton(QStringLiteral("+"), barra);
    aggiungi_->setObjectName(QStringLiteral("aggiungi"));
    aggiungi_->setFixedWidth(40);
    // As the dialog's default button, "+" is pressed by Enter typed in any of the entries.
    aggiungi_->setDefault(true);
    aggiungi_->setCursor(Qt::PointingHandCursor);
    connect(aggiungi_, &QPushButton::clicked, this, &FinestraManutenzioni::salva_manut);
    riga->addWidget(aggiungi_);
    riga->addStretch(1);
    colonna->addWidget(barra);

    auto* scheda = new QFrame(this);
    scheda->setObjectName(QStringLiteral("schedaModulo"));
    auto* interno = new QVBoxLayout(scheda);
    interno->setContentsMargins(8, 8, 8, 8);
    auto* scorrimento = new QScrollArea(scheda);
    scorrimento->setObjectName(QStringLiteral("areaElenco"));
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    elenco_ = new QWidget(scorrimento);
    elenco_->setObjectName(QStringLiteral("elencoSpese"));
    colonna_elenco_ = new QVBoxLayout(elenco_);
    colonna_elenco_->setContentsMargins(0, 0, 0, 0);
    colonna_elenco_->setSpacing(4);
    // The stretch stays the last item; rows are inserted before it, so they stack at the top.
    colonna_elenco_->addStretch(1);
    scorrimento->setWidget(elenco_);
    interno->addWidget(scorrimento);
    colonna->addWidget(scheda, 1);

    refresh_list();
    show();
    // The window opens with the date entry ready for typing.
    data_->setFocus();
}

// Only items with a widget are kept, which leaves out the trailing stretch.
QList<QWidget*> FinestraManutenzioni::righe() const {
    QList<QWidget*> elenco;
    for (int i = 0; i < colonna_elenco_->count(); ++i)
        if (QWidget* w = colonna_elenco_->itemAt(i)->widget()) elenco.push_back(w);
    return elenco;
}

// Any non-empty entry counts as a change, even one holding only spaces.
bool FinestraManutenzioni::ha_modifiche() const {
    const auto campi = campi_nuova_spesa();
    return std::any_of(campi.begin(), campi.end(),
                       [](const QLineEdit* c) { return !c->text().isEmpty(); });
}

void FinestraManutenzioni::reject() {
    if (!puo_uscire(this, interazione_)) return;
    QDialog::reject();
}

void FinestraManutenzioni::salva_manut() {
    const QString data = data_->text();
    // The date is checked first; an invalid date stops the save before any number is read.
    if (!validare_data(data.toStdString())) {
        interazione_.errore(this, QStringLiteral("Errore Data"),
                            QStringLiteral("Formato data non valido."));
        return;
    }
    const NumeroDigitato km = numero_o_zero(km_);
    const NumeroDigitato costo = numero_o_zero(costo_);
    // Km is checked before Costo, and only the first ambiguous entry is reported, with its name
    // and text.
    for (const auto& [numero, campo, nome] :
         {std::tuple{km, km_, "Km"}, std::tuple{costo, costo_, "Costo"}}) {
        if (numero.esito != NumeroDigitato::Esito::ambiguo) continue;
        interazione_.errore(
            this, QStringLiteral("Errore"),
            QString::fromStdString(spiega_numero_ambiguo(nome, campo->text().toStdString())));
        return;
    }
    // This catches text that is neither a number nor ambiguous.
    if (!km.letto() || !costo.letto()) {
        interazione_.errore(this, QStringLiteral("Errore"),
                            QStringLiteral("Controlla i numeri inseriti"));
        return;
    }
    // The vehicle's id is passed as its stored value; km and cost are the numbers read, 0 for
    // blank.
    const auto id = add_manutenzione(Row{{"id_veicolo", veicolo_["id"]},
                                         {"data", data.toStdString()},
                                         {"descrizione", descrizione_->text().toStdString()},
                                         {"km_al_momento", km.valore},
                                         {"costo", costo.valore}});
    // The list is reloaded before the result is checked, so it matches the store even after a
    // refusal.
    refresh_list();
    // On a refusal the typed entries are kept so the user can retry. Only success clears them,
    // which also makes ha_modifiche false.
    if (!id) {
        mostra_rifiuto(interazione_, this,
                       QStringLiteral("La spesa non è stata salvata: il database ha rifiutato la "
                                      "scrittura."),
                       id.testo);
        return;
    }
    for (auto* c : campi_nuova_spesa())
        c->clear();
    data_->setFocus();
}

void FinestraManutenzioni::elimina(std::int64_t id) {
    // Deletion runs at once, with no confirmation question, and the list is reloaded before any
    // refusal is shown.
    const Esito esito = delete_manutenzione(id);
    refresh_list();
    if (!esito.ok)
        mostra_rifiuto(interazione_, this,
                       QStringLiteral("La spesa non è stata eliminata: il database ha rifiutato "
                                      "la richiesta."),
                       esito.testo);
}

void FinestraManutenzioni::refresh_list() {
    // All the rows of the previous load are removed before the list is rebuilt.
    for (QWidget* w : righe())
        togli(w);
    const Value& id_veicolo = veicolo_["id"];
    // A vehicle without an integer id, or a failed read (nullopt), both give an empty list.
    const auto spese = id_veicolo.e_intero() ? get_manutenzioni_veicolo(id_veicolo.intero())
                                             : std::optional<Rows>{};
    int posizione = 0;
    for (const Row& spesa : spese.value_or(Rows{})) {
        auto* riga = new QFrame(elenco_);
        riga->setObjectName(QStringLiteral("rigaManutenzione"));
        auto* disposizione = new QHBoxLayout(riga);
        disposizione->setContentsMargins(10, 6, 6, 6);
        disposizione->setSpacing(5);
        // A long description is cut with "…" and shows whole as the tooltip.
        auto* testo = new EtichettaTroncata(
            QString::fromStdString(spesa.testo("data") + " | " + spesa.testo("descrizione") +
                                   " | " + spesa.testo("km_al_momento") + " km"),
            riga);
        testo->setObjectName(QStringLiteral("testoSpesa"));
        disposizione->addWidget(testo, 1);
        auto* costo = new QLabel(testo_costo(spesa["costo"]), riga);
        costo->setObjectName(QStringLiteral("costoSpesa"));
        disposizione->addWidget(costo);
        auto* x = new QPushButton(QStringLiteral("X"), riga);
        x->setObjectName(QStringLiteral("eliminaSpesa"));
        x->setFixedWidth(30);
        x->setAutoDefault(false);
        x->setCursor(Qt::PointingHandCursor);
        const Value& id = spesa["id"];
        // Only an integer id gets connected; otherwise the X button does nothing.
        if (id.e_intero())
            connect(x, &QPushButton::clicked, this, [this, id = id.intero()] { elimina(id); });
        disposizione->addWidget(x);
        // posizione keeps the query's order, top to bottom, above the stretch.
        colonna_elenco_->insertWidget(posizione++, riga);
    }
}

} // namespace corvello
