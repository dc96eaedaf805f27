/*
 * Shows one quote's sends in a three-column table filled from invii_del_preventivo. The first cell
 * of each row holds the send's id (UserRole) and number (UserRole + 1), so apri_pdf reads nothing
 * else from the table. Opening a PDF follows four steps: fetch the stored bytes with
 * pdf_dell_invio, write them atomically under a name built from the number and id, make the path
 * absolute, and pass it to Interazione::apri_file. Each step that fails reports its own message
 * and stops. A failed read shows the read warning, not the "no sends" label.
 */
#include "views/FinestraInvii.h"

#include "Interazione.h"
#include "calcolo/utils.h"
#include "dati/file_atomico.h"
#include "dati/invii_preventivi.h"
#include "dati/numeri_preventivi.h"
#include "schermo.h"
#include "stampa_preventivo.h"
#include "views/avviso_lettura.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace corvello {

namespace {

// `colonne` follows the real columns, so it gives the table's column count.
enum Colonna { data_ora, destinatario, esito, colonne };

QString da(const std::string& t) {
    return QString::fromStdString(t);
}

QString testo_esito(const Row& invio) {
    // Only a `riuscito` equal to Value(1) counts as sent; any other value, missing included, shows
    // the stored error.
    if (invio["riuscito"] == Value(1)) return QStringLiteral("Inviato");
    return QStringLiteral("Non riuscito: ") + da(invio.testo("errore"));
}

// A cell that shows its text on one line and whole in its tooltip.
QTableWidgetItem* cella(const QString& testo) {
    // Word wrap is off, so newlines become spaces to keep a multi-line error on one row; the
    // tooltip keeps the original text.
    auto* voce = new QTableWidgetItem(QString(testo).replace(u'\n', u' '));
    voce->setToolTip(testo);
    // The flags leave out ItemIsEditable, so cells cannot be edited.
    voce->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return voce;
}

// "preventivo_2026-0001_inviato_7.pdf": the start-up clean-up removes it with the printed ones.
std::filesystem::path nome_pdf_inviato(const std::string& numero, std::int64_t id_invio) {
    return (QStringLiteral("preventivo_%1_inviato_%2.pdf")
                .arg(da(numero_per_file(numero)), QString::number(id_invio)))
        .toStdString();
}

} // namespace

FinestraInvii::FinestraInvii(QWidget* owner, Interazione& interazione, const Row& preventivo)
    : QDialog(owner), interazione_(interazione) {
    setObjectName(QStringLiteral("invii"));
    setWindowTitle(QStringLiteral("Invii del preventivo N. ") + da(numero_preventivo(preventivo)));
    adatta_allo_schermo(*this, QSize(820, 460));
    setWindowModality(Qt::WindowModal);
    // The dialog deletes itself once finished, so the caller keeps no pointer and does not delete
    // it.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);

    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(12, 12, 12, 12);
    colonna->setSpacing(10);
    auto* intestazione = new QLabel(windowTitle(), this);
    intestazione->setObjectName(QStringLiteral("titoloModulo"));
    intestazione->setTextFormat(Qt::PlainText);
    colonna->addWidget(intestazione);
    avviso_ = crea_avviso_lettura(this);
    colonna->addWidget(avviso_);

    tabella_ = new QTableWidget(0, colonne, this);
    tabella_->setObjectName(QStringLiteral("tabellaInvii"));
    tabella_->setHorizontalHeaderLabels(
        {QStringLiteral("Data e ora"), QStringLiteral("Destinatario"), QStringLiteral("Esito")});
    tabella_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabella_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabella_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabella_->setWordWrap(false);
    tabella_->verticalHeader()->hide();
    tabella_->horizontalHeader()->setSectionResizeMode(data_ora, QHeaderView::ResizeToContents);
    tabella_->horizontalHeader()->setSectionResizeMode(destinatario, QHeaderView::ResizeToContents);
    tabella_->horizontalHeader()->setStretchLastSection(true);
    colonna->addWidget(tabella_, 1);
    vuoto_ = new QLabel(QStringLiteral("Nessun invio registrato per questo preventivo."), this);
    vuoto_->hide();
    colonna->addWidget(vuoto_);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    apri_ = new QPushButton(QStringLiteral("Apri PDF"), this);
    apri_->setObjectName(QStringLiteral("primario"));
    connect(apri_, &QPushButton::clicked, this, &FinestraInvii::apri_pdf);
    pulsanti->addWidget(apri_);
    chiudi_ = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(chiudi_, &QPushButton::clicked, this, &QDialog::reject);
    pulsanti->addWidget(chiudi_);
    colonna->addLayout(pulsanti);

    const Value& id = preventivo["id"];
    // A missing or non-integer id falls back to 0 and is read like any other id.
    leggi_invii(id.e_intero() ? id.intero() : 0);
    show();
}

