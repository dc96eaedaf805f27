/*
 * Builds the trip-quote form inside a scroll area and saves it either as a new quote or over the
 * quote that was opened. The form holds the client, vehicle type, description, technical data,
 * preview and client notes. The constructor picks the mode: a row with an id is edited through
 * aperto_, which checks for changes made elsewhere, while a row without one only pre-fills a form
 * that saves as new. campi() reads every box into a CampiPreventivo, and that snapshot is used
 * everywhere: iniziali_ for ha_modifiche, calcolati_ for spotting an outdated preview, and the
 * input of calcola_anteprima and raccogli_dati_preventivo. Pressing the preview button computes
 * the preview and stores the snapshot; later edits to the calculated fields only show or hide a
 * notice and recolour the figures until the button is pressed again.
 */
#include "views/VistaPreventivatore.h"

#include "Interazione.h"
#include "SceltaProtetta.h"
#include "dati/database.h"
#include "dati/numeri_preventivi.h"
#include "parole.h"
#include "tema.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvello {

namespace {

// The two items of the vehicle-type box; the truck item is preselected in crea_dati.
const QString TIPO_FURGONE = QStringLiteral("Furgone (< 3.5t)");
const QString TIPO_CAMION = QStringLiteral("Camion / Bilico (> 3.5t)");
constexpr int LARGHEZZA_MASSIMA_SCELTA = 560;
// Shown in the preview until the first calculation replaces it.
const QString TESTO_ANTEPRIMA = QStringLiteral("Compila i dati e premi 'Calcola Anteprima'...");

// An empty optional yields an empty list, so a failed read leaves the box with no items. When
// solo_stato is given, only rows whose "stato" column equals it are kept; the vehicle box uses
// this to list only PRODUTTIVO vehicles.
QStringList valori_di(const std::optional<Rows>& righe, const char* colonna,
                      std::optional<std::string_view> solo_stato = std::nullopt) {
    QStringList valori;
    for (const Row& r : righe.value_or(Rows{}))
        if (!solo_stato || r.testo("stato") == *solo_stato)
            valori << QString::fromStdString(r.testo(colonna));
    return valori;
}

QComboBox* nuova_scelta(QWidget* genitore, const QStringList& valori) {
    auto* scelta = new SceltaProtetta(true, genitore);
    scelta->addItems(valori);
    // Starts with nothing selected, so currentText() is empty until the user picks an item or
    // riempi sets one.
    scelta->setCurrentIndex(-1);
    return scelta;
}

// These overloads turn each kind of box into the std::string fields of CampiPreventivo, so campi()
// can read every box the same way.
std::string testo(const QComboBox* scelta) {
    return scelta->currentText().toStdString();
}

std::string testo(const QLineEdit* campo) {
    return campo->text().toStdString();
}

std::string testo(const QPlainTextEdit* campo) {
    return campo->toPlainText().toStdString();
}

QString da(const std::string& t) {
    return QString::fromStdString(t);
}

} // namespace

