/*
 * Builds the main window: a fixed-width sidebar of buttons in the left column of a grid, and a
 * content frame in the stretching right column that holds one view at a time. Each sidebar entry
 * pairs a label with a member function. A click first asks `puo_uscire` about the current view;
 * the function then empties the frame, marks its button through a style property, builds the new
 * view and records it in `vista_`. Views get callbacks into App, so a save comes back through
 * `mostra_archivio_di_nuovo`, `riapri_registro` or `mostra_fatture_di_nuovo`, which rebuild the
 * view and restore the typed search and the record written. The constructor sets up e-mail
 * sending, the layout and the first dashboard. It also flags an unusable database, which later
 * keeps the automatic backup from starting.
 */
#include "App.h"

#include "FinestraManutenzioni.h"
#include "Interazione.h"
#include "backup_all_avvio.h"
#include "contenitori.h"
#include "dati/avvio_database.h"
#include "dati/confronto_record.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/dati_fiscali.h"
#include "dati/schema.h"
#include "documenti/file_temporanei.h"
#include "fiscale/emissione.h"
#include "invio_email.h"
#include "modifiche.h"
#include "portachiavi_qt.h"
#include "schermo.h"
#include "stampa_preventivo.h"
#include "tema.h"
#include "views/AnalisiGiroWindow.h"
#include "views/LavoriDatabase.h"
#include "views/ProvaEmail.h"
#include "views/VistaArchivio.h"
#include "views/VistaCostiRicavi.h"
#include "views/VistaDashboard.h"
#include "views/VistaFattura.h"
#include "views/VistaFatture.h"
#include "views/VistaGiriFissi.h"
#include "views/VistaImpostazioni.h"
#include "views/VistaPreventivatore.h"
#include "views/VistaRegistro.h"
#include "views/correzioni_fattura.h"
#include "views/esporta_registro.h"
#include "views/registri.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

