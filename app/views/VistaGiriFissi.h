// The fixed routes: one card per route with its client, the analysis and the form.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace corvello {

class Interazione;

// "{nome_giro} -> {client}", "N/A" when the route has no client or it no longer exists.
QString testo_giro(const Row& giro);

// Writes the route: the client's name becomes `id_cliente`; an id updates, none adds.
Esito salva_giro(std::optional<std::int64_t> id, const Row& valori);

// How the route form writes: an id updates, none adds (salva_giro, through the main window).
using SalvaGiro = std::function<Esito(std::optional<std::int64_t>, const Row&)>;

// The route form for a copy of `giro` (a new route when null), its client preset every time.
void apri_modulo_giro(QWidget* owner, Interazione& interazione, const Row* giro, SalvaGiro salva,
                      std::function<void()> mostra_di_nuovo);

// Every route as CSV, its client by name (esporta_registro).
void esporta_giri(QWidget* owner, Interazione& interazione);

class VistaGiriFissi : public QWidget {
    Q_OBJECT
public:
    struct Azioni {
        std::function<void(const Row*)> modifica; // nothing for a new route
        std::function<void(const Row&)> analizza;
        std::function<void()> esporta;
    };
    VistaGiriFissi(Azioni azioni, QWidget* genitore);

    QPushButton* pulsante_nuovo() const { return nuovo_; }
    QPushButton* pulsante_esporta() const { return esporta_; }
    // The cards, top to bottom.
    QList<QWidget*> schede() const;

private:
    QWidget* crea_scheda(const Row& giro, QWidget* genitore);

    Azioni azioni_;
    QPushButton* nuovo_ = nullptr;
    QPushButton* esporta_ = nullptr;
    QWidget* elenco_ = nullptr;
};

} // namespace corvello
