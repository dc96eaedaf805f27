/*
 * Settings page: manual backup and restore, automatic backups, calculation parameters, company and
 * SMTP data, the electronic invoice's fiscal data and the shared-database box. While it builds the
 * frames, `riga_letta` and `crea_fattura_elettronica` keep the first read error in
 * `errore_lettura_`, which then disables editing, and `aggiungi_letti` collects what was read into
 * `letti_`. `RecordAperto` compares `letti_` with what `collegate_dell_azienda` reads at save
 * time. `salva_azienda` checks the parameters and the fiscal data, merges them with other
 * workstations' changes through `aperto_.unisci` and writes every row inside `aperto_.scrivi`.
 * `ricorda_testi` then makes the texts shown the new baseline that `ha_modifiche` compares
 * against. The frames must be built before `ricorda_testi` and before `aperto_` is made, since
 * they create the fields and fill `letti_`.
 */
#include "views/VistaImpostazioni.h"

#include "ContatoreProtetto.h"
#include "Interazione.h"
#include "SceltaProtetta.h"
#include "attesa_server.h"
#include "contenitori.h"
#include "dati/backup.h"
#include "dati/backup_automatici.h"
#include "dati/confronto_record.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/ripristino.h"
#include "fiscale/dati_digitati.h"
#include "impostazioni_backup.h"
#include "posta/account.h"
#include "testo/formato.h"
#include "testo/numero_digitato.h"
#include "views/ProvaEmail.h"
#include "views/RiquadroDatabaseCondiviso.h"
#include "views/avviso_lettura.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <span>