namespace corvello {

namespace {

// A sidebar label with the member function that shows its view. The array of these fixes both the
// buttons' order and what each click calls.
struct VoceSidebar {
    const char* etichetta;
    void (App::*vista)();
};

// Each label is written here only; a view names its entry by position.
enum class Voce {
    // Each enumerator is an index into VOCI, in the same order: `dashboard` is 0 and `azienda`,
    // the last, is 9.
    dashboard,
    preventivo,
    archivio,
    fatture,
    giri,
    clienti,
    flotta,
    autisti,
    costi,
    azienda
};

// Member function pointers are constant expressions, so the table is built at compile time.
constexpr VoceSidebar VOCI[] = {
    {"Dashboard & Scadenze", &App::mostra_dashboard},
    {"Nuovo Preventivo", &App::mostra_preventivatore},
    {"Archivio Preventivi", &App::mostra_archivio},
    {"Fatture", &App::mostra_fatture},
    {"Giri Fissi", &App::mostra_giri_fissi},
    {"Clienti", &App::mostra_clienti},
    {"Flotta & Manutenzioni", &App::mostra_flotta},
    {"Autisti", &App::mostra_autisti},
    {"Costi Fissi & Ricavi", &App::mostra_costi_ricavi},
    {"Impostazioni & Backup", &App::mostra_azienda},
};
// Ten entries against the last enumerator plus one. An entry added on one side only stops the
// build, though a reordering does not.
static_assert(std::size(VOCI) == static_cast<std::size_t>(Voce::azienda) + 1);

// `evidenzia_bottone` compares this string with the labels kept in `btns_`, and both come from the
// same VOCI text, so they match exactly.
QString etichetta(Voce voce) {
    return QString::fromUtf8(VOCI[static_cast<std::size_t>(voce)].etichetta);
}

// After a save the archive shows the quote written.
VistaPreventivatore::Azioni azioni_preventivatore(App& app) {
    // Both lambdas hold `app` by reference, so they stay valid only while the App lives; the views
    // that get them are built inside its content frame.
    return {[&app](std::int64_t salvato) { app.mostra_archivio_di_nuovo(salvato); },
            [&app](std::int64_t id) { app.riapri_preventivo(id); }};
}

} // namespace

// A null interaction becomes the Qt one and an empty clock becomes `adesso_locale`, so the members
// below are never empty.
App::App(std::unique_ptr<Interazione> interazione, Orologio orologio,
         std::future<PrimaLettura> anticipata)
    : interazione_(interazione ? std::move(interazione) : std::make_unique<InterazioneQt>()),
      orologio_(orologio ? std::move(orologio) : Orologio(adesso_locale)),
      portachiavi_(std::make_shared<PortachiaviQt>()) {
    // The geometry is restored before the window is first shown, so it opens at its saved size
    // rather than resizing on screen.
    setWindowTitle(QStringLiteral("Corvello"));
    ripristina_geometria();
    // Leftover temporary files from earlier runs are cleared before any new document is written.
    pulisci_file_temporanei();
    // The sender gets the credential store and three callbacks: one when a send starts, one when
    // it ends, one on an error. All three capture `this`, which is why the destructor resets this
    // member first.
    invio_email_ = std::make_unique<InvioEmail>(
        portachiavi_,
        [this] {
            // Told only once a send has really begun.
            interazione_->informa(this, QStringLiteral("Invio in corso"),
                                  QStringLiteral("L'email è in fase di invio. Riceverai una "
                                                 "notifica al termine."));
        },
        [this](const InvioEmail::Fine& fine) {
            // Its last send, and maybe its state, changed: the archive shows them before the
            // box that waits for the user.
            preventivo_cambiato(fine.id_preventivo);
            // An invoice's last send likewise, in the register.
            if (auto* fatture = qobject_cast<VistaFatture*>(vista_); fatture && fine.id_fattura)
                fatture->rileggi();
            // The result box comes last, after the archive and the invoice register on screen have
            // been read again.
            _on_email_sent(Esito{fine.ok, fine.testo.toStdString()});
        },
        [this](const QString& titolo, const QString& testo) {
            // Errors found before a send starts go straight to the user through the seam.
            interazione_->errore(this, titolo, testo);
        });

    // Created before the layout, with the window as the surface it covers.
    attesa_server_ = std::make_unique<AvvisoAttesaServer>(this);
    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("finestra"));
    auto* griglia = new QGridLayout(centro);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setSpacing(0);
    // Column 1 takes all the extra width; the sidebar in column 0 stays at its fixed width.
    griglia->setColumnStretch(1, 1);
    griglia->setRowStretch(0, 1);
    setCentralWidget(centro);

    // The sidebar and the content frame must exist before any view: `mostra_vista` adds to the
    // frame's layout, and `evidenzia_bottone` walks the buttons.
    crea_sidebar();
    crea_area_contenuto();
    // Everything above runs while the reading begun at start finishes.
    const PrimaLettura prima = anticipata.valid() ? anticipata.get() : prima_lettura();
    // When the start-up reading brought no registers, they are read here.
    mostra_dashboard(prima.registri ? *prima.registri : leggi_registri());
    // The problem is flagged after the dashboard is built. The message box is deferred, so the
    // constructor returns and the window can show first.
    if (prima.database.problema) segnala_database_inutilizzabile(*prima.database.problema);
}

namespace {

// The key under which the window geometry is saved and restored.
constexpr auto CHIAVE_GEOMETRIA = "finestra/geometria";

// Per user and per PC, beside the desktop's other settings.
QSettings impostazioni_locali() {
    // Organisation and application name are both "Corvello", which places the settings in the
    // user's own store.
    return QSettings(QStringLiteral("Corvello"), QStringLiteral("Corvello"));
}

} // namespace

// `restoreGeometry` returns false for an empty or invalid value, so a first run falls through to
// fitting the screen.
void App::ripristina_geometria() {
    // The size and place the user left it at; the first time, as large as the screen allows.
    if (!restoreGeometry(impostazioni_locali().value(CHIAVE_GEOMETRIA).toByteArray()))
        adatta_allo_schermo(*this, QSize(1500, 950));
}