VistaPreventivatore::VistaPreventivatore(Interazione& interazione, Azioni azioni,
                                         const Row* preventivo, QWidget* genitore)
    : QWidget(genitore), interazione_(interazione), azioni_(std::move(azioni)) {
    setObjectName(QStringLiteral("preventivatore"));

    auto* colonna_esterna = new QVBoxLayout(this);
    colonna_esterna->setContentsMargins(0, 0, 0, 0);
    // A quote without an id is a copy to be saved as a new quote.
    std::optional<std::int64_t> id;
    // The id decides between edit mode and new or copy mode for the title, the save button and the
    // change tracking below.
    if (preventivo && preventivo->has("id"))
        id = static_cast<std::int64_t>(preventivo->numero("id"));
    QString testo_titolo = QStringLiteral("Nuovo Preventivo Viaggio");
    // An edited quote shows its formatted number through numero_preventivo, while a copy shows the
    // raw "numero" column of the row it came from.
    if (id)
        testo_titolo = QStringLiteral("Modifica Preventivo N. %1")
                           .arg(QString::fromStdString(numero_preventivo(*preventivo)));
    else if (preventivo)
        testo_titolo += QStringLiteral(" (copia del N. %1)")
                            .arg(QString::fromStdString(preventivo->testo("numero")));
    auto* titolo = new QLabel(testo_titolo, this);
    // Plain text keeps the quote number from being read as markup.
    titolo->setTextFormat(Qt::PlainText);
    titolo->setObjectName(QStringLiteral("titoloVista"));
    colonna_esterna->addWidget(titolo);

    auto* scorrimento = new QScrollArea(this);
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    colonna_esterna->addWidget(scorrimento, 1);
    auto* interno = new QWidget(scorrimento);
    interno->setObjectName(QStringLiteral("campi"));
    scorrimento->setWidget(interno);
    auto* colonna = new QVBoxLayout(interno);
    colonna->setContentsMargins(0, 0, 12, 0);
    colonna->setSpacing(12);

    colonna->addWidget(crea_dati(interno));
    colonna->addWidget(crea_tecnici(interno));
    colonna->addWidget(crea_riepilogo(interno));
    colonna->addWidget(crea_note(interno));

    salva_ = new QPushButton(interno);
    salva_->setObjectName(QStringLiteral("salvaPreventivo"));
    salva_->setFixedHeight(50);
    salva_->setCursor(Qt::PointingHandCursor);
    colonna->addSpacing(8);
    colonna->addWidget(salva_);
    colonna->addSpacing(8);
    colonna->addStretch(1);

    // Filling before iniziali_ is taken makes the copied values the baseline, so a copy opened and
    // left untouched reports no changes.
    if (preventivo && !id) {
        // The copy's texts are read as typed: a new quote needs a client, whatever the original
        // had.
        riempi(campi_da_preventivo(*preventivo));
    }
    // Only in edit mode does mostrati_ hold the loaded fields, so the calculation and the data
    // collection can tell an edit apart from a new quote.
    if (id) {
        mostrati_ = campi_da_preventivo(*preventivo);
        aperto_ = RecordAperto(Tabella::preventivi, *id, *preventivo);
        riempi(*mostrati_);
        salva_->setText(QStringLiteral("SALVA MODIFICHE"));
        // The id is captured by value because the local optional ends with the constructor.
        connect(salva_, &QPushButton::clicked, this, [this, id = *id] { aggiorna_preventivo(id); });
    } else {
        salva_->setText(QStringLiteral("SALVA PREVENTIVO DEFINITIVO"));
        connect(salva_, &QPushButton::clicked, this, &VistaPreventivatore::salva_preventivo);
    }
    // riempi never touches the vehicle-type box, so it keeps the truck default; ha_modifiche
    // ignores that box anyway.
    iniziali_ = campi();
    // These are connected after the fill, so the loading itself never calls controlla_anteprima.
    for (QLineEdit* campo : {km_, ore_, pedaggi_, prezzo_})
        connect(campo, &QLineEdit::textChanged, this, &VistaPreventivatore::controlla_anteprima);
    for (QComboBox* scelta : {tipo_veicolo_, veicolo_, autista_})
        connect(scelta, &QComboBox::currentTextChanged, this,
                &VistaPreventivatore::controlla_anteprima);
}

// The client, the vehicle type for the suggestion, the description.
QWidget* VistaPreventivatore::crea_dati(QWidget* genitore) {
    QWidget* dati = sezione(genitore);
    auto* griglia_dati = new QGridLayout(dati);
    griglia_dati->setContentsMargins(15, 15, 15, 15);
    griglia_dati->setHorizontalSpacing(10);
    griglia_dati->setVerticalSpacing(10);
    // One entry per row: the frame fits any window from 1024 px, and the boxes keep a
    // readable width on a wide screen.
    const auto riga_dati = [&](int riga, const QString& etichetta, QWidget* campo,
                               Qt::Alignment allineamento) {
        griglia_dati->addWidget(new QLabel(etichetta, dati), riga, 0, Qt::AlignLeft | allineamento);
        griglia_dati->addWidget(campo, riga, 1);
    };
    // A client is chosen by company name.
    cliente_ = nuova_scelta(dati, valori_di(get_all_clienti(), "ragione_sociale"));
    cliente_->setMaximumWidth(LARGHEZZA_MASSIMA_SCELTA);
    riga_dati(0, QStringLiteral("Seleziona Cliente:"), cliente_, Qt::AlignVCenter);
    tipo_veicolo_ = nuova_scelta(dati, {TIPO_FURGONE, TIPO_CAMION});
    tipo_veicolo_->setCurrentIndex(tipo_veicolo_->findText(TIPO_CAMION));
    tipo_veicolo_->setMaximumWidth(LARGHEZZA_MASSIMA_SCELTA);
    riga_dati(1, QStringLiteral("Tipo Veicolo (per suggerimento):"), tipo_veicolo_,
              Qt::AlignVCenter);
    descrizione_ = new QPlainTextEdit(dati);
    descrizione_->setFixedHeight(80);
    riga_dati(2, QStringLiteral("Descrizione Lavoro (Cosa fare):"), descrizione_, Qt::AlignTop);
    griglia_dati->setColumnStretch(1, 1);

    return dati;
}

