// The main window: the sidebar of views, the content area that shows one view at a time, and
// the seam through which every view, form and window talks to the user.
#pragma once

#include "Interazione.h"
#include "attesa_server.h"
#include "avvio_anticipato.h"
#include "calcolo/utils.h"
#include "dati/valore.h"
#include "documenti/visualizzatore.h"
#include "posta/email_sender.h"
#include "posta/portachiavi.h"

#include <QMainWindow>
#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QFrame;
class QPushButton;

namespace corvello {

struct DatiFattura;

struct ImpostazioniRegistro;
class BackupAllAvvio;
class InvioEmail;

class App : public QMainWindow {
    Q_OBJECT
public:
    // "Now" as the views see it; tests fix it.
    using Orologio = std::function<IstanteLocale()>;

    // Without an interaction, the real message boxes and dialogs; without a clock, the local
    // wall clock; without a first reading begun elsewhere (`anticipa_avvio`), the database is
    // made ready and read here.
    explicit App(std::unique_ptr<Interazione> interazione = nullptr, Orologio orologio = {},
                 std::future<PrimaLettura> anticipata = {});
    ~App() override;

    void pulisci_file_temporanei();
    // The day's automatic backup, begun once the window's first frame is painted (main.cpp asks
    // for it; a test asks only when it is about it). Nothing when the database is unusable.
    BackupAllAvvio* avvia_backup_automatico();
    void crea_sidebar();
    void crea_area_contenuto();
    void evidenzia_bottone(const QString& nome_btn);
    void pulisci_contenuto();

    void mostra_dashboard();
    void mostra_preventivatore();
    // The editor filled with an archive row.
    void mostra_preventivatore(const Row& preventivo);
    // The stored quote `id` read again into the editor, in place of the one on screen.
    void riapri_preventivo(std::int64_t id);
    // The editor filled with the fields of `preventivo` (an archive row), as a new quote.
    void duplica_preventivo(const Row& preventivo);
    void mostra_archivio();
    // The archive after a quote was written, with the search the user had typed and the quote
    // written highlighted.
    void mostra_archivio_di_nuovo(std::int64_t scritto);
    // A quote changed away from the view that shows it (a send, which may have made it
    // "Inviato").
    void preventivo_cambiato(std::int64_t id);
    // The invoices' register, and again with the document `scritto` selected after a save.
    void mostra_fatture();
    void mostra_fatture_di_nuovo(std::int64_t scritto);
    // The invoice editor: a stored document, a new invoice for an archive row, a credit note
    // for an invoice.
    void apri_fattura(std::int64_t id);
    void fattura_preventivo(const Row& preventivo);
    void nota_di_credito(std::int64_t id_fattura);
    // Sends the courtesy copy of the document to its client.
    void invia_fattura(std::int64_t id);
    void mostra_giri_fissi();
    void mostra_clienti();
    void mostra_flotta();
    void mostra_autisti();
    void mostra_costi_ricavi();
    void mostra_azienda();

    void generic_list_view(ImpostazioniRegistro impostazioni);
    // With nothing, the form for a new record.
    void popup_cliente(const Row* riga);
    // The client's form over the current view, which stays as it is after the save.
    void apri_cliente_sopra(std::int64_t id);
    void popup_autista(const Row* riga);
    void popup_veicolo(const Row* riga);
    void popup_manutenzioni(const Row& veicolo);

    // Prints an archive row, `tipo` "cliente" or "interno", and opens it; with the path wanted,
    // writes the client version under a unique name, opens nothing and gives the absolute path.
    // Failures are shown in a box and give nothing.
    std::optional<std::filesystem::path> stampa_prev(const Row& preventivo, const QString& tipo,
                                                     bool vuole_percorso = false);
    // Sends the quote to its client on a worker thread; the result comes to _on_email_sent.
    void invia_email(const Row& preventivo);
    InvioEmail& invio_email() const { return *invio_email_; }
    // The dashboard on screen: a mode rendered again, the view printed.
    void _aggiorna_vista_bilancio(const QString& modo);
    void stampa_bilancio();
    void popup_giro_fisso(const Row* riga);
    Esito _salva_giro(std::optional<std::int64_t> id, const Row& valori);
    void apri_analisi_giro(const Row& giro);
    void popup_costo(const Row* dati);
    void popup_ricavo(const Row* dati);
    // The result of a message sent by a worker, on the user interface thread.
    void _on_email_sent(const Esito& esito);

    QFrame* content_frame() const { return content_frame_; }
    // The view now in the content area.
    QWidget* vista() const { return vista_; }
    // Each sidebar label with its button, in sidebar order.
    const std::vector<std::pair<QString, QPushButton*>>& btns() const { return btns_; }
    Interazione& interazione() const { return *interazione_; }
    IstanteLocale adesso() const { return orologio_(); }
    // Opens a written document through the seam.
    ApriFile apri_documento() const;
    // The desktop's credential store unless a test put another in its place.
    const std::shared_ptr<CredentialStore>& portachiavi() const { return portachiavi_; }
    void imposta_portachiavi(std::shared_ptr<CredentialStore> portachiavi);
    // How mail is submitted, by the quote e-mails and the test message alike: tests trust their
    // own authority here.
    const OpzioniInvio& opzioni_invio() const { return opzioni_invio_; }
    void imposta_opzioni_invio(OpzioniInvio opzioni) { opzioni_invio_ = std::move(opzioni); }

protected:
    // Closing the window with unsaved work in the view asks first.
    void closeEvent(QCloseEvent* evento) override;

private:
    void mostra_vista(QWidget* vista);
    // The dashboard of registers already read: start-up's own reading.
    void mostra_dashboard(const Registri& registri);
    void mostra_editor_fattura(const DatiFattura& dati, std::optional<std::int64_t> id);
    // Today on the App's clock.
    std::chrono::year_month_day oggi() const;
    void segnala_database_inutilizzabile(const std::string& motivo);
    void ripristina_geometria();
    // `mostra` shows a register again after a write, keeping the search the user typed and
    // highlighting the record written.
    void riapri_registro(void (App::*mostra)(), std::optional<std::int64_t> scritto);

    std::unique_ptr<Interazione> interazione_;
    Orologio orologio_;
    std::shared_ptr<CredentialStore> portachiavi_;
    OpzioniInvio opzioni_invio_;
    QFrame* sidebar_ = nullptr;
    QFrame* content_frame_ = nullptr;
    QWidget* vista_ = nullptr;
    std::vector<std::pair<QString, QPushButton*>> btns_;
    std::unique_ptr<InvioEmail> invio_email_;
    // A wait for the shared server shown over the window.
    std::unique_ptr<AvvisoAttesaServer> attesa_server_;
    QString filtro_archivio_;
    bool database_utilizzabile_ = true;
    std::unique_ptr<BackupAllAvvio> backup_automatico_;
};

} // namespace corvello