// Clearing the flag keeps `avvia_backup_automatico` from creating a backup for the rest of the
// session.
void App::segnala_database_inutilizzabile(const std::string& motivo) {
    database_utilizzabile_ = false;
    // The overload with `error_code` does not throw; if resolving the path fails, the message
    // shows an empty path.
    std::error_code ec;
    const QString percorso =
        QString::fromStdString(std::filesystem::absolute(DATABASE_NAME, ec).string());
    // A shared server and a local file get different advice: a server user checks the connection,
    // while a file user restores a backup or moves the file aside.
    const QString testo =
        sul_server()
            ? QStringLiteral("Il database condiviso non è utilizzabile: %1.\nControlla la "
                             "connessione in «Impostazioni & Backup» e riavvia il programma.")
                  .arg(QString::fromStdString(motivo))
            : QStringLiteral("Il file del database «%1» non è utilizzabile: %2.\nIl file non è "
                             "stato modificato. Puoi ripristinare un backup da «Impostazioni & "
                             "Backup», oppure spostare il file altrove e riavviare il programma "
                             "per cominciare con un database nuovo.")
                  .arg(percorso, QString::fromStdString(motivo));
    // Shown once the window is on screen, above it.
    QTimer::singleShot(0, this, [this, testo] {
        // A single shot with zero delay runs from the event loop, after the constructor has
        // returned.
        interazione_->errore(this, QStringLiteral("Database non utilizzabile"), testo);
    });
}

// Order matters: sends end while the App is whole. The e-mail, test and database workers all go
// before the backup object.
App::~App() {
    // Running sends and test messages end first: their results are dropped, their files
    // removed.
    invio_email_.reset();
    // Waits for the test messages started from this window.
    ProveEmail::attendi(this);
    // Waits for the database jobs tied to this window.
    LavoriDatabase::attendi(this);
    backup_automatico_.reset();
}

// A refusal ignores the event: the window stays open and its geometry is not saved.
void App::closeEvent(QCloseEvent* evento) {
    if (!puo_uscire(vista_, *interazione_)) {
        evento->ignore();
        return;
    }
    // Saved only when the close goes ahead, so the next run opens where this one ended.
    impostazioni_locali().setValue(CHIAVE_GEOMETRIA, saveGeometry());
    QMainWindow::closeEvent(evento);
}

void App::pulisci_file_temporanei() {
    // Cleans the current working directory.
    corvello::pulisci_file_temporanei(".");
}

// Created at most once; later calls return the same object. When the database is unusable and none
// was made, the result is null.
BackupAllAvvio* App::avvia_backup_automatico() {
    if (database_utilizzabile_ && !backup_automatico_)
        backup_automatico_ = std::make_unique<BackupAllAvvio>(*this, *interazione_, orologio_);
    return backup_automatico_.get();
}

void App::crea_sidebar() {
    // The central widget's layout is the grid the constructor made, so this must run after it.
    auto* griglia = static_cast<QGridLayout*>(centralWidget()->layout());
    sidebar_ = new QFrame(centralWidget());
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    sidebar_->setFixedWidth(250);
    griglia->addWidget(sidebar_, 0, 0);

    auto* colonna = new QVBoxLayout(sidebar_);
    colonna->setContentsMargins(10, 0, 10, 0);
    colonna->setSpacing(0);
    auto* titolo = new QLabel(QStringLiteral("CORVELLO"), sidebar_);
    titolo->setObjectName(QStringLiteral("titoloSidebar"));
    colonna->addSpacing(40);
    colonna->addWidget(titolo);
    colonna->addSpacing(35);

    // One button per VOCI entry, top to bottom in table order.
    for (const VoceSidebar& voce : VOCI) {
        const QString etichetta = QString::fromUtf8(voce.etichetta);
        // "&" would mark a mnemonic: doubled, it shows as itself.
        auto* bottone =
            new QPushButton(QString(etichetta).replace('&', QStringLiteral("&&")), sidebar_);
        bottone->setObjectName(QStringLiteral("voceSidebar"));
        // The style sheet selects the current entry on this property; every button starts
        // unmarked.
        bottone->setProperty("corrente", false);
        bottone->setFixedHeight(50);
        bottone->setCursor(Qt::PointingHandCursor);
        // Focus comes by Tab only, so a mouse click leaves the keyboard focus where it was.
        bottone->setFocusPolicy(Qt::TabFocus);
        // Leaving a view with unsaved work asks first; a "no" keeps the user where they were.
        connect(bottone, &QPushButton::clicked, this, [this, vista = voce.vista] {
            if (puo_uscire(vista_, *interazione_)) (this->*vista)();
        });
        colonna->addSpacing(5);
        colonna->addWidget(bottone);
        // The unescaped label is kept, so it matches the text returned by `etichetta`.
        btns_.emplace_back(etichetta, bottone);
    }
    // The stretch keeps the buttons packed at the top.
    colonna->addStretch(1);
}