namespace corvello {

namespace {

// A database column and the label shown beside its entry.
struct CampoAzienda {
    const char* colonna;
    const char* etichetta;
};

// Columns of the company row, shown in this order in the company frame and written by
// `salva_azienda` as typed, not trimmed.
constexpr CampoAzienda DATI[] = {
    {"ragione_sociale", "Nome Azienda"},
    {"indirizzo", "Indirizzo"},
    {"piva", "P.IVA"},
    {"email", "Email"},
    {"telefono", "Telefono"},
    {"note_footer", "Messaggio nei preventivi"},
};
// What the electronic invoice needs beyond the company's data above (the IBAN is among them).
constexpr CampoAzienda FISCALI[] = {
    {"via", "Via / Piazza"},
    {"civico", "N. civico"},
    {"cap", "CAP"},
    {"comune", "Comune"},
    {"provincia", "Provincia (sigla)"},
    {"codice_fiscale", "Codice fiscale"},
    {"banca", "Banca (per i pagamenti)"},
    {"prossimo_invio", "Prossimo progressivo d'invio"},
};
// `codice` is stored as the combo item's data and read back by `findData`; `descrizione` is only
// shown.
struct Regime {
    const char* codice;
    const char* descrizione;
};
// The tax regimes a haulage firm may have; the ordinary one first.
constexpr Regime REGIMI[] = {
    {"RF01", "Ordinario"},
    {"RF02", "Contribuenti minimi"},
    {"RF19", "Forfettario"},
    {"RF18", "Altro"},
};
// Example: `{"RF19", "Forfettario"}` becomes "RF19 – Forfettario".
QString testo_regime(const Regime& r) {
    return QStringLiteral("%1 – %2").arg(QLatin1String(r.codice), QString::fromUtf8(r.descrizione));
}

// Written to the company row together with `DATI`; the password's text also goes to
// `applica_password_account`.
constexpr CampoAzienda SMTP[] = {
    {"email_smtp_server", "Server SMTP"},
    {"email_smtp_port", "Porta"},
    {"email_username", "Email / Username"},
    {"email_password", "Password / Password App"},
};

// The object name is what the style sheet selects the frame by.
QFrame* riquadro(QWidget* genitore) {
    auto* f = new QFrame(genitore);
    f->setObjectName(QStringLiteral("riquadroImpostazioni"));
    return f;
}

// `nome` becomes the object name, the style sheet's hook for the heading's look.
QLabel* intestazione(const QString& testo, const char* nome, QWidget* genitore) {
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(QLatin1String(nome));
    return l;
}

QString testo(const std::string& s) {
    return QString::fromStdString(s);
}

// A column's label in the view, for the question about a field changed here and elsewhere.
QString etichetta_azienda(std::string_view colonna) {
    // Searched in the order `DATI`, `SMTP`, `FISCALI`, then three fixed names; any other column is
    // shown by its raw name. Example: "piva" gives "P.IVA", "regime_fiscale" gives "Regime
    // fiscale".
    for (const std::span<const CampoAzienda> elenco :
         {std::span<const CampoAzienda>(DATI), std::span<const CampoAzienda>(SMTP),
          std::span<const CampoAzienda>(FISCALI)})
        for (const CampoAzienda& campo : elenco)
            if (campo.colonna == colonna) return QString::fromUtf8(campo.etichetta);
    if (colonna == "regime_fiscale") return QStringLiteral("Regime fiscale");
    if (colonna == "giorni_lavorativi_annui") return QStringLiteral("Giorni lavorativi annui");
    if (colonna == "costo_carburante_l") return QStringLiteral("Costo carburante (€/L)");
    return QString::fromUtf8(colonna.data(), static_cast<qsizetype>(colonna.size()));
}

// The company's fiscal row as the view shows it: its fields, the tax regime RF01 when none is
// stored. An export makes the row when it is missing, with nothing the view shows.
Row fiscali_come_mostrati(const Row& fiscali) {
    // `prossimo_invio` is left out, and each field becomes text, so a missing value compares as an
    // empty string. The RF01 default matches the one `crea_fattura_elettronica` shows, so an
    // untouched regime does not look like a change.
    Row mostrati;
    for (const CampoAzienda& campo : FISCALI)
        if (campo.colonna != std::string_view("prossimo_invio"))
            mostrati.set(campo.colonna, Value(fiscali.testo(campo.colonna)));
    const std::string regime = fiscali.testo("regime_fiscale");
    mostrati.set("regime_fiscale", Value(regime.empty() ? std::string("RF01") : regime));
    return mostrati;
}

// The company's fiscal row as shown and the calculation parameters as stored now: what a save of
// the view compares beside the company's row. The next transmission number is not among them:
// exports move it, and the view writes it only when the user changed it.
std::optional<Row> collegate_dell_azienda() {
    // Either read failing gives no row at all. A parameters read that succeeds with no row adds
    // nothing; its `id` is skipped so that it does not join the company columns.
    const auto fiscali = get_dati_fiscali_azienda();
    const LetturaRiga parametri = leggi_impostazioni();
    if (!fiscali || !parametri.ok) return std::nullopt;
    Row collegate = fiscali_come_mostrati(*fiscali);
    for (const auto& [colonna, valore] : parametri.riga.value_or(Row{}))
        if (colonna != "id") collegate.set(colonna, valore);
    return collegate;
}

// A label on the right of column 0 and its field in column 1 of row `r`.
void aggiungi_campo(QGridLayout* griglia, int r, const QString& etichetta, QWidget* campo) {
    // The label is parented to the grid's widget, so it is deleted with the frame.
    auto* l = new QLabel(etichetta, griglia->parentWidget());
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    griglia->addWidget(l, r, 0);
    griglia->addWidget(campo, r, 1, Qt::AlignLeft);
}

// One label column width for every frame, so that their entries start at the same edge.
void una_colonna_di_etichette(std::initializer_list<QWidget*> riquadri) {
    // Only items in column 0 spanning one column and holding a widget count, so headings across
    // two or three columns do not widen the column. Every widget passed must have a `QGridLayout`:
    // the cast is unchecked.
    int larghezza = 0;
    for (QWidget* riquadro : riquadri) {
        auto* griglia = static_cast<QGridLayout*>(riquadro->layout());
        for (int i = 0; i < griglia->count(); ++i) {
            int riga = 0, colonna = 0, righe = 0, colonne = 0;
            griglia->getItemPosition(i, &riga, &colonna, &righe, &colonne);
            QWidget* etichetta = griglia->itemAt(i)->widget();
            if (colonna != 0 || colonne != 1 || !etichetta) continue;
            // Measured in the style sheet's font, the one it is drawn in.
            etichetta->ensurePolished();
            larghezza = std::max(larghezza, etichetta->sizeHint().width());
        }
    }
    for (QWidget* riquadro : riquadri)
        static_cast<QGridLayout*>(riquadro->layout())->setColumnMinimumWidth(0, larghezza);
}

} // namespace

VistaImpostazioni::VistaImpostazioni(Interazione& interazione, Azioni azioni, QWidget* genitore)
    : QWidget(genitore), interazione_(interazione), azioni_(std::move(azioni)) {
    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    auto* scorrimento = new QScrollArea(this);
    scorrimento->setWidgetResizable(true);
    esterno->addWidget(scorrimento);

    auto* pagina = new QWidget(scorrimento);
    pagina->setObjectName(QStringLiteral("paginaImpostazioni"));
    auto* colonna = new QVBoxLayout(pagina);
    colonna->setContentsMargins(0, 0, 12, 12);
    colonna->setSpacing(12);
    // `crea_backup` sets `automatici_`, which the label-width step and the disabling below both
    // use.
    colonna->addWidget(crea_backup(pagina));
    colonna->addWidget(
        intestazione(QStringLiteral("Dati Aziendali & Email"), "titoloVista", pagina));
    QWidget* parametri = crea_parametri(pagina);
    QWidget* dati = crea_dati(pagina);
    QWidget* fiscali = crea_fattura_elettronica(pagina);
    // Made before the label widths are shared, so that its labels line up with the other frames.
    database_condiviso_ = new RiquadroDatabaseCondiviso(interazione_, azioni_.portachiavi,
                                                        azioni_.contesto_prove, pagina);
    una_colonna_di_etichette({automatici_, database_condiviso_, parametri, dati, fiscali});
    // The read errors are known only once the three frames have read their rows, which is why the
    // notice is made after them yet placed above them.
    if (!errore_lettura_.isEmpty()) colonna->addWidget(avviso_lettura(pagina));
    colonna->addWidget(parametri);
    colonna->addWidget(dati);
    colonna->addWidget(fiscali);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->setSpacing(12);
    salva_ = pulsante(QStringLiteral("Salva Dati"), "primario", pagina);
    test_email_btn_ = pulsante(QStringLiteral("Testa Email"), "avviso", pagina);
    connect(salva_, &QPushButton::clicked, this, [this] { salva_azienda(); });
    connect(test_email_btn_, &QPushButton::clicked, this, &VistaImpostazioni::testa_email);
    pulsanti->addWidget(salva_, 1);
    pulsanti->addWidget(test_email_btn_, 1);
    colonna->addLayout(pulsanti);
    // This PC's own choice, with its own buttons: below what "Salva Dati" saves.
    colonna->addWidget(database_condiviso_);
    colonna->addStretch(1);
    scorrimento->setWidget(pagina);
    // Runs after every field exists: these texts are the baseline for `ha_modifiche` and the
    // initial text that `leggi_parametro` and `dati_fiscali_digitati` compare against.
    ricorda_testi();
    // What the company row, its fiscal row and the parameters held when the view was filled:
    // a save asks before overwriting another workstation's change.
    if (errore_lettura_.isEmpty() && azienda_letta_)
        aperto_ = RecordAperto(Tabella::azienda_proprietaria, 1, letti_,
                               [](std::int64_t) { return collegate_dell_azienda(); });
    // What could not be read is not offered for saving: a save would write empty entries over
    // the stored data. Backup and restore stay available.
    if (!errore_lettura_.isEmpty())
        for (QWidget* w :
             std::initializer_list<QWidget*>{parametri, dati, automatici_, salva_, test_email_btn_})
            w->setEnabled(false);
    if (!errore_lettura_.isEmpty()) fiscali->setEnabled(false);
}

bool VistaImpostazioni::ha_modifiche() const {
    // Pending changes are typed texts that differ from the last baseline, or the shared-database
    // box's own.
    return iniziali_.cambiati() || database_condiviso_->ha_modifiche();
}

QWidget* VistaImpostazioni::avviso_lettura(QWidget* genitore) {
    // Shown at once, since the error is already known when the notice is made.
    QLabel* avviso = crea_avviso_lettura(genitore);
    avviso->setText(
        QStringLiteral("Impossibile leggere i dati: %1\nI dati aziendali e i parametri non si "
                       "possono modificare finché il database non è leggibile; puoi ripristinare "
                       "un backup.")
            .arg(errore_lettura_));
    avviso->show();
    return avviso;
}

void VistaImpostazioni::aggiungi_letti(const Row& riga) {
    // The first row to bring a column wins: a later row with the same column name does not
    // overwrite what `letti_` already holds.
    for (const auto& [colonna, valore] : riga)
        if (!letti_.has(colonna)) letti_.set(colonna, valore);
}

// The row read, or an empty one after noting why it could not be read.
Row VistaImpostazioni::riga_letta(const LetturaRiga& lettura) {
    // Only the first error is kept; later failed reads still give an empty row.
    if (!lettura.ok && errore_lettura_.isEmpty()) errore_lettura_ = testo(lettura.errore);
    return lettura.riga.value_or(Row{});
}

void VistaImpostazioni::ricorda_testi() {
    // The provider combo is not tracked, so choosing a provider alone is no change; the password
    // entry is, as one of the SMTP entries in `entries_azienda_`.
    std::vector<QWidget*> campi{giorni_, carburante_, cartella_backup_, da_tenere_};
    for (const auto& [colonna, campo] : entries_azienda_)
        campi.push_back(campo);
    for (const auto& [colonna, campo] : entries_fiscali_)
        campi.push_back(campo);
    campi.push_back(regime_);
    iniziali_.ricorda(campi);
}

QWidget* VistaImpostazioni::crea_backup(QWidget* genitore) {
    QFrame* f = riquadro(genitore);
    auto* dentro = new QVBoxLayout(f);
    dentro->setContentsMargins(16, 12, 16, 16);
    dentro->addWidget(
        intestazione(QStringLiteral("Salvataggio e Ripristino Dati"), "titoloRiquadro", f));
    auto* riga = new QHBoxLayout;
    backup_ = pulsante(QStringLiteral("💾 ESEGUI BACKUP ORA"), "successo", f);
    ripristino_ = pulsante(QStringLiteral("♻️ RIPRISTINA DA FILE"), "avviso", f);
    for (QPushButton* p : {backup_, ripristino_}) {
        p->setFixedHeight(40);
        riga->addWidget(p, 1);
    }
    // The manual backup and the restore act at once; neither touches the fields of the page.
    connect(backup_, &QPushButton::clicked, this, &VistaImpostazioni::_fai_backup);
    connect(ripristino_, &QPushButton::clicked, this, &VistaImpostazioni::_fai_restore);
    dentro->addLayout(riga);
    dentro->addWidget(crea_backup_automatici(f));
    return f;
}

QWidget* VistaImpostazioni::crea_backup_automatici(QWidget* genitore) {
    // Kept in `automatici_` because the constructor aligns and disables this part apart from the
    // manual buttons above it.
    automatici_ = new QWidget(genitore);
    auto* griglia = new QGridLayout(automatici_);
    griglia->setContentsMargins(0, 8, 0, 0);
    griglia->setHorizontalSpacing(16);
    griglia->addWidget(
        intestazione(QStringLiteral("Backup automatici"), "titoloSezione", automatici_), 0, 0, 1,
        3);
    auto* spiegazione = new QLabel(
        QStringLiteral("Un backup al giorno, all'avvio del programma; si tengono solo gli ultimi. "
                       "I backup fatti con «Esegui backup ora» non vengono mai cancellati.\n"
                       "Meglio una cartella su un altro disco o una chiavetta: un guasto del disco "
                       "del PC non porterebbe via anche i backup."),
        automatici_);
    spiegazione->setWordWrap(true);
    griglia->addWidget(spiegazione, 1, 0, 1, 3);

    const ImpostazioniBackup impostazioni = leggi_impostazioni_backup();
    // Read only: the folder changes only through "Scegli…", and it is stored only by "Salva Dati".
    cartella_backup_ =
        new QLineEdit(testo(corvello::cartella_backup(impostazioni).string()), automatici_);
    cartella_backup_->setReadOnly(true);
    scegli_cartella_ = pulsante(QStringLiteral("Scegli…"), "", automatici_);
    connect(scegli_cartella_, &QPushButton::clicked, this,
            &VistaImpostazioni::scegli_cartella_backup);
    // The count can range from 1 to `BACKUP_AUTOMATICI_MASSIMO`.
    da_tenere_ = new ContatoreProtetto(1, BACKUP_AUTOMATICI_MASSIMO, automatici_);
    da_tenere_->setValue(impostazioni.da_tenere);
    ultimo_backup_ = new QLabel(automatici_);
    ultimo_backup_->setTextFormat(Qt::PlainText);
    // Needs the folder entry and the label made first.
    mostra_ultimo_backup();

    int r = 2;
    for (const auto& [etichetta, campo] :
         {std::pair<QString, QWidget*>{QStringLiteral("Cartella"), cartella_backup_},
          {QStringLiteral("Backup da tenere"), da_tenere_},
          {QStringLiteral("Ultimo backup automatico"), ultimo_backup_}}) {
        auto* l = new QLabel(etichetta, automatici_);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        griglia->addWidget(l, r, 0);
        griglia->addWidget(campo, r++, 1);
    }
    // Row 2 is the folder's, so the button sits beside its entry.
    griglia->addWidget(scegli_cartella_, 2, 2);
    da_tenere_->setFixedWidth(100);
    griglia->setAlignment(da_tenere_, Qt::AlignLeft);
    griglia->setColumnStretch(1, 1);
    return automatici_;
}

void VistaImpostazioni::mostra_ultimo_backup() {
    // The folder typed in the entry is listed, not the saved one, so a folder just chosen shows
    // its own backups; the first entry of the listing is the one shown.
    const auto presenti =
        elenca_backup_automatici(cartella_backup_->text().toStdString(), azioni_.adesso());
    ultimo_backup_->setText(presenti.empty() ? QStringLiteral("nessuno in questa cartella")
                                             : testo(data_e_ora(presenti.front().timbro)));
}

void VistaImpostazioni::scegli_cartella_backup() {
    const QString scelta = interazione_.scegli_cartella(
        window(), QStringLiteral("Cartella dei backup automatici"), cartella_backup_->text());
    // An empty choice means the dialog was cancelled: the folder stays as it was.
    if (scelta.isEmpty()) return;
    cartella_backup_->setText(scelta);
    mostra_ultimo_backup();
}

QWidget* VistaImpostazioni::crea_parametri(QWidget* genitore) {
    QFrame* f = riquadro(genitore);
    auto* griglia = new QGridLayout(f);
    griglia->setContentsMargins(16, 12, 16, 16);
    griglia->setHorizontalSpacing(16);
    griglia->addWidget(intestazione(QStringLiteral("Parametri di Calcolo"), "titoloSezione", f), 0,
                       0, 1, 2);
    // A failed read gives empty entries and notes the error, which later disables this frame.
    const Row riga = riga_letta(leggi_impostazioni());
    aggiungi_letti(riga);
    // Rows start at 1, below the heading in row 0.
    giorni_ = new QLineEdit(testo(riga.testo("giorni_lavorativi_annui")), f);
    carburante_ = new QLineEdit(testo(riga.testo("costo_carburante_l")), f);
    int r = 1;
    for (const auto& [etichetta, entry] :
         {std::pair{QStringLiteral("Giorni lavorativi annui"), giorni_},
          std::pair{QStringLiteral("Costo carburante (€/L)"), carburante_}}) {
        entry->setFixedWidth(400);
        aggiungi_campo(griglia, r++, etichetta, entry);
    }
    griglia->setColumnStretch(1, 1);
    return f;
}

QWidget* VistaImpostazioni::crea_dati(QWidget* genitore) {
    QFrame* f = riquadro(genitore);
    auto* griglia = new QGridLayout(f);
    griglia->setContentsMargins(16, 16, 16, 16);
    griglia->setHorizontalSpacing(16);
    const LetturaRiga azienda = leggi_azienda();
    const Row riga = riga_letta(azienda);
    // This follows whether a row came back, not the read's `ok`; the merge with other
    // workstations' changes is set up only when it is true.
    azienda_letta_ = azienda.riga.has_value();
    aggiungi_letti(riga);
    int r = 0;
    // Each call takes the next grid row, so fields appear in the order they are added.
    auto aggiungi = [&](const QString& etichetta, QWidget* campo) {
        aggiungi_campo(griglia, r++, etichetta, campo);
    };
    auto entry = [&](const CampoAzienda& campo) {
        auto* e = new QLineEdit(testo(riga.testo(campo.colonna)), f);
        e->setFixedWidth(400);
        entries_azienda_.emplace(campo.colonna, e);
        aggiungi(QString::fromUtf8(campo.etichetta), e);
    };
    for (const CampoAzienda& campo : DATI)
        entry(campo);
    griglia->addWidget(
        intestazione(QStringLiteral("Configurazione Email (SMTP)"), "titoloSezione", f), r++, 0, 1,
        2);

    auto* provider = new SceltaProtetta(true, f);
    provider_combo_ = provider;
    provider_combo_->setFixedWidth(400);
    for (const PresetSmtp& preset : smtp_presets)
        provider_combo_->addItem(QString::fromUtf8(preset.etichetta));
    // The box starts on the manual choice whatever server is stored.
    provider->mostra_valore(QStringLiteral("Altro (Manuale)"));
    // Only a pick from the open list: typing, focus changes and the start value leave the
    // server and port alone.
    connect(provider, &SceltaProtetta::scelto, this, &VistaImpostazioni::_aggiorna_preset_smtp);
    aggiungi(QStringLiteral("Provider Email:"), provider_combo_);
    for (const CampoAzienda& campo : SMTP)
        entry(campo);

    // The entry was filled from the row's column like the others; it is cleared, and only the
    // password read through the key store is shown.
    QLineEdit* password = entries_azienda_.at("email_password");
    password->setEchoMode(QLineEdit::Password);
    password->setText(QString());
    if (azienda.riga) {
        password_mostrata_ = leggi_password_account(*azienda.riga, *azioni_.portachiavi);
        password->setText(testo(password_mostrata_.password.value_or("")));
    }
    // A password that could not be read is not the same as none: the user is told, and an
    // entry left empty keeps the stored one.
    if (!password_mostrata_.password) {
        QLabel* nota = crea_avviso_lettura(f);
        nota->setObjectName(QStringLiteral("notaPassword"));
        nota->setText(QStringLiteral("Impossibile leggere la password: %1. Lasciando il campo "
                                     "vuoto, la password salvata resta com'è.")
                          .arg(testo(password_mostrata_.errore)));
        nota->show();
        nota->setFixedWidth(400);
        aggiungi(QString(), nota);
    }
    griglia->setColumnStretch(1, 1);
    return f;
}

QWidget* VistaImpostazioni::crea_fattura_elettronica(QWidget* genitore) {
    QFrame* f = riquadro(genitore);
    auto* griglia = new QGridLayout(f);
    griglia->setContentsMargins(16, 12, 16, 16);
    griglia->setHorizontalSpacing(16);
    griglia->addWidget(intestazione(QStringLiteral("Fattura Elettronica"), "titoloSezione", f), 0,
                       0, 1, 2);
    const auto letta = get_dati_fiscali_azienda();
    // A failed read takes the database's last error as the reason, and only if no earlier read
    // failed.
    if (!letta && errore_lettura_.isEmpty()) errore_lettura_ = testo(ultimo_errore_database());
    const Row riga = letta.value_or(Row{});
    // `letti_` gets the row as shown, with RF01 for an empty regime, so it matches what
    // `collegate_dell_azienda` compares it with.
    aggiungi_letti(fiscali_come_mostrati(riga));
    int r = 1;
    auto aggiungi = [&](const QString& etichetta, QWidget* campo) {
        aggiungi_campo(griglia, r++, etichetta, campo);
    };
    for (const CampoAzienda& campo : FISCALI) {
        const std::string valore = riga.testo(campo.colonna);
        auto* e = new QLineEdit(
            testo(valore.empty() && campo.colonna == std::string_view("prossimo_invio")
                      ? std::string("1")
                      : valore),
            f);
        e->setFixedWidth(400);
        entries_fiscali_.emplace(campo.colonna, e);
        aggiungi(QString::fromUtf8(campo.etichetta), e);
    }
    auto* regime = new SceltaProtetta(false, f);
    regime_ = regime;
    regime->setFixedWidth(400);
    const std::string codice =
        riga.testo("regime_fiscale").empty() ? "RF01" : riga.testo("regime_fiscale");
    for (const Regime& r : REGIMI)
        regime->addItem(testo_regime(r), QLatin1String(r.codice));
    // A stored code not in `REGIMI` leaves the selection as the box set it.
    if (const int i = regime->findData(testo(codice)); i >= 0) regime->setCurrentIndex(i);
    aggiungi(QStringLiteral("Regime fiscale"), regime);
    auto* nota = new QLabel(QStringLiteral("La P.IVA, l'IBAN e la ragione sociale sono quelli dei "
                                           "dati aziendali qui sopra."),
                            f);
    nota->setObjectName(QStringLiteral("notaImpostazioni"));
    // One line: wrapped, the style sheet's smaller font would leave the label a line short.
    aggiungi(QString(), nota);
    griglia->setColumnStretch(1, 1);
    return f;
}

// The fiscal row as typed, or nothing after the box that says what is wrong. The next
// transmission number is apart: only an export moves it, or the user who changed the field.
std::optional<VistaImpostazioni::FiscaliDigitati> VistaImpostazioni::dati_fiscali_digitati() const {
    // The P.IVA comes from the company entry and goes only into the copy that is checked, not into
    // the fiscal row that is saved.
    FiscaliDigitati digitati;
    Row& fiscali = digitati.riga;
    for (const CampoAzienda& campo : FISCALI)
        if (campo.colonna != std::string_view("prossimo_invio"))
            fiscali.set(campo.colonna,
                        entries_fiscali_.at(campo.colonna)->text().trimmed().toStdString());
    fiscali.set("regime_fiscale", regime_->currentData().toString().toStdString());
    Row da_controllare = fiscali;
    da_controllare.set("piva", entry("piva")->text().toStdString());
    const QLineEdit* invio = entries_fiscali_.at("prossimo_invio");
    // Only a number changed from the baseline is checked and written. The whole trimmed text must
    // parse: "12" gives 12, while "12a" or "+5" stays text, for `errore_dati_fiscali` to judge,
    // and sets no `prossimo_invio`.
    if (invio->text().trimmed() != iniziali_.iniziale(invio).trimmed()) {
        const std::string scritto = invio->text().trimmed().toStdString();
        std::int64_t n = 0;
        const auto [fine, errore] =
            std::from_chars(scritto.data(), scritto.data() + scritto.size(), n);
        const bool numero = errore == std::errc() && fine == scritto.data() + scritto.size();
        da_controllare.set("prossimo_invio", numero ? Value(n) : Value(scritto));
        if (numero) digitati.prossimo_invio = n;
    }
    if (auto errore = errore_dati_fiscali(da_controllare)) {
        interazione_.errore(window(), QStringLiteral("Errore"),
                            testo(*errore) + QStringLiteral(" Nulla è stato salvato."));
        return std::nullopt;
    }
    // Normalised only after the check passes, so the error names what the user typed.
    fiscali = normalizza_dati_fiscali(std::move(fiscali));
    return digitati;
}

void VistaImpostazioni::_aggiorna_preset_smtp(const QString& provider) {
    // Only an exact label match fills the server and port; any other choice changes nothing.
    for (const PresetSmtp& preset : smtp_presets) {
        if (provider != QString::fromUtf8(preset.etichetta)) continue;
        entry("email_smtp_server")->setText(QString::fromUtf8(preset.server));
        entry("email_smtp_port")->setText(QString::fromUtf8(preset.porta));
        return;
    }
}

std::optional<double> VistaImpostazioni::leggi_parametro(const QLineEdit* campo,
                                                         const QString& etichetta,
                                                         bool intero) const {
    const std::string scritto = campo->text().trimmed().toStdString();
    // The typed text and the baseline text are both passed to the reader; the trimmed typed text
    // is also what the error messages quote.
    const NumeroDigitato numero =
        leggi_numero_digitato(scritto, iniziali_.iniziale(campo).trimmed().toStdString());
    // The upper bound only keeps the conversion to an integer defined.
    const bool valido =
        numero.letto() && numero.valore > 0 &&
        (!intero || (numero.valore == std::floor(numero.valore) && numero.valore <= 1e15));
    // Example: "250" for the days is valid; "250.5" fails with "deve essere un numero intero
    // maggiore di 0", "0" fails for either field, and an ambiguous text gets its own explanation.
    if (valido) return numero.valore;
    QString testo_errore;
    if (numero.esito == NumeroDigitato::Esito::ambiguo)
        testo_errore = testo(spiega_numero_ambiguo(etichetta.toStdString(), scritto)) +
                       QStringLiteral(" Nulla è stato salvato.");
    else
        testo_errore = QStringLiteral("\"%1\" deve essere un numero %2maggiore di 0. Nulla è "
                                      "stato salvato.")
                           .arg(etichetta, intero ? QStringLiteral("intero ") : QString());
    interazione_.errore(window(), QStringLiteral("Errore"), testo_errore);
    return std::nullopt;
}

bool VistaImpostazioni::salva_azienda() {
    // Each check stops the save at its first failure, before anything is written.
    auto giorni = leggi_parametro(giorni_, QStringLiteral("Giorni lavorativi annui"), true);
    if (!giorni) return false;
    auto carburante = leggi_parametro(carburante_, QStringLiteral("Costo carburante (€/L)"), false);
    if (!carburante) return false;
    auto fiscali = dati_fiscali_digitati();
    if (!fiscali) return false;
    // This PC's own settings: nothing in the database can refuse them.
    salva_impostazioni_backup({cartella_backup_->text(), da_tenere_->value()});

    Row dati;
    // The password's text is part of the company row like the other SMTP fields.
    for (const CampoAzienda& campo : DATI)
        dati.set(campo.colonna, entry(campo.colonna)->text().toStdString());
    for (const CampoAzienda& campo : SMTP)
        dati.set(campo.colonna, entry(campo.colonna)->text().toStdString());
    // Another workstation's changes to fields left alone here are kept, shown here too.
    Row valori = dati;
    for (const auto& [colonna, valore] : fiscali->riga)
        valori.set(colonna, valore);
    valori.set("giorni_lavorativi_annui", Value(static_cast<std::int64_t>(*giorni)));
    valori.set("costo_carburante_l", Value(*carburante));
    // The merge compares `valori` with what was read and what is stored now, and returns the
    // user's choice and the values to keep.
    const Unione unione = aperto_.unisci(window(), interazione_, valori, etichetta_azienda);
    if (unione.scelta == SceltaUnione::annulla) return false;
    const bool ricarica = unione.scelta == SceltaUnione::ricarica;
    // A value that differs from the one typed comes from another workstation: it goes into the row
    // to write and into its field. Only line edits get text; the regime is chosen by code, and an
    // unknown code falls back to the first regime through `std::max(0, ...)`.
    for (const auto& [colonna, valore] : unione.valori) {
        if (stesso_valore(valore, valori[colonna])) continue;
        const QString mostrato = testo(testo_valore(valore));
        QWidget* campo = nullptr;
        if (dati.has(colonna)) {
            dati.set(colonna, valore);
            campo = entry(colonna);
        } else if (fiscali->riga.has(colonna)) {
            fiscali->riga.set(colonna, valore);
            if (colonna == "regime_fiscale") {
                regime_->setCurrentIndex(std::max(0, regime_->findData(mostrato)));
                campo = regime_;
            } else {
                campo = entries_fiscali_.at(colonna);
            }
        } else if (colonna == "giorni_lavorativi_annui" && valore.e_numero()) {
            giorni = valore.numero();
            campo = giorni_;
        } else if (colonna == "costo_carburante_l" && valore.e_numero()) {
            carburante = valore.numero();
            campo = carburante_;
        }
        if (auto* riga = qobject_cast<QLineEdit*>(campo)) riga->setText(mostrato);
        // What "Ricarica" shows is stored, not a change of the user's.
        if (campo && ricarica) iniziali_.ricorda_campo(campo);
    }
    // After a reload nothing is written: the user sees the stored data and saves again.
    if (ricarica) return false;
    QStringList problemi;
    // A password failure is collected, but the database write still goes ahead; both kinds of
    // problem are reported in one box.
    const Esito password = applica_password_account(dati, *azioni_.portachiavi, password_mostrata_);
    if (password.ok)
        password_mostrata_ = {entry("email_password")->text().toStdString(), {}, false};
    else
        problemi << testo(password.testo);
    // The company, its fiscal data and the parameters land together, or none of them.
    const auto scritto = aperto_.scrivi([&]() -> Esito {
        if (const Esito e = update_azienda(dati); !e.ok)
            return {false, spiega_rifiuto("Dati aziendali non salvati.", e.testo)};
        if (const Esito e = update_dati_fiscali_azienda(fiscali->riga); !e.ok)
            return {false, spiega_rifiuto("Dati della fattura elettronica non salvati.", e.testo)};
        // Set only when the user changed the field to a whole number.
        if (fiscali->prossimo_invio)
            if (const Esito e = imposta_prossimo_invio(*fiscali->prossimo_invio); !e.ok)
                return {false,
                        spiega_rifiuto("Dati della fattura elettronica non salvati.", e.testo)};
        if (const Esito e = update_impostazioni(static_cast<std::int64_t>(*giorni), *carburante);
            !e.ok)
            return {false, spiega_rifiuto("Parametri di calcolo non salvati.", e.testo)};
        return {};
    });
    // No result means the write was refused; it is reported with `MODIFICATO_ADESSO`.
    if (!scritto)
        problemi << MODIFICATO_ADESSO;
    else if (!scritto->ok)
        problemi << testo(scritto->testo) + QStringLiteral("\nNulla è stato salvato nel database.");
    if (!problemi.isEmpty()) {
        interazione_.errore(window(), QStringLiteral("Errore"), problemi.join('\n'));
        return false;
    }
    // Marks the values just written as the ones seen, for the next comparison.
    aperto_.salvato();
    // The number an export of another workstation may have moved meanwhile.
    if (const auto fiscali_ora = get_dati_fiscali_azienda())
        if (const Value& prossimo = (*fiscali_ora)["prossimo_invio"]; prossimo.e_intero())
            entries_fiscali_.at("prossimo_invio")
                ->setText(testo(formatta_intero(prossimo.intero())));
    // After the number refresh, so the number another workstation moved is part of the baseline
    // and not counted as a change.
    ricorda_testi();
    interazione_.informa(window(), QStringLiteral("Salvataggio"),
                         QStringLiteral("Dati aggiornati!"));
    return true;
}

void VistaImpostazioni::testa_email() {
    // Disabled until `ripristina` runs, so only one test runs at a time.
    test_email_btn_->setEnabled(false);
    test_email_btn_->setText(QStringLiteral("Invio in corso..."));
    QPointer<QPushButton> pulsante = test_email_btn_;
    auto ripristina = [pulsante] {
        if (!pulsante) return; // the view was left or rebuilt meanwhile
        pulsante->setEnabled(true);
        pulsante->setText(QStringLiteral("Testa Invio Email"));
    };
    // The timer returns to the event loop before the save runs, and the save comes first so that
    // the test uses the stored settings; a failed save ends the test there and restores the
    // button.
    QTimer::singleShot(100, this, [this, ripristina] {
        quando_libero(this, [this, ripristina] {
            if (!salva_azienda()) {
                ripristina();
                return;
            }
            // `ripristina` goes with the test, to give the button back once it ends.
            avvia_prova_email(&azioni_.contesto_prove, azioni_.portachiavi, azioni_.opzioni_invio,
                              azioni_.esito_prova, ripristina);
        });
    });
}

void VistaImpostazioni::_fai_backup() {
    // A damaged database gets its own title; on success, `esito.testo` holds the backup file's
    // name.
    const EsitoBackup esito = esegui_backup();
    if (esito.danneggiato) {
        interazione_.errore(window(), QStringLiteral("Database danneggiato"), testo(esito.testo));
        return;
    }
    if (!esito.ok) {
        interazione_.errore(window(), QStringLiteral("Errore"),
                            QStringLiteral("Backup fallito: %1").arg(testo(esito.testo)));
        return;
    }
    // The name alone does not say where the program's working folder is.
    std::error_code ec;
    // Made absolute against the working folder; an error in `ec` is not reported, and the folder
    // line is then whatever `parent_path` gives.
    const std::filesystem::path cartella = std::filesystem::absolute(esito.testo, ec).parent_path();
    interazione_.informa(window(), QStringLiteral("Backup"),
                         QStringLiteral("Backup creato con successo:\n%1\nnella cartella:\n%2")
                             .arg(testo(esito.testo), testo(cartella.string())));
}

void VistaImpostazioni::_fai_restore() {
    // An empty name means the dialog was cancelled.
    const QString file =
        interazione_.scegli_file(window(), QStringLiteral("Seleziona il backup da ripristinare"),
                                 QStringLiteral("Database (*.db *.prima_del_ripristino)"));
    if (file.isEmpty()) return;
    // The chosen file is read and checked before the question, which then says what would be
    // gone.
    const Preparazione preparato = prepara_ripristino(file.toStdString());
    if (!preparato.file) {
        interazione_.errore(window(), QStringLiteral("Errore"), testo(preparato.rifiuto));
        return;
    }
    // Example: when `cosa_si_perde` has text, the question holds three lines, the warning, that
    // text and "Continuare?".
    QString domanda = QStringLiteral("Il ripristino sovrascriverà TUTTI i dati attuali.\n");
    if (const std::string perso = cosa_si_perde(*preparato.file); !perso.empty())
        domanda += testo(perso) + QStringLiteral("\n");
    if (!interazione_.chiedi(window(), QStringLiteral("Attenzione"),
                             domanda + QStringLiteral("Continuare?")))
        return;
    // `ripristina` runs only after the user's yes; a non-empty `esito.testo` is where the replaced
    // database was kept.
    const Esito esito = ripristina(*preparato.file);
    if (!esito.ok) {
        interazione_.errore(window(), QStringLiteral("Errore"), testo(esito.testo));
        return;
    }
    QString fatto = QStringLiteral("Database ripristinato.");
    if (const std::string resoconto = preparato.file->resoconto().testo(); !resoconto.empty())
        fatto += QStringLiteral("\n") + testo(resoconto);
    if (!esito.testo.empty())
        fatto += QStringLiteral("\nIl database sostituito è stato conservato in:\n%1\n"
                                "Per annullare il ripristino, ripristina quel file.")
                     .arg(testo(esito.testo));
    interazione_.informa(window(), QStringLiteral("Fatto"),
                         fatto + QStringLiteral("\nL'applicazione verrà chiusa."));
    // What the view still shows belongs to the replaced file: nothing left to save.
    ricorda_testi();
    azioni_.chiudi_programma();
}

} // namespace corvello
