/*
 * Edits one invoice or credit note: a header with client, date, payment and due date, a scrolling
 * list of editable lines, a totals bar with the stamp-duty notice, and the save and issue buttons.
 * The constructor reads the stored document, when there is an id, to decide whether it is
 * read-only and how to title it, loads the clients, builds the sections, then records the starting
 * values so ha_modifiche can spot edits. A save runs raccogli then scrivi: a new document gets its
 * id from add_fattura, an existing one is merged through aperto_ with other workstations' changes
 * before update_fattura. After each write origine_, the client name and the starting values become
 * what was written; emetti writes pending edits first, then issues the stored draft.
 */
#include "views/VistaFattura.h"

#include "Interazione.h"
#include "SceltaProtetta.h"
#include "calcolo/utils.h"
#include "dati/confronto_record.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/schema.h"
#include "fiscale/parti.h"
#include "testo/formato.h"
#include "views/avviso_lettura.h"
#include "views/correzioni_fattura.h"
#include "views/riga_fattura.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace corvello {

namespace {

const QString RIFIUTO = QStringLiteral("Il documento non è stato salvato.");
constexpr int LARGHEZZA_DATA = 130;

// Built from pointer and length, as a string_view need not end with a null character.
QString da(std::string_view t) {
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// The fields merged with another workstation's change, as the question names them.
QString etichetta_da_unire(std::string_view colonna) {
    if (colonna == "data") return QStringLiteral("Data");
    if (colonna == "id_cliente") return QStringLiteral("Cliente");
    if (colonna == "modalita_pagamento") return QStringLiteral("Pagamento");
    if (colonna == "scadenza") return QStringLiteral("Scadenza");
    // Any other column is named as the lines.
    return QStringLiteral("Righe");
}

QString giorno(const std::chrono::year_month_day& g) {
    return QString::fromStdString(formatta_giorno(g));
}

QString euro(std::int64_t centesimi) {
    return QString::fromStdString(euro_italiano(centesimi));
}

QLabel* riga_di_testo(QWidget* genitore, const QString& testo, const char* nome) {
    auto* etichetta = new QLabel(testo, genitore);
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->setWordWrap(true);
    etichetta->setObjectName(QLatin1String(nome));
    return etichetta;
}

QFrame* riquadro(QWidget* genitore) {
    auto* r = new QFrame(genitore);
    r->setObjectName(QStringLiteral("schedaModulo"));
    return r;
}

QLineEdit* entrata_data(QWidget* genitore, const std::optional<std::chrono::year_month_day>& g) {
    auto* campo = new QLineEdit(g ? giorno(*g) : QString(), genitore);
    campo->setPlaceholderText(QStringLiteral("GG/MM/AAAA"));
    campo->setFixedWidth(LARGHEZZA_DATA);
    return campo;
}

// The day typed in the field labelled `nome`, or what is wrong with it.
std::variant<std::chrono::year_month_day, std::string> leggi_giorno(const QLineEdit* campo,
                                                                    const char* nome) {
    // The text is trimmed before it is parsed, and the error message quotes the trimmed text.
    const std::string testo = campo->text().trimmed().toStdString();
    if (const auto g = leggi_data(testo)) return *g;
    return "Il campo '" + std::string(nome) + "' non contiene una data valida (GG/MM/AAAA): '" +
           testo + "'.";
}

} // namespace

VistaFattura::VistaFattura(Interazione& interazione, Azioni azioni, const DatiFattura& dati,
                           std::optional<std::int64_t> id_esistente, QWidget* genitore)
    : QWidget(genitore), interazione_(interazione), azioni_(std::move(azioni)), id_(id_esistente),
      origine_(dati) {
    setObjectName(QStringLiteral("editorFattura"));
    std::optional<FatturaSalvata> salvata;
    // A failed read leaves salvata empty; sola_lettura_ then stays false and the document is
    // editable.
    if (id_) salvata = get_fattura(*id_);
    // Reads the stored record, the baseline later merges compare against.
    ricorda_com_era();
    // Issued, it changes only once the exchange system rejected it.
    sola_lettura_ = salvata && !salvata->bozza() && salvata->stato != SCARTATA;
    const auto clienti = get_clienti_con_dati_fiscali();
    // A failed read counts as no clients; rows whose id is not an integer are skipped.
    for (const Row& c : clienti.value_or(Rows{}))
        if (c["id"].e_intero()) {
            clienti_.emplace_back(QString::fromStdString(c.testo("ragione_sociale")),
                                  c["id"].intero());
            // The ids of clients under split payment, which aggiorna_totali uses to show the net
            // amount.
            if (c.testo("scissione_pagamenti") == SCISSIONE_SI)
                in_scissione_.insert(c["id"].intero());
        }

    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(10);
    titolo_ = riga_di_testo(this, {}, "titoloVista");
    colonna->addWidget(titolo_);
    // Created empty and filled by mostra_titolo, which runs again after each save and issue.
    mostra_titolo();
    if (dati.id_fattura_origine) {
        // What a credit note corrects, as the user knows that invoice.
        const auto rettificata = get_fattura(*dati.id_fattura_origine);
        // If the corrected invoice cannot be read, a generic line replaces its number and date.
        const QString quale =
            rettificata ? QStringLiteral("Rettifica la fattura N. %1 del %2")
                              .arg(da(numero_fattura(rettificata->documento.numero,
                                                     rettificata->documento.anno)),
                                   giorno(rettificata->dati.data))
                        : QStringLiteral("Rettifica una fattura che non si è potuta leggere.");
        colonna->addWidget(riga_di_testo(this, quale, "etichettaCerca"));
    }
    // salvata is set here, as sola_lettura_ requires it.
    if (sola_lettura_)
        colonna->addWidget(riga_di_testo(
            this,
            salvata->stato == INVIATA
                ? QStringLiteral("Documento inviato: non si modifica. Per correggerlo emetti una "
                                 "nota di credito.")
                : QStringLiteral("Documento emesso: non si modifica e non si elimina, perché il "
                                 "suo numero è dato. Per correggerlo emetti una nota di credito."),
            "erroreLettura"));
    QLabel* avviso = crea_avviso_lettura(this);
    colonna->addWidget(avviso);
    // True only when the clients were read and, for a stored document, the document was read too.
    aggiorna_avviso_lettura(avviso, clienti && (!id_ || salvata));
    colonna->addWidget(crea_testata(this, dati));
    // Stretch 1: the lines section takes the extra height, the header and totals keep theirs.
    colonna->addWidget(crea_righe(this, dati), 1);
    colonna->addWidget(crea_totali(this));
    if (!sola_lettura_) {
        auto* pulsanti = new QHBoxLayout;
        pulsanti->setSpacing(10);
        salva_ = new QPushButton(QStringLiteral("Salva"), this);
        salva_->setObjectName(QStringLiteral("salva"));
        connect(salva_, &QPushButton::clicked, this, &VistaFattura::salva);
        pulsanti->addWidget(salva_, 1);
        // A draft, or a new document: "Emetti" gives it its number.
        if (!salvata || salvata->bozza()) {
            salva_->setText(QStringLiteral("Salva bozza"));
            salva_->setToolTip(QStringLiteral("La bozza non ha numero: si modifica e si elimina"));
            emetti_ = new QPushButton(QStringLiteral("Emetti"), this);
            emetti_->setObjectName(QStringLiteral("emetti"));
            emetti_->setToolTip(QStringLiteral(
                "Controlla i dati della fattura elettronica e dà il numero del suo anno"));
            connect(emetti_, &QPushButton::clicked, this, &VistaFattura::emetti);
            pulsanti->addWidget(emetti_, 1);
        }
        // emetti_ can be nullptr and is then skipped.
        for (QPushButton* p : {salva_, emetti_})
            if (p) {
                p->setFixedHeight(50);
                p->setCursor(Qt::PointingHandCursor);
            }
        colonna->addLayout(pulsanti);
    }

    // Totals and tab order come after every line exists; the snapshot is last, so nothing set
    // while building counts as a change.
    aggiorna_totali();
    ordina_tabulazione();
    ricorda_iniziali();
}

void VistaFattura::ricorda_com_era() {
    // A new document has no stored record yet; scrivi calls this again once add_fattura gives the
    // id.
    if (!id_) return;
    const LetturaRiga letta = leggi_record(*descrizione("fatture"), *id_);
    if (!letta.riga) return;
    Row con_righe = *letta.riga;
    // The lines join the row under "righe", so the merge treats them as one field.
    if (const auto righe = righe_da_confrontare(*id_)) con_righe.set("righe", (*righe)["righe"]);
    aperto_ = RecordAperto(*descrizione("fatture"), *id_, con_righe, righe_da_confrontare);
}

void VistaFattura::mostra_titolo() {
    const QString nome = da(nome_tipo_documento(origine_.tipo));
    // The stored invoice is read on each call, so after emetti the title shows the number just
    // given.
    const auto salvata = id_ ? get_fattura(*id_) : std::nullopt;
    const bool nota = origine_.tipo == TIPO_NOTA_DI_CREDITO;
    // New, draft, issued as "type N. number", or just the type's name when the stored document
    // could not be read.
    if (!id_)
        titolo_->setText(nota ? QStringLiteral("Nuova nota di credito")
                              : QStringLiteral("Nuova fattura"));
    else if (salvata && salvata->bozza())
        titolo_->setText(nota ? QStringLiteral("Bozza di nota di credito")
                              : QStringLiteral("Bozza di fattura"));
    else if (salvata)
        titolo_->setText(
            QStringLiteral("%1 N. %2")
                .arg(nome, da(numero_fattura(salvata->documento.numero, salvata->documento.anno))));
    else
        titolo_->setText(nome);
}

// Client and date, payment and due date.
QWidget* VistaFattura::crea_testata(QWidget* genitore, const DatiFattura& dati) {
    QFrame* testata = riquadro(genitore);
    auto* griglia = new QGridLayout(testata);
    griglia->setContentsMargins(15, 15, 15, 15);
    griglia->setHorizontalSpacing(10);
    griglia->setVerticalSpacing(10);
    // Each pair takes two grid columns: the label at 2*colonna, the field at 2*colonna+1, with the
    // label as the field's buddy.
    const auto campo = [&](const QString& etichetta, QWidget* w, int riga, int colonna) {
        auto* l = new QLabel(etichetta, testata);
        l->setObjectName(QStringLiteral("etichettaCampo"));
        l->setBuddy(w);
        griglia->addWidget(l, riga, 2 * colonna, Qt::AlignLeft | Qt::AlignVCenter);
        griglia->addWidget(w, riga, 2 * colonna + 1);
    };

    cliente_ = new SceltaProtetta(true, testata);
    for (const auto& [nome, id] : clienti_)
        cliente_->addItem(nome);
    // The first client with the document's id; its name is kept to tell apart clients sharing a
    // name in id_cliente_scelto.
    for (const auto& [nome, id] : clienti_)
        if (id == dati.id_cliente) {
            nome_cliente_iniziale_ = nome;
            break;
        }
    cliente_->mostra_valore(nome_cliente_iniziale_);
    campo(QStringLiteral("Cliente:"), cliente_, 0, 0);
    // netto_ is nullptr until crea_totali runs, so text changes while the header is being built
    // compute nothing.
    connect(cliente_, &QComboBox::currentTextChanged, this, [this] {
        if (netto_) aggiorna_totali();
    });
    data_ = entrata_data(testata, dati.data);
    campo(QStringLiteral("Data:"), data_, 0, 1);

    pagamento_ = new SceltaProtetta(false, testata);
    for (const ModalitaPagamento& m : modalita_pagamento())
        pagamento_->addItem(QStringLiteral("%1 (%2)").arg(da(m.descrizione), da(m.codice)),
                            da(m.codice));
    // A stored code the list no longer offers is kept as it was.
    if (pagamento_->findData(da(dati.modalita_pagamento)) < 0)
        pagamento_->addItem(da(dati.modalita_pagamento), da(dati.modalita_pagamento));
    pagamento_->setCurrentIndex(pagamento_->findData(da(dati.modalita_pagamento)));
    campo(QStringLiteral("Pagamento:"), pagamento_, 1, 0);
    scadenza_ = entrata_data(testata, dati.scadenza);
    campo(QStringLiteral("Scadenza:"), scadenza_, 1, 1);
    // Column 1 holds the first column of fields and takes the spare width.
    griglia->setColumnStretch(1, 1);

    // Combos are disabled and date fields read-only, so their values can still be selected and
    // read.
    if (sola_lettura_) {
        cliente_->setEnabled(false);
        pagamento_->setEnabled(false);
        data_->setReadOnly(true);
        scadenza_->setReadOnly(true);
    }
    return testata;
}

// The lines, in a scroll area of their own so that the totals and the save stay in sight.
QWidget* VistaFattura::crea_righe(QWidget* genitore, const DatiFattura& dati) {
    QFrame* sezione = riquadro(genitore);
    auto* colonna = new QVBoxLayout(sezione);
    colonna->setContentsMargins(15, 10, 15, 15);
    colonna->setSpacing(8);
    auto* titolo = new QLabel(QStringLiteral("Righe"), sezione);
    titolo->setObjectName(QStringLiteral("titoloSezione"));
    colonna->addWidget(titolo);
    colonna->addWidget(intestazione_righe(sezione));

    scorrimento_righe_ = new QScrollArea(sezione);
    scorrimento_righe_->setWidgetResizable(true);
    scorrimento_righe_->setFrameShape(QFrame::NoFrame);
    scorrimento_righe_->setMinimumHeight(100);
    auto* interno = new QWidget(scorrimento_righe_);
    interno->setObjectName(QStringLiteral("campi"));
    elenco_righe_ = new QVBoxLayout(interno);
    elenco_righe_->setContentsMargins(0, 0, 0, 0);
    elenco_righe_->setSpacing(6);
    // The stretch stays the layout's last item; aggiungi_riga inserts every line before it.
    elenco_righe_->addStretch(1);
    scorrimento_righe_->setWidget(interno);
    colonna->addWidget(scorrimento_righe_, 1);

    for (const RigaFattura& r : dati.righe)
        aggiungi_riga(r);

    aggiungi_ = new QPushButton(QStringLiteral("Aggiungi riga"), sezione);
    aggiungi_->setCursor(Qt::PointingHandCursor);
    // Hidden, not removed, when read-only: ordina_tabulazione still lists it.
    aggiungi_->setVisible(!sola_lettura_);
    connect(aggiungi_, &QPushButton::clicked, this, [this] {
        RigaFatturaModificabile* nuova = aggiungi_riga(std::nullopt);
        ordina_tabulazione();
        aggiorna_totali();
        nuova->descrizione()->setFocus(Qt::TabFocusReason);
        // Once laid out, the new line is scrolled into sight.
        QTimer::singleShot(0, nuova,
                           [this, nuova] { scorrimento_righe_->ensureWidgetVisible(nuova); });
    });
    colonna->addWidget(aggiungi_, 0, Qt::AlignLeft);
    return sezione;
}

QWidget* VistaFattura::crea_totali(QWidget* genitore) {
    auto* totali = new QFrame(genitore);
    totali->setObjectName(QStringLiteral("riepilogo"));
    auto* fila = new QHBoxLayout(totali);
    fila->setContentsMargins(15, 10, 15, 10);
    fila->setSpacing(30);
    // The stamp duty, when the amounts without VAT owe it, and the choice to charge it.
    bollo_ = riga_di_testo(totali,
                           QStringLiteral("Imposta di bollo %1: assolta in modo virtuale")
                               .arg(euro(IMPORTO_BOLLO_CENTESIMI)),
                           "etichettaCerca");
    bollo_->setWordWrap(false);
    bollo_->setToolTip(QStringLiteral("Dovuta sugli importi senza IVA oltre %1")
                           .arg(euro(SOGLIA_BOLLO_CENTESIMI)));
    fila->addWidget(bollo_);
    addebita_bollo_ = new QPushButton(QStringLiteral("Addebita il bollo al cliente"), totali);
    addebita_bollo_->setObjectName(QStringLiteral("addebitaBollo"));
    addebita_bollo_->setCursor(Qt::PointingHandCursor);
    addebita_bollo_->setToolTip(QStringLiteral("Aggiunge la riga «Imposta di bollo» di %1")
                                    .arg(euro(IMPORTO_BOLLO_CENTESIMI)));
    // Adds the stamp line; aggiorna_totali then finds a line with its description and nature and
    // hides this button.
    connect(addebita_bollo_, &QPushButton::clicked, this, [this] {
        aggiungi_riga(riga_bollo());
        ordina_tabulazione();
        aggiorna_totali();
        aggiungi_->setFocus(Qt::TabFocusReason);
    });
    fila->addWidget(addebita_bollo_);
    fila->addStretch(1);
    imponibile_ = riga_di_testo(totali, {}, "anteprima");
    imposta_ = riga_di_testo(totali, {}, "anteprima");
    totale_ = riga_di_testo(totali, {}, "valoreArchivio");
    // Under split payment the client pays the VAT to the state: what is left to pay.
    netto_ = riga_di_testo(totali, {}, "anteprima");
    netto_->setToolTip(QStringLiteral("Scissione dei pagamenti: l'IVA è versata all'Erario dal "
                                      "cliente"));
    for (QLabel* l : {imponibile_, imposta_, totale_, netto_}) {
        l->setWordWrap(false);
        fila->addWidget(l);
    }
    return totali;
}

RigaFatturaModificabile* VistaFattura::aggiungi_riga(const std::optional<RigaFattura>& riga) {
    auto* nuova = new RigaFatturaModificabile(riga, elenco_righe_->parentWidget());
    // Before the stretch that keeps the lines at the top.
    elenco_righe_->insertWidget(elenco_righe_->count() - 1, nuova);
    if (sola_lettura_) nuova->sola_lettura();
    // Every change to a line recomputes the totals.
    connect(nuova, &RigaFatturaModificabile::cambiata, this, &VistaFattura::aggiorna_totali);
    connect(nuova, &RigaFatturaModificabile::rimozione_chiesta, this,
            [this, nuova] { rimuovi_riga(nuova); });
    return nuova;
}

void VistaFattura::rimuovi_riga(RigaFatturaModificabile* riga) {
    const auto tutte = righe();
    const auto posto = std::find(tutte.begin(), tutte.end(), riga);
    // The focus goes to the line that takes its place, or to the button below the last one.
    QWidget* dopo = aggiungi_;
    // The next line's description, else the previous one's, else "Aggiungi riga". Removing the
    // second of three focuses the former third; removing the only line focuses the button.
    if (posto + 1 != tutte.end())
        dopo = (*(posto + 1))->descrizione();
    else if (posto != tutte.begin())
        dopo = (*(posto - 1))->descrizione();
    // Taken out of the layout at once so righe() no longer lists it for the tab order and totals
    // below, while the widget itself lives until deleteLater.
    elenco_righe_->removeWidget(riga);
    riga->hide();
    // Its own button's click is still being delivered.
    riga->deleteLater();
    ordina_tabulazione();
    aggiorna_totali();
    dopo->setFocus(Qt::TabFocusReason);
}

std::vector<RigaFatturaModificabile*> VistaFattura::righe() const {
    std::vector<RigaFatturaModificabile*> elenco;
    // The stretch item has no widget, and qobject_cast of nullptr gives nullptr, so only line
    // widgets are collected, in layout order.
    for (int i = 0; i < elenco_righe_->count(); ++i)
        if (auto* r = qobject_cast<RigaFatturaModificabile*>(elenco_righe_->itemAt(i)->widget()))
            elenco.push_back(r);
    return elenco;
}

void VistaFattura::aggiorna_totali() {
    std::vector<RigaFattura> lette;
    for (RigaFatturaModificabile* r : righe())
        if (auto letta = r->aggiorna_importo()) lette.push_back(std::move(*letta));
    const Totali t = totali_fattura(lette);
    const bool bollo = bollo_dovuto(lette);
    const RigaFattura addebito = riga_bollo();
    // A line counts as the charged stamp by description and nature only, whatever its amount.
    const bool addebitato = std::any_of(lette.begin(), lette.end(), [&](const RigaFattura& r) {
        return r.descrizione == addebito.descrizione && r.natura == addebito.natura;
    });
    bollo_->setVisible(bollo);
    // The button shows only when the duty is owed, not yet charged, and the document is editable.
    addebita_bollo_->setVisible(bollo && !addebitato && !sola_lettura_);
    imponibile_->setText(QStringLiteral("Imponibile ") + euro(t.imponibile_centesimi));
    const auto cliente = id_cliente_scelto();
    // The client chosen now, so changing the client shows or hides the net amount at once.
    const bool scissione = cliente && in_scissione_.count(*cliente);
    netto_->setVisible(scissione);
    if (scissione) {
        // Only the split-payment flag is set; it is what da_pagare is given to work out the amount
        // left to pay.
        Cessionario c;
        c.scissione_pagamenti = true;
        netto_->setText(QStringLiteral("Netto a pagare ") + euro(da_pagare(t, c)));
    }
    imposta_->setText(QStringLiteral("IVA ") + euro(t.imposta_centesimi));
    totale_->setText(QStringLiteral("Totale ") + euro(t.totale_centesimi));
}

void VistaFattura::ordina_tabulazione() {
    // The chain: header fields, then each line's five controls, then add, stamp, save and issue.
    std::vector<QWidget*> catena = {cliente_, data_, pagamento_, scadenza_};
    for (RigaFatturaModificabile* r : righe())
        catena.insert(catena.end(),
                      {r->descrizione(), r->quantita(), r->prezzo(), r->iva(), r->rimuovi()});
    catena.push_back(aggiungi_);
    catena.push_back(addebita_bollo_);
    if (salva_) catena.push_back(salva_);
    if (emetti_) catena.push_back(emetti_);
    for (std::size_t i = 1; i < catena.size(); ++i)
        setTabOrder(catena[i - 1], catena[i]);
}

void VistaFattura::ricorda_iniziali() {
    // The header fields and four fields of each line, not its remove button; righe_iniziali_
    // records which line widgets existed.
    std::vector<QWidget*> campi = {cliente_, data_, pagamento_, scadenza_};
    righe_iniziali_.clear();
    for (RigaFatturaModificabile* r : righe()) {
        campi.insert(campi.end(), {r->descrizione(), r->quantita(), r->prezzo(), r->iva()});
        righe_iniziali_.emplace_back(r);
    }
    iniziali_.ricorda(campi);
}

bool VistaFattura::ha_modifiche() const {
    // A read-only document never counts as changed.
    if (sola_lettura_) return false;
    const auto ora = righe();
    // Changed values, or lines added or removed, as the widget sequence then differs.
    return iniziali_.cambiati() ||
           !std::equal(ora.begin(), ora.end(), righe_iniziali_.begin(), righe_iniziali_.end());
}

std::optional<std::int64_t> VistaFattura::id_cliente_scelto() const {
    const QString nome = cliente_->currentText().trimmed();
    // Two clients of one name: the one the document had stays.
    if (!nome.isEmpty() && nome == nome_cliente_iniziale_) return origine_.id_cliente;
    for (const auto& [n, id] : clienti_)
        if (n == nome) return id;
    // A name not in the list gives nothing, which raccogli refuses.
    return std::nullopt;
}

std::optional<DatiFattura> VistaFattura::raccogli() {
    // Shows the refusal and returns nothing, so each check can end with return rifiuta(...).
    const auto rifiuta = [this](const std::string& motivo) {
        mostra_rifiuto(interazione_, this, RIFIUTO, motivo);
        return std::nullopt;
    };
    // Starting from origine_ carries over what the form does not show, such as the type and the
    // corrected invoice.
    DatiFattura d = origine_;
    const QString nome = cliente_->currentText().trimmed();
    d.id_cliente = id_cliente_scelto();
    // An empty name gets its own message before the unknown-name one.
    if (nome.isEmpty()) return rifiuta("Scegli il cliente del documento.");
    if (!d.id_cliente)
        return rifiuta("Il cliente \"" + nome.toStdString() +
                       "\" non è tra i clienti: sceglilo dall'elenco o aggiungilo prima tra i "
                       "Clienti.");

    const auto data = leggi_giorno(data_, "Data");
    if (const auto* errore = std::get_if<std::string>(&data)) return rifiuta(*errore);
    d.data = std::get<std::chrono::year_month_day>(data);
    // An empty due date means none: reset so a stored one is not kept.
    d.scadenza.reset();
    if (!scadenza_->text().trimmed().isEmpty()) {
        const auto scadenza = leggi_giorno(scadenza_, "Scadenza");
        if (const auto* errore = std::get_if<std::string>(&scadenza)) return rifiuta(*errore);
        d.scadenza = std::get<std::chrono::year_month_day>(scadenza);
    }
    d.modalita_pagamento = pagamento_->currentData().toString().toStdString();

    d.righe.clear();
    int numero = 0;
    for (RigaFatturaModificabile* r : righe()) {
        // Each line is given its position counted from 1; the first line that does not read stops
        // the collection.
        auto letta = r->riga(++numero);
        if (const auto* errore = std::get_if<std::string>(&letta)) return rifiuta(*errore);
        d.righe.push_back(std::get<RigaFattura>(std::move(letta)));
    }
    return d;
}

QString VistaFattura::leggibile(std::string_view colonna, const Value& valore) const {
    const std::string testo = testo_valore(valore);
    // A ten-character stored date, year-month-day, is shown day/month/year: characters 8–9, then
    // 5–6, then 0–3.
    if ((colonna == "data" || colonna == "scadenza") && testo.size() == 10)
        return da(testo.substr(8, 2) + "/" + testo.substr(5, 2) + "/" + testo.substr(0, 4));
    // A client id becomes its name and a payment code its description; anything else is shown as
    // stored.
    if (colonna == "id_cliente" && valore.e_intero())
        for (const auto& [nome, id] : clienti_)
            if (id == valore.intero()) return nome;
    if (colonna == "modalita_pagamento")
        for (const ModalitaPagamento& m : modalita_pagamento())
            if (m.codice == testo) return da(m.descrizione);
    return da(testo);
}

// Only fields where the written document differs from what was collected are touched, so the form
// shows what the merge actually stored.
void VistaFattura::mostra_scritta(const DatiFattura& raccolta, const DatiFattura& scritta) {
    if (scritta.id_cliente != raccolta.id_cliente)
        for (const auto& [nome, id] : clienti_)
            if (id == scritta.id_cliente) cliente_->mostra_valore(nome);
    if (scritta.data != raccolta.data) data_->setText(giorno(scritta.data));
    if (scritta.modalita_pagamento != raccolta.modalita_pagamento) {
        const QString codice = da(scritta.modalita_pagamento);
        if (pagamento_->findData(codice) < 0) pagamento_->addItem(codice, codice);
        pagamento_->setCurrentIndex(pagamento_->findData(codice));
    }
    if (scritta.scadenza != raccolta.scadenza)
        scadenza_->setText(scritta.scadenza ? giorno(*scritta.scadenza) : QString());
    // Same lines in short form: the line widgets stay; otherwise all of them are rebuilt from the
    // written lines.
    if (righe_in_breve(scritta.righe) == righe_in_breve(raccolta.righe)) return;
    for (RigaFatturaModificabile* r : righe()) {
        elenco_righe_->removeWidget(r);
        r->hide();
        r->deleteLater();
    }
    for (const RigaFattura& r : scritta.righe)
        aggiungi_riga(r);
    ordina_tabulazione();
    aggiorna_totali();
}

void VistaFattura::salva() {
    // scrivi shows its own messages when it fails.
    if (!scrivi()) return;
    // Saved; what "Emetti" would refuse of the parties is said now, and the editor stays open
    // for the user to go and fix it.
    if (origine_.id_cliente)
        if (const auto problemi = problemi_delle_parti(*origine_.id_cliente)) {
            proponi_correzioni(QStringLiteral("Documento salvato"),
                               QStringLiteral("Il documento è salvato. Per emetterlo vanno "
                                              "corretti questi dati:\n\n%1")
                                   .arg(da(problemi->testo)),
                               problemi->dove);
            return;
        }
    // id_ is set here, as scrivi succeeded.
    if (azioni_.salvata) azioni_.salvata(*id_);
}

void VistaFattura::emetti() {
    // Nothing typed since the last save: the stored draft is what is issued.
    if ((!id_ || ha_modifiche()) && !scrivi()) return;
    // azioni_.oggi gives the issue date.
    const Emissione emissione = emetti_fattura(*id_, azioni_.oggi());
    if (!emissione.ok) {
        proponi_correzioni(QStringLiteral("Documento non emesso"),
                           QStringLiteral("La bozza è salvata, ma non è stata emessa:\n\n%1")
                               .arg(da(emissione.testo)),
                           emissione.dove);
        return;
    }
    // The title now shows the number just given.
    mostra_titolo();
    if (azioni_.salvata) azioni_.salvata(*id_);
}

void VistaFattura::proponi_correzioni(const QString& titolo, const QString& testo,
                                      DoveCorreggere dove) {
    // Nothing points at the company or the client: a plain error.
    if (!dove.azienda && !dove.cliente) {
        interazione_.errore(this, titolo, testo);
        return;
    }
    LuoghiDaCorreggere luoghi{azioni_.apri_azienda, {}};
    // A link to the client only when the action exists and the document has a client.
    if (azioni_.apri_cliente && origine_.id_cliente)
        luoghi.cliente = [this, id = *origine_.id_cliente] { azioni_.apri_cliente(id); };
    offri_correzioni(interazione_, this, titolo, testo, dove, luoghi, {QStringLiteral("Chiudi")});
}

bool VistaFattura::scrivi() {
    // A read-only document is never written.
    if (sola_lettura_) return false;
    auto dati = raccogli();
    if (!dati) return false;
    if (id_) {
        // Another workstation's change to a field left alone here is kept.
        const Row miei = campi_da_unire(*dati);
        const Unione unione = aperto_.unisci(
            this, interazione_, miei, etichetta_da_unire,
            [this](std::string_view colonna, const Value& v) { return leggibile(colonna, v); });
        switch (unione.scelta) {
        case SceltaUnione::sovrascrivi:
            break;
        case SceltaUnione::ricarica:
            // Reloading is left to azioni_.ricarica; nothing is written.
            if (azioni_.ricarica) azioni_.ricarica(*id_);
            return false;
        case SceltaUnione::annulla:
            return false;
        }
        std::vector<RigaFattura> righe_salvate;
        // The merge kept lines other than these, so the stored lines are read for con_campi_uniti.
        if (unione.valori["righe"] != miei["righe"]) {
            const auto salvata = get_fattura(*id_);
            if (!salvata) {
                mostra_rifiuto(interazione_, this, RIFIUTO, ultimo_errore_database());
                return false;
            }
            righe_salvate = salvata->dati.righe;
        }
        // A copy of what was collected, for mostra_scritta to compare against the written
        // document.
        const DatiFattura raccolta = *dati;
        dati = con_campi_uniti(raccolta, unione.valori, righe_salvate);
        const auto esito = aperto_.scrivi([&] { return update_fattura(*id_, *dati); });
        // An empty result is told as a change made elsewhere just now, and nothing counts as
        // saved.
        if (!esito) {
            interazione_.avvisa(this, TITOLO_MODIFICATO_ALTROVE, MODIFICATO_ADESSO);
            return false;
        }
        if (!esito->ok) {
            mostra_rifiuto(interazione_, this, RIFIUTO, esito->testo);
            return false;
        }
        // Called only after a successful write.
        aperto_.salvato();
        mostra_scritta(raccolta, *dati);
    } else {
        const Inserimento inserita = add_fattura(*dati);
        if (!inserita) {
            mostra_rifiuto(interazione_, this, RIFIUTO, inserita.testo);
            return false;
        }
        // The new id; ricorda_com_era then reads the new record as the baseline for later merges.
        id_ = *inserita;
        ricorda_com_era();
    }
    // origine_ and the client name become what was written, so the next collection and
    // id_cliente_scelto start from it.
    origine_ = *dati;
    nome_cliente_iniziale_ = cliente_->currentText().trimmed();
    mostra_titolo();
    // The starting values are taken again, so ha_modifiche is false until the next edit.
    ricorda_iniziali();
    return true;
}

} // namespace corvello