void App::crea_area_contenuto() {
    auto* griglia = static_cast<QGridLayout*>(centralWidget()->layout());
    // The frame that holds whichever view is current, in the grid's stretching column.
    content_frame_ = new QFrame(centralWidget());
    content_frame_->setObjectName(QStringLiteral("contenuto"));
    auto* colonna = new QVBoxLayout(content_frame_);
    colonna->setContentsMargins(20, 20, 20, 20);
    griglia->addWidget(content_frame_, 0, 1);
}

void App::evidenzia_bottone(const QString& nome_btn) {
    // Exactly the buttons whose label equals `nome_btn` are marked; a name that matches no label
    // leaves all of them unmarked.
    for (const auto& [etichetta, bottone] : btns_) {
        bottone->setProperty("corrente", etichetta == nome_btn);
        // The style sheet selects on the property: re-polish so the change shows.
        bottone->style()->unpolish(bottone);
        bottone->style()->polish(bottone);
    }
}

void App::pulisci_contenuto() {
    // The call may come from a handler of a widget being removed (see svuota).
    svuota(content_frame_);
    // Between clearing and showing, `vista_` is null, so `qobject_cast` on it finds nothing.
    vista_ = nullptr;
}

// The view goes into the frame's layout and becomes the target of the callbacks that check
// `vista_`.
void App::mostra_vista(QWidget* vista) {
    content_frame_->layout()->addWidget(vista);
    vista_ = vista;
}

// Every visit from the sidebar reads the registers again.
void App::mostra_dashboard() {
    mostra_dashboard(leggi_registri());
}

void App::mostra_dashboard(const Registri& registri) {
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::dashboard));
    // The dashboard gets the clock and the seam's file opener along with the registers.
    mostra_vista(
        new VistaDashboard(*interazione_, {orologio_, apri_documento()}, registri, content_frame_));
}

// Does nothing unless the dashboard is the view on screen.
void App::_aggiorna_vista_bilancio(const QString& modo) {
    if (auto* dashboard = qobject_cast<VistaDashboard*>(vista_))
        dashboard->aggiorna_vista_bilancio(modo);
}

void App::stampa_bilancio() {
    if (auto* dashboard = qobject_cast<VistaDashboard*>(vista_)) dashboard->stampa_bilancio();
}

// A new quote drops any saved search, so the archive shown after its save starts unfiltered.
void App::mostra_preventivatore() {
    filtro_archivio_.clear();
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::preventivo));
    mostra_vista(new VistaPreventivatore(*interazione_, azioni_preventivatore(*this), nullptr,
                                         content_frame_));
}

// The search is saved only when coming from the archive; otherwise the earlier value stays.
void App::mostra_preventivatore(const Row& preventivo) {
    // Back in the archive after the save, the user finds the search they had typed.
    if (auto* archivio = qobject_cast<VistaArchivio*>(vista_))
        filtro_archivio_ = archivio->ricerca()->text();
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::preventivo));
    mostra_vista(new VistaPreventivatore(*interazione_, azioni_preventivatore(*this), &preventivo,
                                         content_frame_));
}

