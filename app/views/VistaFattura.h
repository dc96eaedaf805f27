// The invoice editor: a new invoice or credit note, a draft, or an issued document, with its
// client, date, payment, lines and totals. A draft is saved and issued ("Emetti"); an issued
// document is shown and not changed, unless the exchange system rejected it. The rules and the
// numbering live in core (dati/fatture.h, fiscale/emissione.h); this view moves texts in and
// out of its widgets.
#pragma once

#include "dati/fatture.h"
#include "fiscale/emissione.h"
#include "modifiche.h"
#include "views/record_aperto.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace corvello {

class Interazione;
class RigaFatturaModificabile;
class SceltaProtetta;

class VistaFattura : public QWidget, public ConModifiche {
    Q_OBJECT
public:
    struct Azioni {
        // After a save: the document written, by its id.
        std::function<void(std::int64_t)> salvata;
        // After "Ricarica": the document as stored now shown in place of this editor.
        std::function<void(std::int64_t)> ricarica;
        // The day a document is issued on.
        std::function<std::chrono::year_month_day()> oggi;
        // Where what an issue refused is fixed: the company's data, the client's form.
        std::function<void()> apri_azienda;
        std::function<void(std::int64_t)> apri_cliente;
    };
    // `dati` fills the editor: a new document prefilled by the caller, or the stored one whose
    // id is `id_esistente`.
    VistaFattura(Interazione& interazione, Azioni azioni, const DatiFattura& dati,
                 std::optional<std::int64_t> id_esistente, QWidget* genitore);

    bool ha_modifiche() const override;
    // Collects the fields and writes the document; a refusal keeps the editor as it is.
    void salva();
    // Writes the draft as "Salva" does, then issues it; what stops it is said at once, with
    // buttons to the places where it is fixed.
    void emetti();

    SceltaProtetta* cliente() const { return cliente_; }
    QLineEdit* data() const { return data_; }
    SceltaProtetta* pagamento() const { return pagamento_; }
    QLineEdit* scadenza() const { return scadenza_; }
    std::vector<RigaFatturaModificabile*> righe() const;
    QPushButton* aggiungi() const { return aggiungi_; }
    // Nothing for a document that no longer changes.
    QPushButton* pulsante_salva() const { return salva_; }
    // Nothing once the document is issued.
    QPushButton* pulsante_emetti() const { return emetti_; }
    QLabel* imponibile() const { return imponibile_; }
    QLabel* imposta() const { return imposta_; }
    QLabel* totale() const { return totale_; }
    // Shown for a client under split payment: the total without the VAT.
    QLabel* netto() const { return netto_; }
    // Shown while the amounts without VAT owe the stamp duty.
    QLabel* bollo() const { return bollo_; }
    QPushButton* addebita_bollo() const { return addebita_bollo_; }

private:
    // The stored document and its lines, to compare with at the next save.
    void ricorda_com_era();
    // The document written as typed (a new one added, a stored one merged with another
    // workstation's change); false when nothing was written.
    bool scrivi();
    // What the electronic invoice lacks, with the places `dove` names to fix it.
    void proponi_correzioni(const QString& titolo, const QString& testo, DoveCorreggere dove);
    QWidget* crea_testata(QWidget* genitore, const DatiFattura& dati);
    QWidget* crea_righe(QWidget* genitore, const DatiFattura& dati);
    QWidget* crea_totali(QWidget* genitore);
    RigaFatturaModificabile* aggiungi_riga(const std::optional<RigaFattura>& riga);
    void rimuovi_riga(RigaFatturaModificabile* riga);
    void aggiorna_totali();
    void ordina_tabulazione();
    // The client the box names, as the save would take it.
    std::optional<std::int64_t> id_cliente_scelto() const;
    // The document as typed, or nothing after the refusal box.
    std::optional<DatiFattura> raccogli();
    void ricorda_iniziali();
    void mostra_titolo();
    // A merged field's value as the question shows it: a date as DD/MM/YYYY, the client by
    // name, the payment method by its description.
    QString leggibile(std::string_view colonna, const Value& valore) const;
    // After a save that kept another workstation's changes: the fields where `scritta` differs
    // from `raccolta` show the document as written.
    void mostra_scritta(const DatiFattura& raccolta, const DatiFattura& scritta);

    Interazione& interazione_;
    Azioni azioni_;
    std::optional<std::int64_t> id_;
    // The stored document as the editor was filled from it.
    RecordAperto aperto_;
    // What the collected document keeps from the one it was filled with.
    DatiFattura origine_;
    bool sola_lettura_ = false;
    // The clients' names and ids, in the order the register gives them.
    std::vector<std::pair<QString, std::int64_t>> clienti_;
    QString nome_cliente_iniziale_;
    // The clients that pay under split payment.
    std::set<std::int64_t> in_scissione_;

    QLabel* titolo_ = nullptr;
    SceltaProtetta* cliente_ = nullptr;
    QLineEdit* data_ = nullptr;
    SceltaProtetta* pagamento_ = nullptr;
    QLineEdit* scadenza_ = nullptr;
    QScrollArea* scorrimento_righe_ = nullptr;
    QVBoxLayout* elenco_righe_ = nullptr;
    QPushButton* aggiungi_ = nullptr;
    QLabel* imponibile_ = nullptr;
    QLabel* imposta_ = nullptr;
    QLabel* totale_ = nullptr;
    QLabel* netto_ = nullptr;
    QLabel* bollo_ = nullptr;
    QPushButton* addebita_bollo_ = nullptr;
    QPushButton* salva_ = nullptr;
    QPushButton* emetti_ = nullptr;

    TestiIniziali iniziali_;
    // The lines when the texts were remembered: one added or removed since is a change.
    std::vector<QPointer<RigaFatturaModificabile>> righe_iniziali_;
};

} // namespace corvello
