/*
 * Builds a generic record dialog from a list of FieldSpec. Each field becomes a grid row holding a
 * label and either a line edit or an editable SceltaProtetta, reachable by the field's key through
 * entries_ and field_widgets_. The starting texts are recorded in iniziali_, so ha_modifiche and
 * reject can tell the user's edits from loaded values. Saving collects the texts through
 * raccogli_valori, asks conferma_ before writing a stored record, and hands the row to
 * update_callback_, closing only on success. Deleting goes through a yes/no question and
 * delete_callback_, and the acquisition combo decides which vehicle rows are visible.
 */
#include "EditWindow.h"

#include "Interazione.h"
#include "SceltaProtetta.h"
#include "dati/confronto_record.h"
#include "parole.h"
#include "schermo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvello {

EditWindow::EditWindow(QWidget* owner, Interazione& interazione, const QString& title, Row data,
                       std::vector<FieldSpec> fields, UpdateCallback update_callback,
                       DeleteCallback delete_callback, ConfermaScrittura conferma)
    : QDialog(owner), interazione_(interazione), data_(std::move(data)), fields_(std::move(fields)),
      update_callback_(std::move(update_callback)), delete_callback_(std::move(delete_callback)),
      conferma_(std::move(conferma)) {
    // id_ is set only when data_ holds an integer "id". Otherwise the record counts as new: the
    // button reads "Salva", there is no Elimina button, and update_callback_ receives no id.
    if (const Value& id = data_["id"]; id.e_intero()) id_ = id.intero();

    setObjectName(QStringLiteral("modulo"));
    setWindowTitle(title);
    adatta_allo_schermo(*this, QSize(600, 750));
    setWindowModality(Qt::ApplicationModal);
    // Any close, whether accept or reject, frees the dialog on the next event loop pass, so
    // callers must not keep the pointer past that.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);

    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(10, 10, 10, 10);
    colonna->setSpacing(10);

    auto* intestazione = new QLabel(title, this);
    intestazione->setObjectName(QStringLiteral("titoloModulo"));
    colonna->addWidget(intestazione);

    auto* scheda = new QFrame(this);
    scheda->setObjectName(QStringLiteral("schedaModulo"));
    auto* interno = new QVBoxLayout(scheda);
    interno->setContentsMargins(2, 6, 2, 6);
    auto* scorrimento = new QScrollArea(scheda);
    scorrimento->setObjectName(QStringLiteral("areaCampi"));
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    auto* area = new QWidget(scorrimento);
    area->setObjectName(QStringLiteral("campi"));
    // The fields, and so entries_, must exist before the focus loop at the end of the constructor
    // runs.
    create_fields(area);
    scorrimento->setWidget(area);
    interno->addWidget(scorrimento);
    colonna->addWidget(scheda, 1);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->setContentsMargins(0, 0, 0, 0);
    salva_ = new QPushButton(id_ ? QStringLiteral("Aggiorna") : QStringLiteral("Salva"), this);
    salva_->setObjectName(QStringLiteral("salva"));
    salva_->setDefault(true);
    connect(salva_, &QPushButton::clicked, this, &EditWindow::update_data);
    pulsanti->addWidget(salva_);
    pulsanti->addStretch(1);
    // elimina_ stays nullptr for new records or when no delete callback is given, so
    // pulsante_elimina can return null.
    if (id_ && delete_callback_) {
        elimina_ = new QPushButton(QStringLiteral("Elimina"), this);
        elimina_->setObjectName(QStringLiteral("elimina"));
        // Enter must reach the default salva_ and never Elimina.
        elimina_->setAutoDefault(false);
        connect(elimina_, &QPushButton::clicked, this, &EditWindow::delete_data);
        pulsanti->addWidget(elimina_);
    }
    colonna->addLayout(pulsanti);

    // show() does not block the way exec() does, so the constructor returns with the dialog
    // already open.
    show();
    // The first field takes the keyboard, so that the user can type at once.
    for (const FieldSpec& campo : fields_)
        if (QWidget* input = entry(campo.chiave); input->isVisibleTo(this)) {
            // isVisibleTo skips rows hidden by toggle_vehicle_fields_edit, so focus lands on the
            // first field the user can actually see.
            input->setFocus(Qt::OtherFocusReason);
            break;
        }
}