// On a read failure the error names the id and the database's last error, and the view on screen
// stays.
void App::riapri_preventivo(std::int64_t id) {
    const auto preventivo = get_preventivo_completo(id);
    if (!preventivo) {
        interazione_->errore(this, QStringLiteral("Errore"),
                             QStringLiteral("Impossibile leggere il preventivo #%1: %2")
                                 .arg(id)
                                 .arg(QString::fromStdString(ultimo_errore_database())));
        return;
    }
    mostra_preventivatore(*preventivo);
}

// For example, a row with id 42, a creation date and state "Inviato" gives a copy with none of
// these three columns, which the editor takes as a new quote.
void App::duplica_preventivo(const Row& preventivo) {
    // What the job was, without what made it that quote: its key, number, date and state.
    Row copia;
    for (const auto& [colonna, valore] : preventivo)
        if (colonna != "id" && colonna != "data_creazione" && colonna != "stato")
            copia.set(colonna, valore);
    mostra_preventivatore(copia);
}

// The six callbacks are edit, duplicate, print, send, refresh and invoice. Refresh rebuilds the
// whole archive.
void App::mostra_archivio() {
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::archivio));
    mostra_vista(new VistaArchivio(
        *interazione_,
        {[this](const Row& preventivo) { mostra_preventivatore(preventivo); },
         [this](const Row& preventivo) { duplica_preventivo(preventivo); },
         [this](const Row& preventivo, const QString& tipo) { stampa_prev(preventivo, tipo); },
         [this](const Row& preventivo) { invia_email(preventivo); }, [this] { mostra_archivio(); },
         [this](const Row& preventivo) { fattura_preventivo(preventivo); }},
        orologio_, content_frame_));
}

// The four callbacks are open, credit note, send and refresh.
void App::mostra_fatture() {
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::fatture));
    mostra_vista(new VistaFatture(*interazione_,
                                  {[this](std::int64_t id) { apri_fattura(id); },
                                   [this](std::int64_t id) { nota_di_credito(id); },
                                   [this](std::int64_t id) { invia_fattura(id); },
                                   [this] { mostra_fatture(); }},
                                  orologio_, content_frame_));
}

// Rebuilt, then the document written is selected with an empty search.
void App::mostra_fatture_di_nuovo(std::int64_t scritto) {
    mostra_fatture();
    if (auto* fatture = qobject_cast<VistaFatture*>(vista_))
        fatture->mostra_di_nuovo(QString(), scritto);
}

// An empty `id` means a document not stored yet. The Fatture button stays marked whatever the
// source.
void App::mostra_editor_fattura(const DatiFattura& dati, std::optional<std::int64_t> id) {
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::fatture));
    mostra_vista(
        new VistaFattura(*interazione_,
                         {[this](std::int64_t scritto) { mostra_fatture_di_nuovo(scritto); },
                          [this](std::int64_t rileggere) { apri_fattura(rileggere); },
                          [this] { return oggi(); }, [this] { mostra_azienda(); },
                          [this](std::int64_t cliente) { apri_cliente_sopra(cliente); }},
                         dati, id, content_frame_));
}

// On a read failure the error is shown and the view on screen stays.
void App::apri_fattura(std::int64_t id) {
    const auto fattura = get_fattura(id);
    if (!fattura) {
        interazione_->errore(this, QStringLiteral("Errore"),
                             QStringLiteral("Impossibile leggere il documento: %1")
                                 .arg(QString::fromStdString(ultimo_errore_database())));
        return;
    }
    mostra_editor_fattura(fattura->dati, id);
}