// Vehicle, driver, km, hours, tolls, price and the preview button.
QWidget* VistaPreventivatore::crea_tecnici(QWidget* genitore) {
    QWidget* tecnici = sezione(genitore);
    auto* colonna_tecnici = new QVBoxLayout(tecnici);
    colonna_tecnici->setContentsMargins(15, 15, 15, 15);
    auto* intestazione = new QLabel(QStringLiteral("Dati Tecnici Viaggio"), tecnici);
    intestazione->setObjectName(QStringLiteral("titoloSezione"));
    colonna_tecnici->addWidget(intestazione, 0, Qt::AlignLeft);
    auto* griglia = new QGridLayout;
    griglia->setColumnStretch(1, 1);
    griglia->setColumnStretch(3, 1);
    colonna_tecnici->addLayout(griglia);
    // add_input returns a QComboBox only when its last argument is true, so each static_cast must
    // match the flag passed.
    veicolo_ = static_cast<QComboBox*>(
        add_input(tecnici, griglia, QStringLiteral("Veicolo:"), 0, 0,
                  valori_di(get_all_veicoli(), "nome_profilo", PRODUTTIVO), true));
    autista_ = static_cast<QComboBox*>(add_input(tecnici, griglia, QStringLiteral("Autista:"), 0, 1,
                                                 valori_di(get_all_dipendenti(), "nome_dipendente"),
                                                 true));
    // Line-edit inputs show a "0" placeholder but start empty.
    km_ = static_cast<QLineEdit*>(add_input(tecnici, griglia, QStringLiteral("Km Totali:"), 1, 0));
    ore_ =
        static_cast<QLineEdit*>(add_input(tecnici, griglia, QStringLiteral("Ore Totali:"), 1, 1));
    pedaggi_ =
        static_cast<QLineEdit*>(add_input(tecnici, griglia, QStringLiteral("Pedaggi €:"), 2, 0));
    // The price is placed by hand in columns 2 and 3, the same slot add_input would give with c =
    // 1.
    auto* etichetta_prezzo = new QLabel(QStringLiteral("Prezzo al Cliente €:"), tecnici);
    griglia->addWidget(etichetta_prezzo, 2, 2, Qt::AlignRight);
    prezzo_ = new QLineEdit(tecnici);
    prezzo_->setPlaceholderText(QStringLiteral("0"));
    griglia->addWidget(prezzo_, 2, 3);
    // A doubled ampersand shows one literal "&" instead of marking a keyboard shortcut.
    calcola_ = new QPushButton(QStringLiteral("Calcola Anteprima && Suggerimenti"), tecnici);
    calcola_->setObjectName(QStringLiteral("calcola"));
    calcola_->setCursor(Qt::PointingHandCursor);
    connect(calcola_, &QPushButton::clicked, this, &VistaPreventivatore::_calcola_anteprima);
    // The button spans all four grid columns on its own row.
    griglia->addWidget(calcola_, 3, 0, 1, 4);
    griglia->setRowMinimumHeight(3, 60);

    return tecnici;
}

// The preview, with its notice when outdated.
QWidget* VistaPreventivatore::crea_riepilogo(QWidget* genitore) {
    auto* riepilogo = new QFrame(genitore);
    riepilogo->setObjectName(QStringLiteral("riepilogo"));
    auto* colonna_riepilogo = new QVBoxLayout(riepilogo);
    colonna_riepilogo->setContentsMargins(15, 12, 15, 12);
    // Hidden until controlla_anteprima finds that a calculated field changed after the last
    // calculation.
    anteprima_scaduta_ = new QLabel(
        QStringLiteral("⚠ Anteprima non aggiornata: i dati sono cambiati. Premi «Calcola "
                       "Anteprima & Suggerimenti» per ricalcolarla."),
        riepilogo);
    anteprima_scaduta_->setObjectName(QStringLiteral("anteprimaScaduta"));
    anteprima_scaduta_->setWordWrap(true);
    anteprima_scaduta_->hide();
    colonna_riepilogo->addWidget(anteprima_scaduta_);
    anteprima_ = new QLabel(TESTO_ANTEPRIMA, riepilogo);
    anteprima_->setObjectName(QStringLiteral("anteprima"));
    // Plain text shows the calculation's output exactly as given, without interpreting it as
    // markup.
    anteprima_->setTextFormat(Qt::PlainText);
    anteprima_->setStyleSheet(QStringLiteral("color: black;"));
    anteprima_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    colonna_riepilogo->addWidget(anteprima_);

    return riepilogo;
}