void FinestraInvii::leggi_invii(std::int64_t id_preventivo) {
    const auto invii = invii_del_preventivo(id_preventivo);
    // A nullopt result means the read failed; the table is then filled with no rows.
    aggiorna_avviso_lettura(avviso_, invii.has_value());
    const Rows righe = invii.value_or(Rows{});
    tabella_->setRowCount(static_cast<int>(righe.size()));
    for (int r = 0; r < static_cast<int>(righe.size()); ++r) {
        const Row& invio = righe[static_cast<std::size_t>(r)];
        const std::string quando = invio.testo("data_invio");
        // The date is converted to local time when it parses; otherwise the stored text is shown
        // as is.
        auto* prima = cella(da(data_ora_locale_di_utc(quando).value_or(quando)));
        prima->setData(Qt::UserRole, QVariant(static_cast<qlonglong>(invio["id"].intero())));
        prima->setData(Qt::UserRole + 1, da(invio.testo("numero")));
        tabella_->setItem(r, data_ora, prima);
        tabella_->setItem(r, destinatario, cella(da(invio.testo("destinatario"))));
        tabella_->setItem(r, esito, cella(testo_esito(invio)));
    }
    // Shown only when the read succeeded and found nothing, so a failure is not taken for a quote
    // without sends.
    vuoto_->setVisible(invii && righe.empty());
    apri_->setEnabled(!righe.empty());
    // Selecting the first row lets "Apri PDF" work without a click in the table.
    if (!righe.empty()) tabella_->selectRow(0);
}

const QTableWidgetItem* FinestraInvii::invio_scelto() const {
    // With row selection and single selection, this gives at most one index, in the first column.
    const auto scelte = tabella_->selectionModel()->selectedRows(data_ora);
    return scelte.isEmpty() ? nullptr : tabella_->item(scelte.front().row(), data_ora);
}

void FinestraInvii::apri_pdf() {
    const QTableWidgetItem* scelto = invio_scelto();
    if (!scelto) return;
    const std::int64_t id = scelto->data(Qt::UserRole).toLongLong();
    const LetturaPdf letto = pdf_dell_invio(id);
    if (!letto.ok) {
        mostra_rifiuto(interazione_, this, QStringLiteral("Il PDF inviato non si può leggere."),
                       letto.errore);
        return;
    }
    // A successful read without bytes means this send's PDF was not kept, which is different from
    // a read error.
    if (!letto.byte) {
        interazione_.avvisa(this, QStringLiteral("PDF non disponibile"),
                            QStringLiteral("Il PDF di questo invio non è stato conservato."));
        return;
    }
    const QString numero = scelto->data(Qt::UserRole + 1).toString();
    std::error_code ec;
    const std::filesystem::path file =
        std::filesystem::absolute(nome_pdf_inviato(numero.toStdString(), id), ec);
    // The file is rewritten on every open, so an earlier copy is replaced by the stored bytes.
    const EsitoScrittura scritto = scrivi_file_atomico(file, *letto.byte);
    if (!scritto.ok) {
        interazione_.errore(this, QStringLiteral("Errore PDF"),
                            QStringLiteral("Impossibile scrivere il file '%1':\n%2")
                                .arg(da(file.string()), da(scritto.errore)));
        return;
    }
    const Esito aperto = interazione_.apri_file(da(file.string()));
    if (!aperto.ok)
        interazione_.avvisa(this, QStringLiteral("Errore PDF"),
                            testo_pdf_non_aperto(file, aperto.testo));
}

} // namespace corvello
