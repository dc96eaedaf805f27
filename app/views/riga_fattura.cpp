/*
 * Provides the editable invoice line and the helpers that turn hundredths into text and back. The
 * constructor lays out fixed-width entries matching `intestazione_righe`'s headings and fills them
 * from a stored line or from defaults. It then connects every edit to `cambiata`.
 * `aggiorna_importo`, run once at construction, parses quantity and price with `leggi_centesimi`,
 * marks any entry it cannot read, and shows the line's amount. `riga` builds a `RigaFattura`,
 * taking the VAT rate and nature from the choice's item data rather than parsing its text.
 */
#include "views/riga_fattura.h"

#include "SceltaProtetta.h"
#include "testo/formato.h"
#include "testo/numero_digitato.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <cmath>

namespace corvello {

namespace {

// The widths are shared by `intestazione_righe` and the line's constructor, so changing one moves
// both the heading and its column.
constexpr int LARGHEZZA_QUANTITA = 80;
constexpr int LARGHEZZA_PREZZO = 120;
// The rate and the nature's code; the nature's words are in the list and the tooltip.
constexpr int LARGHEZZA_IVA = 170;
// Below this the description would show a few words only.
constexpr int LARGHEZZA_MINIMA_DESCRIZIONE = 260;
constexpr int LARGHEZZA_IMPORTO = 110;
constexpr int LARGHEZZA_RIMUOVI = 90;
constexpr int SPAZIO = 8;
// Quantity × price of two such figures still fits the cents' 64 bits.
constexpr double MASSIMO = 10'000'000.0;
// Rates in hundredths of a percent: 2200 is 22 %, shown as "22%" by `testo_iva`.
constexpr std::int64_t ALIQUOTE[] = {2200, 1000, 500, 400, 0};
// Rate and nature are stored on each choice item, so `riga` reads them without parsing the shown
// text.
constexpr int RUOLO_ALIQUOTA = Qt::UserRole;
constexpr int RUOLO_NATURA = Qt::UserRole + 1;

// These strings serve as headings, as accessible names, and as the labels that `leggi_centesimi`
// names in its messages.
const std::string QUANTITA = "Quantità";
const std::string PREZZO = "Prezzo unitario €";

// No margins and the same `SPAZIO` spacing in the heading and in every line keep the columns
// aligned.
QHBoxLayout* colonne(QWidget* riga) {
    auto* disposizione = new QHBoxLayout(riga);
    disposizione->setContentsMargins(0, 0, 0, 0);
    disposizione->setSpacing(SPAZIO);
    return disposizione;
}

// The data roles are set on the item just appended, which is the last index.
void aggiungi_iva(SceltaProtetta* iva, std::int64_t aliquota, const std::string& natura) {
    iva->addItem(testo_iva(aliquota, natura));
    const int i = iva->count() - 1;
    iva->setItemData(i, QVariant::fromValue<qlonglong>(aliquota), RUOLO_ALIQUOTA);
    iva->setItemData(i, QString::fromStdString(natura), RUOLO_NATURA);
}

// An entry marked in red while its text cannot be read.
void segna(QLineEdit* campo, bool errato) {
    // An unchanged state returns early to avoid restyling. Otherwise unpolish and polish make the
    // style re-read the `errato` property, so a stylesheet rule on it takes effect.
    if (campo->property("errato").toBool() == errato) return;
    campo->setProperty("errato", errato);
    campo->style()->unpolish(campo);
    campo->style()->polish(campo);
}

} // namespace

// Traced: (2200, "") gives "22%". (0, "N3.1") gives "0% N3.1", followed by " – " and the
// description of every `nature_iva` entry with that code. A code not in the list gives just the
// rate and the code.
QString testo_iva(std::int64_t aliquota_centesimi, const std::string& natura) {
    QString testo = testo_centesimi(aliquota_centesimi, false) + QLatin1Char('%');
    if (natura.empty()) return testo;
    testo += QLatin1Char(' ') + QString::fromStdString(natura);
    for (const Natura& n : nature_iva())
        if (n.codice == natura)
            testo += QStringLiteral(" – ") +
                     QString::fromUtf8(n.descrizione.data(), qsizetype(n.descrizione.size()));
    return testo;
}

std::variant<std::int64_t, std::string> leggi_centesimi(const QString& testo,
                                                        std::string_view etichetta) {
    // The text is trimmed, so an entry holding only spaces counts as missing.
    const std::string t = testo.trimmed().toStdString();
    const std::string campo = "il campo '" + std::string(etichetta) + "'";
    if (t.empty()) return "manca " + campo + ".";
    const NumeroDigitato n = leggi_numero_digitato(t);
    if (n.esito == NumeroDigitato::Esito::ambiguo) return spiega_numero_ambiguo(etichetta, t);
    if (!n.letto()) return campo + " non contiene un numero valido: '" + t + "'.";
    // This bound comes before the rounding, so `llround` never sees a value too large for 64 bits;
    // 9.999.999,99 is the largest value accepted.
    if (std::abs(n.valore) >= MASSIMO) return campo + " non può superare 9.999.999,99.";
    // Traced: "1.234,56" gives 123456. "12,345" gives 1234.5 hundredths, which is 0.5 from 1235,
    // so it is refused. The 1e-6 tolerance absorbs binary error such as 0,1 × 100 not being
    // exactly 10.
    const double centesimi = n.valore * 100.0;
    const auto arrotondati = static_cast<std::int64_t>(std::llround(centesimi));
    if (std::abs(centesimi - double(arrotondati)) > 1e-6)
        return campo + " ammette al più due decimali: '" + t + "'.";
    return arrotondati;
}

QString testo_centesimi(std::int64_t centesimi, bool due_decimali) {
    return QString::fromStdString(centesimi_con_virgola(centesimi, due_decimali));
}

QWidget* intestazione_righe(QWidget* genitore) {
    auto* intestazione = new QWidget(genitore);
    QHBoxLayout* disposizione = colonne(intestazione);
    // A width of 0 means a stretching column: only the description takes the space left over.
    const auto titolo = [&](const QString& testo, int larghezza, Qt::Alignment allineamento) {
        auto* etichetta = new QLabel(testo, intestazione);
        etichetta->setObjectName(QStringLiteral("etichettaCampo"));
        etichetta->setAlignment(allineamento | Qt::AlignVCenter);
        if (larghezza > 0) etichetta->setFixedWidth(larghezza);
        disposizione->addWidget(etichetta, larghezza > 0 ? 0 : 1);
    };
    titolo(QStringLiteral("Descrizione"), 0, Qt::AlignLeft);
    titolo(QString::fromStdString(QUANTITA), LARGHEZZA_QUANTITA, Qt::AlignLeft);
    titolo(QString::fromStdString(PREZZO), LARGHEZZA_PREZZO, Qt::AlignLeft);
    titolo(QStringLiteral("IVA"), LARGHEZZA_IVA, Qt::AlignLeft);
    titolo(QStringLiteral("Importo"), LARGHEZZA_IMPORTO, Qt::AlignRight);
    // The remove button has no heading: a gap as wide as the button plus one spacing keeps the
    // "Importo" heading above its column.
    disposizione->addSpacing(LARGHEZZA_RIMUOVI + SPAZIO);
    return intestazione;
}

RigaFatturaModificabile::RigaFatturaModificabile(const std::optional<RigaFattura>& riga,
                                                 QWidget* genitore)
    : QWidget(genitore) {
    QHBoxLayout* disposizione = colonne(this);
    // With no line given, the entries show a default `RigaFattura`'s values.
    const RigaFattura valori = riga.value_or(RigaFattura{});

    descrizione_ = new QLineEdit(QString::fromStdString(valori.descrizione), this);
    descrizione_->setAccessibleName(QStringLiteral("Descrizione"));
    descrizione_->setMinimumWidth(LARGHEZZA_MINIMA_DESCRIZIONE);
    // A description longer than the entry shows its beginning, not its last words.
    descrizione_->setCursorPosition(0);
    disposizione->addWidget(descrizione_, 1);

    // Quantity is shown without forced decimals, so a quantity of 1 reads "1".
    quantita_ = new QLineEdit(testo_centesimi(valori.quantita_centesimi, false), this);
    quantita_->setAccessibleName(QString::fromStdString(QUANTITA));
    quantita_->setFixedWidth(LARGHEZZA_QUANTITA);
    quantita_->setAlignment(Qt::AlignRight);
    disposizione->addWidget(quantita_);

    // A new line's price is left to the user rather than shown as a zero to overwrite.
    prezzo_ =
        new QLineEdit(riga ? testo_centesimi(valori.prezzo_centesimi, true) : QString(), this);
    prezzo_->setAccessibleName(QString::fromStdString(PREZZO));
    prezzo_->setPlaceholderText(QStringLiteral("0,00"));
    prezzo_->setFixedWidth(LARGHEZZA_PREZZO);
    prezzo_->setAlignment(Qt::AlignRight);
    disposizione->addWidget(prezzo_);

    iva_ = new SceltaProtetta(false, this);
    iva_->setAccessibleName(QStringLiteral("IVA"));
    iva_->setFixedWidth(LARGHEZZA_IVA);
    // The fixed rates come first, with no nature, then each nature at 0 %. The stored choice is
    // looked up among these by its shown text.
    for (std::int64_t aliquota : ALIQUOTE)
        aggiungi_iva(iva_, aliquota, {});
    for (const Natura& n : nature_iva())
        aggiungi_iva(iva_, 0, std::string(n.codice));
    // A stored rate or nature the list does not offer stays as it was.
    const QString scelta = testo_iva(valori.aliquota_centesimi, valori.natura);
    // `findText` matches the shown text, so an extra item is appended only when no item shows the
    // same text. The second lookup then finds whichever item matches.
    if (iva_->findText(scelta) < 0) aggiungi_iva(iva_, valori.aliquota_centesimi, valori.natura);
    iva_->setCurrentIndex(iva_->findText(scelta));
    // The longest natures do not fit the column: the list is as wide as they are, and the
    // chosen one is whole in the tooltip.
    iva_->view()->setMinimumWidth(iva_->view()->sizeHintForColumn(0) + 30);
    iva_->setToolTip(iva_->currentText());
    // The tooltip follows every later change of the choice.
    connect(iva_, &QComboBox::currentTextChanged, iva_, &QWidget::setToolTip);
    disposizione->addWidget(iva_);

    importo_ = new QLabel(this);
    importo_->setFixedWidth(LARGHEZZA_IMPORTO);
    importo_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    disposizione->addWidget(importo_);

    rimuovi_ = new QPushButton(QStringLiteral("Rimuovi"), this);
    rimuovi_->setAccessibleName(QStringLiteral("Rimuovi riga"));
    rimuovi_->setToolTip(QStringLiteral("Rimuovi questa riga"));
    rimuovi_->setFixedWidth(LARGHEZZA_RIMUOVI);
    rimuovi_->setCursor(Qt::PointingHandCursor);
    disposizione->addWidget(rimuovi_);

    // These are connected only after the entries and the choice are filled, so setting the initial
    // index does not emit `cambiata`.
    for (QLineEdit* campo : {descrizione_, quantita_, prezzo_})
        connect(campo, &QLineEdit::textChanged, this, &RigaFatturaModificabile::cambiata);
    connect(iva_, &QComboBox::currentIndexChanged, this, &RigaFatturaModificabile::cambiata);
    connect(rimuovi_, &QPushButton::clicked, this, &RigaFatturaModificabile::rimozione_chiesta);
    // The amount is shown once at construction; after that, the `cambiata` signal is what can
    // prompt a recount.
    aggiorna_importo();
}

std::variant<RigaFattura, std::string> RigaFatturaModificabile::riga(int numero) const {
    // Quantity is checked before price, so only the first wrong entry is reported. The description
    // is taken as typed, trimmed, and never refused.
    const std::string prefisso = "Riga " + std::to_string(numero) + ": ";
    RigaFattura r;
    r.descrizione = descrizione_->text().trimmed().toStdString();
    const auto quantita = leggi_centesimi(quantita_->text(), QUANTITA);
    if (const auto* errore = std::get_if<std::string>(&quantita)) return prefisso + *errore;
    const auto prezzo = leggi_centesimi(prezzo_->text(), PREZZO);
    if (const auto* errore = std::get_if<std::string>(&prezzo)) return prefisso + *errore;
    r.quantita_centesimi = std::get<std::int64_t>(quantita);
    r.prezzo_centesimi = std::get<std::int64_t>(prezzo);
    r.aliquota_centesimi = iva_->currentData(RUOLO_ALIQUOTA).toLongLong();
    r.natura = iva_->currentData(RUOLO_NATURA).toString().toStdString();
    return r;
}

// Each entry is parsed twice: here, to decide the red mark, and again inside `riga(0)` for the
// amount. The 0 only numbers a message that is thrown away here.
std::optional<RigaFattura> RigaFatturaModificabile::aggiorna_importo() {
    const auto quantita = leggi_centesimi(quantita_->text(), QUANTITA);
    const auto prezzo = leggi_centesimi(prezzo_->text(), PREZZO);
    // An empty entry is still to be filled, not wrong.
    segna(quantita_,
          !quantita_->text().trimmed().isEmpty() && std::holds_alternative<std::string>(quantita));
    segna(prezzo_,
          !prezzo_->text().trimmed().isEmpty() && std::holds_alternative<std::string>(prezzo));
    const auto letta = riga(0);
    const auto* r = std::get_if<RigaFattura>(&letta);
    importo_->setText(r ? QString::fromStdString(euro_italiano(importo_riga(*r)))
                        : QStringLiteral("—"));
    if (!r) return std::nullopt;
    return *r;
}

// The choice is disabled, since a combo box has no read-only mode, and the remove button is hidden
// rather than disabled.
void RigaFatturaModificabile::sola_lettura() {
    for (QLineEdit* campo : {descrizione_, quantita_, prezzo_})
        campo->setReadOnly(true);
    iva_->setEnabled(false);
    rimuovi_->hide();
}

} // namespace corvello
