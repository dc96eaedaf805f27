// The dashboard: expired and imminent deadlines, the balance totals in three cards for the
// month or the year, the print button and the two charts.
#pragma once

#include "calcolo/bilancio.h"
#include "calcolo/utils.h"
#include "documenti/visualizzatore.h"
#include "parole.h"
#include "views/grafici.h"

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace corvello {

class Interazione;

class VistaDashboard : public QWidget {
    Q_OBJECT
public:
    struct Azioni {
        // "Now" for the deadlines; tests fix it.
        std::function<IstanteLocale()> adesso;
        // Opens the printed balance.
        ApriFile apri_documento;
    };
    // The deadlines and the balance of `registri`, in the monthly view.
    VistaDashboard(Interazione& interazione, Azioni azioni, const Registri& registri,
                   QWidget* genitore);

    // "Aggiorna" and F5: the registers read again, as another workstation may have written
    // them; the deadlines and the balance in the mode on screen follow.
    void aggiorna();
    // Renders `modo` ("Mensile" or "Annuale") from the yearly lines read when built.
    void aggiorna_vista_bilancio(const QString& modo);
    // Writes the view on screen as a PDF and opens it; a file no viewer opened is told where.
    void stampa_bilancio();

    QString view_mode() const { return view_mode_; }
    const BalanceTotals& totali_correnti() const { return totali_correnti_; }
    // What the charts were last given.
    const DatiGrafici& grafici() const { return grafici_; }
    QLabel* valore_costi() const { return costi_; }
    QLabel* valore_ricavi() const { return ricavi_; }
    QLabel* valore_risultato() const { return risultato_; }
    QPushButton* segmento(const QString& modo) const;
    QPushButton* pulsante_stampa() const { return stampa_; }
    QPushButton* pulsante_aggiorna() const { return aggiorna_; }
    // The warnings box and its list, or nullptr when there is no warning.
    QWidget* avvisi() const { return avvisi_; }
    QListView* elenco_avvisi() const { return elenco_avvisi_; }

private:
    // The deadlines and the balance of `registri`.
    void mostra_registri(const Registri& registri);
    void crea_avvisi(const std::vector<std::string>& avvisi);
    void crea_intestazione(QVBoxLayout* colonna);
    QLabel* _crea_card_placeholder(QWidget* genitore, const QString& titolo, const char* colore,
                                   int colonna);

    Interazione& interazione_;
    Azioni azioni_;
    QString view_mode_ = parola(MENSILE);
    BilancioAnnuale annuale_;
    BalanceTotals totali_correnti_;
    std::pair<std::vector<BalanceLine>, std::vector<BalanceLine>> dati_correnti_stampa_;
    DatiGrafici grafici_;
    // The view's column: the warnings box, when there is one, goes first.
    QVBoxLayout* colonna_ = nullptr;
    QWidget* avvisi_ = nullptr;
    QListView* elenco_avvisi_ = nullptr;
    QPushButton* mensile_ = nullptr;
    QPushButton* annuale_btn_ = nullptr;
    QLabel* costi_ = nullptr;
    QLabel* ricavi_ = nullptr;
    QLabel* risultato_ = nullptr;
    QPushButton* stampa_ = nullptr;
    QPushButton* aggiorna_ = nullptr;
    QWidget* pannello_ = nullptr;
};

} // namespace corvello