// A quote that already has an invoice opens it instead of making a second one.
void App::fattura_preventivo(const Row& preventivo) {
    if (const auto esistente = id_fattura_del_preventivo(preventivo["id"].intero())) {
        apri_fattura(*esistente);
        return;
    }
    // The new invoice is dated today on the App's clock.
    const DatiFattura nuova = fattura_da_preventivo(preventivo, oggi());
    // What the electronic invoice lacks is said before the draft, where it can be fixed.
    if (nuova.id_cliente)
        if (const auto problemi = problemi_delle_parti(*nuova.id_cliente)) {
            // Checked only when the invoice has a client. The two fix actions open the company
            // settings or the client's form.
            const auto scelta = offri_correzioni(
                *interazione_, this, QStringLiteral("Dati per la fattura elettronica"),
                QStringLiteral("Per emettere la fattura vanno corretti questi dati:\n\n%1\n\nLa "
                               "bozza si può preparare intanto.")
                    .arg(QString::fromStdString(problemi->testo)),
                problemi->dove,
                {[this] { mostra_azienda(); },
                 [this, id = *nuova.id_cliente] { apri_cliente_sopra(id); }},
                {QStringLiteral("Prepara la bozza"), QStringLiteral("Annulla")});
            // Only the first button, "Prepara la bozza", goes on; "Annulla" or closing the box
            // gives another index and stops here.
            if (scelta != 0) return;
        }
    mostra_editor_fattura(nuova, std::nullopt);
}

// On a read failure the error is shown and no credit note is built.
void App::nota_di_credito(std::int64_t id_fattura) {
    const auto fattura = get_fattura(id_fattura);
    if (!fattura) {
        interazione_->errore(this, QStringLiteral("Errore"),
                             QStringLiteral("Impossibile leggere la fattura: %1")
                                 .arg(QString::fromStdString(ultimo_errore_database())));
        return;
    }
    // The credit note is built from the stored invoice, dated today, and opened as a new document.
    mostra_editor_fattura(nota_di_credito_da(*fattura, oggi()), std::nullopt);
}

// `floor` rounds toward the past, so an instant late in a day, or before the epoch, maps to its
// own day.
std::chrono::year_month_day App::oggi() const {
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(orologio_()));
}

// The search comes from the archive on screen, or else from the one saved when the editor opened.
// `exchange` empties it, so it is used only once.
void App::mostra_archivio_di_nuovo(std::int64_t scritto) {
    if (auto* archivio = qobject_cast<VistaArchivio*>(vista_))
        filtro_archivio_ = archivio->ricerca()->text();
    const QString filtro = std::exchange(filtro_archivio_, QString());
    mostra_archivio();
    if (auto* archivio = qobject_cast<VistaArchivio*>(vista_))
        archivio->mostra_di_nuovo(filtro, scritto);
}

// Does nothing unless the archive is the view on screen.
void App::preventivo_cambiato(std::int64_t id) {
    // Another view reads the quote when it is built.
    if (auto* archivio = qobject_cast<VistaArchivio*>(vista_)) archivio->rileggi_preventivo(id);
}

// The three callbacks are the form, the analysis window and the export.
void App::mostra_giri_fissi() {
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::giri));
    mostra_vista(new VistaGiriFissi({[this](const Row* riga) { popup_giro_fisso(riga); },
                                     [this](const Row& riga) { apri_analisi_giro(riga); },
                                     [this] { esporta_giri(this, *interazione_); }},
                                    content_frame_));
}

// The form saves through `_salva_giro` and rebuilds the fixed routes view afterwards.
void App::popup_giro_fisso(const Row* riga) {
    apri_modulo_giro(
        this, *interazione_, riga,
        [this](std::optional<std::int64_t> id, const Row& valori) {
            return _salva_giro(id, valori);
        },
        [this] { mostra_giri_fissi(); });
}

Esito App::_salva_giro(std::optional<std::int64_t> id, const Row& valori) {
    return salva_giro(id, valori);
}

// The window is created and not stored; it gets the App as its first argument.
void App::apri_analisi_giro(const Row& giro) {
    new AnalisiGiroWindow(this, *interazione_, giro);
}

// The four callbacks are the cost form, the revenue form and the two exports.
void App::mostra_costi_ricavi() {
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::costi));
    mostra_vista(new VistaCostiRicavi({[this](const Row* riga) { popup_costo(riga); },
                                       [this](const Row* riga) { popup_ricavo(riga); },
                                       [this] { esporta_costi(this, *interazione_); },
                                       [this] { esporta_ricavi(this, *interazione_); }},
                                      content_frame_));
}

