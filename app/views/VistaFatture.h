// The invoice register: the invoices and credit notes of a year (or of every year) as a table,
// newest first, found by number, client or quote number and by state; how many are shown and
// what they total; the CSV of what is shown; and for the selected document its editor, its
// state, its XML file, its PDF, the e-mail, a credit note and its deletion.
#pragma once

#include "calcolo/utils.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace corvello {

class Interazione;
class ModelloFatture;
class SceltaProtetta;

class VistaFatture : public QWidget {
    Q_OBJECT
public:
    struct Azioni {
        // Opens the editor on the document (read only once it is "Inviata").
        std::function<void(std::int64_t)> modifica;
        // Opens the editor on a new credit note for the invoice.
        std::function<void(std::int64_t)> nota_di_credito;
        std::function<void(std::int64_t)> invia_email;
        // The register read again, after a deletion.
        std::function<void()> mostra_di_nuovo;
    };
    // `orologio` gives the current year, the one shown first.
    VistaFatture(Interazione& interazione, Azioni azioni, std::function<IstanteLocale()> orologio,
                 QWidget* genitore);

    // The documents read again, the filters and the selection kept: after a send.
    void rileggi();
    // A register just built, after a write: the search `filtro` typed again and the document
    // `scritto` (when given) selected and in view, its year chosen; a search or a state that
    // hides it gives way.
    void mostra_di_nuovo(const QString& filtro, std::optional<std::int64_t> scritto);

    // "Esporta CSV": the documents shown, in the order shown.
    void esporta();
    // The actions on the selected document; nothing when none is selected.
    void modifica();
    void cambia_stato(const QString& stato);
    void esporta_xml();
    void stampa_pdf();
    void elimina();

    QLineEdit* ricerca() const { return ricerca_; }
    SceltaProtetta* scelta_anno() const { return anno_; }
    SceltaProtetta* scelta_stato() const { return filtro_stato_; }
    SceltaProtetta* stato_documento() const { return stato_documento_; }
    QTableView* tabella() const { return tabella_; }
    ModelloFatture* modello() const { return modello_; }
    QLabel* conteggio() const { return conteggio_; }
    QLabel* totale() const { return totale_; }
    QLabel* nessuna() const { return nessuna_; }

private:
    QWidget* crea_filtri(QWidget* genitore, int anno_corrente);
    QWidget* crea_azioni(QWidget* genitore);
    void applica_filtro();
    void aggiorna_riepilogo();
    void adatta_colonne();
    // The buttons and the state box for the document selected now.
    void aggiorna_azioni();
    // The document selected before the list was filtered or sorted, selected again.
    void riseleziona();
    std::optional<int> selezionata() const;
    // "la fattura N. 1/2026" or "la nota di credito N. 3/2026".
    QString documento(int riga) const;

    Interazione& interazione_;
    Azioni azioni_;
    // Today, which an exported document's date may not pass.
    std::function<IstanteLocale()> orologio_;
    std::optional<std::int64_t> scelto_;
    QLineEdit* ricerca_ = nullptr;
    SceltaProtetta* anno_ = nullptr;
    SceltaProtetta* filtro_stato_ = nullptr;
    QPushButton* esporta_ = nullptr;
    QLabel* conteggio_ = nullptr;
    QLabel* totale_ = nullptr;
    QLabel* avviso_ = nullptr;
    QLabel* nessuna_ = nullptr;
    QTableView* tabella_ = nullptr;
    ModelloFatture* modello_ = nullptr;
    QPushButton* modifica_ = nullptr;
    SceltaProtetta* stato_documento_ = nullptr;
    QPushButton* xml_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QPushButton* email_ = nullptr;
    QPushButton* nota_ = nullptr;
    QPushButton* elimina_ = nullptr;
};

} // namespace corvello