// The notes for the client.
QWidget* VistaPreventivatore::crea_note(QWidget* genitore) {
    QWidget* riquadro_note = sezione(genitore);
    auto* colonna_note = new QVBoxLayout(riquadro_note);
    colonna_note->setContentsMargins(15, 12, 15, 15);
    colonna_note->addWidget(new QLabel(
        QStringLiteral("Note per il Cliente (es. Tariffe sosta, clausole):"), riquadro_note));
    note_ = new QPlainTextEdit(riquadro_note);
    note_->setFixedHeight(60);
    // A new quote starts with the default notes; riempi replaces them when a quote or copy is
    // loaded.
    note_->setPlainText(QString::fromUtf8(NOTE_PREDEFINITE));
    colonna_note->addWidget(note_);

    return riquadro_note;
}

// The vehicle-type box is only used for suggestions, so the current value is overwritten with the
// initial one to leave it out of the comparison.
bool VistaPreventivatore::ha_modifiche() const {
    CampiPreventivo ora = campi();
    ora.tipo_veicolo = iniziali_.tipo_veicolo;
    return ora != iniziali_;
}

QWidget* VistaPreventivatore::sezione(QWidget* genitore) {
    auto* riquadro = new QFrame(genitore);
    riquadro->setObjectName(QStringLiteral("sezione"));
    return riquadro;
}

// Field number c of row r takes grid columns 2c (label) and 2c+1 (box); with c = 1 that is columns
// 2 and 3, which setColumnStretch on 1 and 3 widens.
QWidget* VistaPreventivatore::add_input(QWidget* parent, QGridLayout* griglia, const QString& text,
                                        int r, int c, const QStringList& valori, bool combo) {
    auto* etichetta = new QLabel(text, parent);
    griglia->addWidget(etichetta, r, 2 * c, Qt::AlignRight);
    QWidget* campo = nullptr;
    if (combo) {
        campo = nuova_scelta(parent, valori);
    } else {
        auto* riga = new QLineEdit(parent);
        riga->setPlaceholderText(QStringLiteral("0"));
        campo = riga;
    }
    griglia->addWidget(campo, r, 2 * c + 1);
    return campo;
}

// The field order must follow the declaration of CampiPreventivo, because braced initialization
// fills its members by position.
CampiPreventivo VistaPreventivatore::campi() const {
    return {testo(cliente_), testo(tipo_veicolo_), testo(descrizione_), testo(veicolo_),
            testo(autista_), testo(km_),           testo(ore_),         testo(pedaggi_),
            testo(prezzo_),  testo(note_)};
}

void VistaPreventivatore::riempi(const CampiPreventivo& c) {
    cliente_->setCurrentText(da(c.cliente));
    descrizione_->setPlainText(da(c.descrizione));
    veicolo_->setCurrentText(da(c.veicolo));
    autista_->setCurrentText(da(c.autista));
    km_->setText(da(c.km));
    ore_->setText(da(c.ore));
    pedaggi_->setText(da(c.pedaggi));
    prezzo_->setText(da(c.prezzo));
    note_->setPlainText(da(c.note));
}

void VistaPreventivatore::_calcola_anteprima() {
    // Reads the boxes at the moment of the press; the same snapshot is stored below as the one the
    // preview was calculated from.
    const Anteprima anteprima = calcola_anteprima(campi(), mostrati_);
    errore_anteprima_ = anteprima.errore;
    anteprima_->setText(da(anteprima.testo));
    // Once this is set, controlla_anteprima stops returning early and starts tracking later edits.
    calcolati_ = campi();
    anteprima_scaduta_->hide();
    colora_anteprima();
}

