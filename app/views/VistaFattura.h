// The invoice editor: a new invoice or credit note, or one already numbered, with its client,
// date, payment, lines and totals; a document already sent is shown and not changed. The rules
// and the numbering live in core (dati/fatture.h); this view moves texts in and out of its
// widgets.
#pragma once

#include "dati/fatture.h"
#include "modifiche.h"
#include "views/record_aperto.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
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
    };
    // `dati` fills the editor: a new document prefilled by the caller, or the stored one whose
    // id is `id_esistente`.
    VistaFattura(Interazione& interazione, Azioni azioni, const DatiFattura& dati,
                 std::optional<std::int64_t> id_esistente, QWidget* genitore);

    bool ha_modifiche() const override;
    // Collects the fields and writes the document; a refusal keeps the editor as it is.
    void salva();

    SceltaProtetta* cliente() const { return cliente_; }
    QLineEdit* data() const { return data_; }
    SceltaProtetta* pagamento() const { return pagamento_; }
    QLineEdit* scadenza() const { return scadenza_; }
    std::vector<RigaFatturaModificabile*> righe() const;
    QPushButton* aggiungi() const { return aggiungi_; }
    // Nothing for a document already sent.
    QPushButton* pulsante_salva() const { return salva_; }
    QLabel* imponibile() const { return imponibile_; }
    QLabel* imposta() const { return imposta_; }
    QLabel* totale() const { return totale_; }

private:
    // The stored document and its lines, to compare with at the next save.
    void ricorda_com_era();
    QWidget* crea_testata(QWidget* genitore, const DatiFattura& dati);
    QWidget* crea_righe(QWidget* genitore, const DatiFattura& dati);
    QWidget* crea_totali(QWidget* genitore);
    RigaFatturaModificabile* aggiungi_riga(const std::optional<RigaFattura>& riga);
    void rimuovi_riga(RigaFatturaModificabile* riga);
    void aggiorna_totali();
    void ordina_tabulazione();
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
    QPushButton* salva_ = nullptr;

    TestiIniziali iniziali_;
    // The lines when the texts were remembered: one added or removed since is a change.
    std::vector<QPointer<RigaFatturaModificabile>> righe_iniziali_;
};

} // namespace corvello