// Row i of the grid is fields_[i]. Column 1 takes all extra width, so the inputs grow with the
// dialog while the labels keep their size.
void EditWindow::create_fields(QWidget* area) {
    auto* griglia = new QGridLayout(area);
    griglia->setContentsMargins(10, 10, 10, 10);
    griglia->setHorizontalSpacing(20);
    griglia->setVerticalSpacing(10);
    griglia->setColumnStretch(1, 1);

    for (int i = 0; i < static_cast<int>(fields_.size()); ++i) {
        const FieldSpec& campo = fields_[static_cast<std::size_t>(i)];
        auto* etichetta = new QLabel(campo.etichetta, area);
        etichetta->setObjectName(QStringLiteral("etichettaCampo"));
        griglia->addWidget(etichetta, i, 0, Qt::AlignLeft | Qt::AlignVCenter);

        QWidget* input = nullptr;
        if (campo.tipo == TipoCampo::combo) {
            auto* scelta = new SceltaProtetta(true, area);
            scelta->addItems(campo.opzioni);
            // mostra_valore appends a stored value that is missing from opzioni, so an old value
            // still shows. An empty value clears the box.
            if (auto iniziale = scelta_iniziale(data_, campo)) scelta->mostra_valore(*iniziale);
            // The rows follow the text that a save would read, picked or typed.
            if (campo.chiave == CAMPO_ACQUISIZIONE)
                connect(scelta, &QComboBox::currentTextChanged, this,
                        &EditWindow::toggle_vehicle_fields_edit);
            input = scelta;
        } else {
            auto* riga = new QLineEdit(area);
            // A zero or negative lunghezza_massima leaves the QLineEdit's own limit in place.
            if (campo.lunghezza_massima > 0) riga->setMaxLength(campo.lunghezza_massima);
            // A field whose key is absent from data_ starts empty.
            if (const Value* valore = data_.find(campo.chiave))
                riga->setText(testo_iniziale(*valore));
            input = riga;
        }
        input->setObjectName(QString::fromStdString(campo.chiave));
        griglia->addWidget(input, i, 1);
        // With duplicate keys, the later field overwrites the earlier one in both maps, so only
        // the last widget is reachable by key.
        entries_[campo.chiave] = input;
        field_widgets_[campo.chiave] = {etichetta, input};
    }
    // The extra stretch row below the last field keeps the rows packed at the top when the area is
    // taller than they are.
    griglia->setRowStretch(static_cast<int>(fields_.size()), 1);
    // This call is needed because the combo got its initial value before the signal was connected,
    // and the fields it toggles may not have existed yet. Running it after the loop, and before
    // the texts are recorded, means the initial visibility covers every field.
    if (entries_.count(std::string(CAMPO_ACQUISIZIONE))) toggle_vehicle_fields_edit();
    std::vector<QWidget*> campi;
    for (const auto& [chiave, input] : entries_)
        campi.push_back(input);
    // The texts are recorded only after every field is filled, so loaded values never count as
    // unsaved changes.
    iniziali_.ricorda(campi);
}

// Returns nullptr for a key that has no field.
QWidget* EditWindow::entry(const std::string& chiave) const {
    auto it = entries_.find(chiave);
    return it == entries_.end() ? nullptr : it->second;
}

// Returns nullopt when there is no acquisition field or it is not a combo. For the editable box,
// currentText includes typed text.
std::optional<QString> EditWindow::testo_acquisizione() const {
    if (auto* scelta = qobject_cast<QComboBox*>(entry(std::string(CAMPO_ACQUISIZIONE))))
        return scelta->currentText();
    return std::nullopt;
}