// After the form closes, the costs and revenues view is rebuilt.
void App::popup_costo(const Row* dati) {
    apri_modulo_costo(this, *interazione_, dati, [this] { mostra_costi_ricavi(); });
}

// After the form closes, the costs and revenues view is rebuilt.
void App::popup_ricavo(const Row* dati) {
    apri_modulo_ricavo(this, *interazione_, dati, [this] { mostra_costi_ricavi(); });
}

// The settings view gets the credential store, the send options, the App itself, a callback for a
// test message's result, a way to close the window and the clock.
void App::mostra_azienda() {
    pulisci_contenuto();
    evidenzia_bottone(etichetta(Voce::azienda));
    mostra_vista(new VistaImpostazioni(*interazione_,
                                       {portachiavi_, opzioni_invio_, *this,
                                        [this](const Esito& esito) { _on_email_sent(esito); },
                                        [this] { close(); }, orologio_},
                                       content_frame_));
}

// Success goes to an information box and failure to an error box, both with the result's text.
void App::_on_email_sent(const Esito& esito) {
    const QString testo = QString::fromStdString(esito.testo);
    if (esito.ok)
        interazione_->informa(this, QStringLiteral("Successo"), testo);
    else
        interazione_->errore(this, QStringLiteral("Errore Invio Email"), testo);
}

// The returned function captures `this`, so it must not be called once the App is gone.
ApriFile App::apri_documento() const {
    return [this](const std::filesystem::path& file) {
        return interazione_->apri_file(QString::fromStdString(file.string()));
    };
}

// Views built after this call get the new store.
void App::imposta_portachiavi(std::shared_ptr<CredentialStore> portachiavi) {
    portachiavi_ = std::move(portachiavi);
}

// The register's title marks the sidebar button, so it has to equal a VOCI label for a button to
// light.
void App::generic_list_view(ImpostazioniRegistro impostazioni) {
    pulisci_contenuto();
    evidenzia_bottone(impostazioni.title);
    auto* vista = new VistaRegistro(std::move(impostazioni), content_frame_);
    mostra_vista(vista);
    // Focus is set after the view is in the window, so typing goes straight into the search.
    vista->ricerca()->setFocus();
}

void App::mostra_clienti() {
    // The fields are, in order: the title, the new-record button text, the reader, the form, the
    // row text, any extra actions and the CSV export.
    generic_list_view({etichetta(Voce::clienti),
                       QStringLiteral("Nuovo Cliente"),
                       get_clienti_con_dati_fiscali,
                       [this](const Row* riga) { popup_cliente(riga); },
                       testo_cliente,
                       {},
                       [this] {
                           esporta_registro(*interazione_, this, modulo_cliente(),
                                            QStringLiteral("clienti.csv"));
                       }});
}

void App::mostra_autisti() {
    generic_list_view({etichetta(Voce::autisti),
                       QStringLiteral("Nuovo Autista"),
                       get_all_dipendenti,
                       [this](const Row* riga) { popup_autista(riga); },
                       testo_autista,
                       {},
                       [this] {
                           esporta_registro(*interazione_, this, modulo_autista(),
                                            QStringLiteral("autisti.csv"));
                       }});
}

// Each vehicle row gets an extra 120-wide button that opens its maintenance window.
void App::mostra_flotta() {
    AzioneScheda manutenzioni{
        {QStringLiteral("🔧 Manutenzioni"), QColor(tavolozza::MANUTENZIONI), 120},
        [this](const Row& riga) { popup_manutenzioni(riga); }};
    generic_list_view({QStringLiteral("Gestione Flotta"),
                       QStringLiteral("Nuovo Veicolo"),
                       get_all_veicoli,
                       [this](const Row* riga) { popup_veicolo(riga); },
                       testo_veicolo,
                       {std::move(manutenzioni)},
                       [this] {
                           esporta_registro(*interazione_, this, modulo_veicolo(),
                                            QStringLiteral("veicoli.csv"));
                       }});
}