void VistaPreventivatore::controlla_anteprima() {
    // Nothing can be outdated before the first calculation.
    if (!calcolati_) return;
    // Client, description and notes do not enter the calculation.
    const auto calcolo = [](const CampiPreventivo& c) {
        // std::tie builds tuples of references, so comparing two of them compares these seven
        // fields one by one. For example, km changed from "120" to "130" marks the preview
        // outdated, and changing it back to "120" hides the notice again.
        return std::tie(c.tipo_veicolo, c.veicolo, c.autista, c.km, c.ore, c.pedaggi, c.prezzo);
    };
    const CampiPreventivo ora = campi();
    const bool scaduta = calcolo(ora) != calcolo(*calcolati_);
    // isVisibleTo(this) reads the notice's own state even while the view is hidden. The early
    // return skips restyling when the state would not change, which happens on most keystrokes.
    if (scaduta == anteprima_scaduta_->isVisibleTo(this)) return;
    anteprima_scaduta_->setVisible(scaduta);
    colora_anteprima();
}

// The outdated state wins over an error: red shows only for an up-to-date preview whose
// calculation reported an error.
void VistaPreventivatore::colora_anteprima() {
    // Outdated figures stay readable, greyed.
    const char* colore = anteprima_scaduta_->isVisibleTo(this) ? tavolozza::ANTEPRIMA_SCADUTA
                         : errore_anteprima_                   ? tavolozza::ROSSO
                                                               : "black";
    anteprima_->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colore)));
}

// The collection returns either an error message or the row to store; a message is shown in a box
// and turns into an empty result, so callers only need to check for a value.
std::optional<Row> VistaPreventivatore::_raccogli_dati_preventivo() {
    auto raccolto = raccogli_dati_preventivo(campi(), mostrati_);
    if (auto* messaggio = std::get_if<std::string>(&raccolto)) {
        interazione_.errore(this, QStringLiteral("Errore"), da(*messaggio));
        return std::nullopt;
    }
    return std::get<Row>(std::move(raccolto));
}

void VistaPreventivatore::salva_preventivo() {
    const auto dati = _raccogli_dati_preventivo();
    if (!dati) return;
    // A falsy Inserimento means the insert was refused, and its testo carries the reason passed to
    // mostra_rifiuto.
    const Inserimento id = add_preventivo(*dati);
    if (!id) {
        mostra_rifiuto(interazione_, this,
                       QStringLiteral("Impossibile salvare il preventivo nell'archivio."),
                       id.testo);
        return;
    }
    interazione_.informa(this, QStringLiteral("Successo"),
                         QStringLiteral("Preventivo Salvato in Archivio!"));
    // Called only after a successful insert, with the new quote's id.
    azioni_.salvato(*id);
}

void VistaPreventivatore::aggiorna_preventivo(std::int64_t id) {
    const auto dati = _raccogli_dati_preventivo();
    if (!dati) return;
    // puo_salvare lets the user choose when the quote may have changed since it was opened. Only
    // sovrascrivi goes on to write; ricarica hands the id to the owner when it provided a
    // callback, and annulla leaves the form as it is.
    switch (aperto_.puo_salvare(this, interazione_)) {
    case SceltaUnione::sovrascrivi:
        break;
    case SceltaUnione::ricarica:
        if (azioni_.ricarica) azioni_.ricarica(id);
        return;
    case SceltaUnione::annulla:
        return;
    }
    // An empty result from scrivi means the record changed at the very moment of writing, so the
    // user is warned instead of shown a refusal.
    const auto esito = aperto_.scrivi([&] { return update_preventivo(id, *dati); });
    if (!esito) {
        interazione_.avvisa(this, TITOLO_MODIFICATO_ALTROVE, MODIFICATO_ADESSO);
        return;
    }
    // The write went through aperto_ but the database refused it; the reason is in testo.
    if (!esito->ok) {
        mostra_rifiuto(interazione_, this,
                       QStringLiteral("Impossibile aggiornare il preventivo #%1.").arg(id),
                       esito->testo);
        return;
    }
    // Told only after a successful write, so aperto_ compares later saves with the stored version.
    aperto_.salvato();
    interazione_.informa(this, QStringLiteral("Successo"),
                         QStringLiteral("Preventivo #%1 aggiornato!").arg(id));
    azioni_.salvato(id);
}

} // namespace corvello