void EditWindow::toggle_vehicle_fields_edit() {
    const auto acquisizione = testo_acquisizione();
    if (!acquisizione) return;
    // When the text equals the PROPRIETA word, the fields of campo_di_proprieta are shown and
    // CAMPO_CANONE is hidden. Any other text, empty included, gives the reverse, and every other
    // field is left alone.
    const bool proprieta = *acquisizione == parola(PROPRIETA);
    for (const auto& [chiave, coppia] : field_widgets_) {
        bool visibile;
        if (campo_di_proprieta(chiave))
            visibile = proprieta;
        else if (chiave == CAMPO_CANONE)
            visibile = !proprieta;
        else
            continue;
        // The label and the input are shown or hidden together, so no orphan label remains.
        coppia.first->setVisible(visibile);
        coppia.second->setVisible(visibile);
    }
}

QString EditWindow::testo_di(const FieldSpec& campo) const {
    return testo_campo(entry(campo.chiave));
}

void EditWindow::reject() {
    if (!puo_uscire(this, interazione_)) return;
    QDialog::reject();
}

// raccogli_valori reads each field's current text and its starting text, and returns either an
// AvvisoModulo or a Row.
void EditWindow::update_data() {
    auto esito = raccogli_valori(
        fields_, [this](const FieldSpec& campo) { return testo_di(campo); }, testo_acquisizione(),
        [this](const FieldSpec& campo) { return iniziali_.iniziale(entry(campo.chiave)); });
    // Both kinds of message leave the form open so the user can correct it.
    if (const auto* messaggio = std::get_if<AvvisoModulo>(&esito)) {
        if (messaggio->tipo == AvvisoModulo::Tipo::avviso)
            interazione_.avvisa(this, messaggio->titolo, messaggio->testo);
        else
            interazione_.errore(this, messaggio->titolo, messaggio->testo);
        return;
    }
    Row valori = std::get<Row>(std::move(esito));
    // Only stored records are checked against other changes; a new record goes straight to
    // update_callback_.
    if (id_ && conferma_) {
        Unione unione = conferma_(this, valori);
        // On ricarica, the other values are put into the form and nothing is written. Only
        // sovrascrivi goes on to save.
        if (unione.scelta == SceltaUnione::ricarica) mostra_valori(unione.valori, valori);
        if (unione.scelta != SceltaUnione::sovrascrivi) return;
        // Under sovrascrivi, the merged values are written, not the collected ones.
        valori = std::move(unione.valori);
    }
    const Esito scritto = update_callback_(id_, valori);
    // A failed write keeps the form open with the callback's text. On success, accept closes it,
    // and the finished signal then deletes it.
    if (!scritto.ok) {
        interazione_.errore(this, QStringLiteral("Errore"), QString::fromStdString(scritto.testo));
        return;
    }
    accept();
}

void EditWindow::mostra_valori(const Row& mostrare, const Row& raccolti) {
    for (const FieldSpec& campo : fields_) {
        const Value* valore = mostrare.find(campo.chiave);
        // Fields missing from mostrare, or whose value equals what the user entered, are left
        // untouched.
        if (!valore || stesso_valore(*valore, raccolti[campo.chiave])) continue;
        QWidget* input = entry(campo.chiave);
        if (auto* scelta = qobject_cast<SceltaProtetta*>(input))
            scelta->mostra_valore(testo_iniziale(*valore));
        else if (auto* riga = qobject_cast<QLineEdit*>(input))
            riga->setText(testo_iniziale(*valore));
        // This resets the field's baseline, so a shown stored value is not counted as the user's
        // unsaved edit.
        iniziali_.ricorda_campo(input);
    }
}

void EditWindow::delete_data() {
    // This repeats the constructor's condition, because a direct call on a new record must do
    // nothing.
    if (!id_ || !delete_callback_) return;
    if (!interazione_.chiedi(this, QStringLiteral("Conferma Eliminazione"),
                             QStringLiteral("Sei sicuro di voler eliminare questo elemento?")))
        return;
    // A failed delete keeps the dialog open with the reason shown.
    const Esito eliminato = delete_callback_(*id_);
    if (!eliminato.ok) {
        interazione_.errore(this, QStringLiteral("Errore"),
                            QString::fromStdString(eliminato.testo));
        return;
    }
    accept();
}

} // namespace corvello