// An empty `scritto` means a deletion, so the register is rebuilt without a search or a selection.
void App::riapri_registro(void (App::*mostra)(), std::optional<std::int64_t> scritto) {
    // After a deletion the register starts afresh.
    if (!scritto) {
        (this->*mostra)();
        return;
    }
    QString filtro;
    // Read before `mostra` runs, because rebuilding deletes the register on screen.
    if (auto* registro = qobject_cast<VistaRegistro*>(vista_)) filtro = registro->ricerca()->text();
    (this->*mostra)();
    if (auto* registro = qobject_cast<VistaRegistro*>(vista_))
        registro->mostra_di_nuovo(filtro, scritto);
}

void App::popup_cliente(const Row* riga) {
    apri_modulo_record(this, *interazione_, modulo_cliente(), riga,
                       [this](auto scritto) { riapri_registro(&App::mostra_clienti, scritto); });
}

// A successful read with no row means the client no longer exists, which the error states as such.
void App::apri_cliente_sopra(std::int64_t id) {
    const LetturaRiga letta = leggi_record(*descrizione("clienti"), id);
    if (!letta.riga) {
        interazione_->errore(this, QStringLiteral("Errore"),
                             QStringLiteral("Impossibile leggere il cliente: %1")
                                 .arg(letta.ok ? QStringLiteral("non c'è più")
                                               : QString::fromStdString(letta.errore)));
        return;
    }
    // The callback does nothing, so the view under the form is not rebuilt after the save.
    apri_modulo_record(this, *interazione_, modulo_cliente(), &*letta.riga,
                       [](std::optional<std::int64_t>) {});
}

void App::popup_autista(const Row* riga) {
    apri_modulo_record(this, *interazione_, modulo_autista(), riga,
                       [this](auto scritto) { riapri_registro(&App::mostra_autisti, scritto); });
}

void App::popup_veicolo(const Row* riga) {
    apri_modulo_record(this, *interazione_, modulo_veicolo(), riga,
                       [this](auto scritto) { riapri_registro(&App::mostra_flotta, scritto); });
}

// The window is created and not stored.
void App::popup_manutenzioni(const Row& veicolo) {
    new FinestraManutenzioni(this, *interazione_, veicolo);
}

// With `vuole_percorso`, the name comes from `nome_allegato` and the current system time;
// otherwise it comes from `nome_stampa` and the kind.
std::optional<std::filesystem::path> App::stampa_prev(const Row& preventivo, const QString& tipo,
                                                      bool vuole_percorso) {
    const std::string kind = tipo.toStdString();
    const QString nome = vuole_percorso
                             ? nome_allegato(preventivo, std::chrono::system_clock::now())
                             : nome_stampa(preventivo, kind);
    // The opener is set only when no path is wanted. Left empty, it tells `stampa_preventivo` to
    // open nothing.
    ApriFile apri;
    if (!vuole_percorso)
        apri = [this](const std::filesystem::path& file) {
            return interazione_->apri_file(QString::fromStdString(file.string()));
        };
    EsitoStampa esito = stampa_preventivo(preventivo, kind, nome.toStdString(), nome, apri);
    // No path means nothing was written; the error is shown and nothing is returned.
    if (!esito.percorso) {
        interazione_->errore(this, esito.titolo, esito.testo);
        return std::nullopt;
    }
    // Written but not opened: the user is told where the file is.
    if (!esito.testo.isEmpty()) interazione_->avvisa(this, esito.titolo, esito.testo);
    // A printed and opened document returns nothing even on success; only a caller asking for the
    // path gets it.
    if (!vuole_percorso) return std::nullopt;
    return esito.percorso;
}

void App::invia_fattura(std::int64_t id) {
    // The options are read at each call, so a change through `imposta_opzioni_invio` applies to
    // the next send.
    invio_email_->invia_fattura(id, opzioni_invio_);
}

// As for invoices, the options of the moment go with the call.
void App::invia_email(const Row& preventivo) {
    // "Invio in corso" shows once the account, the address and the PDF are ready: a send that
    // cannot start shows only why.
    invio_email_->invia(preventivo, opzioni_invio_);
}

} // namespace corvello
