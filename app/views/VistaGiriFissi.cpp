/*
 * Builds the fixed-routes page and the route form and CSV export around it. `modulo_giro`
 * describes the form: its seven fields, the client as a combo of every client's `ragione_sociale`,
 * reading with `get_giri_fissi_completi`, deleting with `delete_giro_fisso` and writing through
 * the given `SalvaGiro`. `apri_modulo_giro` opens that form on a copy of a route with
 * `nome_cliente_combo` preset from `nome_cliente`, and `esporta_giri` reuses the same description
 * with a reader that fills that field the same way. The view reads the routes once in its
 * constructor and makes one card per route, whose buttons hand the card's row to the `Azioni`
 * callbacks.
 */
#include "views/VistaGiriFissi.h"

#include "calcolo/giro.h"
#include "contenitori.h"
#include "dati/database.h"
#include "tema.h"
#include "views/ModuloRecord.h"
#include "views/avviso_lettura.h"
#include "views/esporta_registro.h"
#include "views/scheda_fissa.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvello {

namespace {

// The client choices are read at each call; when the read fails the combo is offered with no
// clients at all.
ModuloRecord modulo_giro(SalvaGiro salva) {
    QStringList clienti;
    for (const Row& cliente : get_all_clienti().value_or(Rows{}))
        clienti << QString::fromStdString(cliente.testo("ragione_sociale"));
    return {QStringLiteral("Nuovo Giro Fisso"),
            QStringLiteral("Modifica Giro Fisso"),
            {{"nome_giro", QStringLiteral("Nome Giro"), TipoCampo::text, {}},
             {"nome_cliente_combo", QStringLiteral("Cliente Associato"), TipoCampo::combo, clienti},
             {"km_totali", QStringLiteral("Km Totali"), TipoCampo::numeric, {}},
             {"ore_stimate", QStringLiteral("Ore Stimate"), TipoCampo::numeric, {}},
             {"costi_accessori", QStringLiteral("Costi Accessori €"), TipoCampo::numeric, {}},
             {"prezzo_cliente", QStringLiteral("Prezzo Cliente €"), TipoCampo::numeric, {}},
             {"giri_mensili", QStringLiteral("N. Giri al Mese"), TipoCampo::numeric, {}}},
            "nome_giro",
            Tabella::giri_fissi,
            get_giri_fissi_completi,
            {},
            {},
            delete_giro_fisso,
            std::move(salva)};
}

} // namespace

// The "N/A" case needs both an empty name and a null `nome_cliente`; an empty but non-null name
// shows as empty text. Example: `nome_giro` "Nord" with client "Rossi" gives "Nord -> Rossi".
QString testo_giro(const Row& giro) {
    const std::string cliente = giro.testo("nome_cliente");
    return QStringLiteral("%1 -> %2")
        .arg(QString::fromStdString(giro.testo("nome_giro")),
             cliente.empty() && giro["nome_cliente"].e_nullo() ? QStringLiteral("N/A")
                                                               : QString::fromStdString(cliente));
}

// `dati_giro_da_salvare` turns the form's values into the row to write; the result is the update's
// `Esito`, or the add's `esito()`.
Esito salva_giro(std::optional<std::int64_t> id, const Row& valori) {
    const Row dati = dati_giro_da_salvare(valori);
    if (id) return update_giro_fisso(*id, dati);
    return add_giro_fisso(dati).esito();
}

void apri_modulo_giro(QWidget* owner, Interazione& interazione, const Row* giro, SalvaGiro salva,
                      std::function<void()> mostra_di_nuovo) {
    // The form works on its own copy: the card's row keeps its client for the next opening. A
    // route without a client, new ones included, shows no client until the user picks one.
    Row copia = giro ? *giro : Row{};
    copia.set("nome_cliente_combo", giro ? (*giro)["nome_cliente"] : Value());
    // Whatever the form passes when it finishes is ignored: `mostra_di_nuovo` is called alone.
    apri_modulo_record(owner, interazione, modulo_giro(std::move(salva)), &copia,
                       [mostra = std::move(mostra_di_nuovo)](auto) { mostra(); });
}

void esporta_giri(QWidget* owner, Interazione& interazione) {
    // No writer is given, since an export never saves.
    ModuloRecord modulo = modulo_giro({});
    // The form's client field, filled as the form fills it.
    modulo.leggi = [] {
        // A failed read is returned unchanged, as the empty optional; only a successful one gets
        // the client field filled.
        auto giri = get_giri_fissi_completi();
        if (giri)
            for (Row& giro : *giri)
                giro.set("nome_cliente_combo", giro["nome_cliente"]);
        return giri;
    };
    esporta_registro(interazione, owner, modulo, QStringLiteral("giri_fissi.csv"));
}

VistaGiriFissi::VistaGiriFissi(Azioni azioni, QWidget* genitore)
    : QWidget(genitore), azioni_(std::move(azioni)) {
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* titolo = new QLabel(QStringLiteral("Gestione Giri Fissi Standard"), this);
    titolo->setObjectName(QStringLiteral("titoloVista"));
    colonna->addWidget(titolo);

    auto* contenitore = new QFrame(this);
    contenitore->setObjectName(QStringLiteral("contenitore"));
    auto* dentro = new QVBoxLayout(contenitore);
    dentro->setContentsMargins(10, 10, 10, 10);
    nuovo_ = pulsante(QStringLiteral("+ Nuovo Giro Fisso"), "primario", contenitore);
    // A null row tells `modifica` to open the form for a new route.
    connect(nuovo_, &QPushButton::clicked, this, [this] { azioni_.modifica(nullptr); });
    esporta_ = pulsante(QStringLiteral("Esporta CSV"), "esporta", contenitore);
    connect(esporta_, &QPushButton::clicked, this, [this] { azioni_.esporta(); });
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(nuovo_);
    pulsanti->addSpacing(8);
    pulsanti->addWidget(esporta_);
    pulsanti->addStretch(1);
    dentro->addLayout(pulsanti);
    auto* avviso = crea_avviso_lettura(contenitore);
    dentro->addWidget(avviso);

    const ElencoSchede schede = crea_elenco_schede(contenitore);
    elenco_ = schede.elenco;
    // The routes are read only here: a change shows only once the view is built again.
    // `has_value()` tells the read notice whether the read failed.
    const auto giri = get_giri_fissi_completi();
    for (const Row& giro : giri.value_or(Rows{}))
        schede.righe->addWidget(crea_scheda(giro, elenco_));
    chiudi_elenco(schede);
    aggiorna_avviso_lettura(avviso, giri.has_value());
    dentro->addWidget(schede.scorrimento, 1);
    colonna->addWidget(contenitore, 1);
}

// Each lambda holds its own copy of the row, so `&giro` in the edit handler points at that copy,
// which lives as long as the connection and not just for this call.
QWidget* VistaGiriFissi::crea_scheda(const Row& giro, QWidget* genitore) {
    const SchedaFissa scheda = crea_scheda_fissa(genitore, testo_giro(giro));
    auto* analizza = aggiungi_pulsante(scheda, QStringLiteral("Analizza Costi"), COLOR_ACCENT);
    auto* modifica = aggiungi_pulsante(scheda, QStringLiteral("Modifica"), COLOR_ACCENT);
    connect(analizza, &QPushButton::clicked, this, [this, giro] { azioni_.analizza(giro); });
    connect(modifica, &QPushButton::clicked, this, [this, giro] { azioni_.modifica(&giro); });
    return scheda.scheda;
}

// Only the list's direct children named `schedaFissa` count; widgets with that name nested deeper
// are skipped.
QList<QWidget*> VistaGiriFissi::schede() const {
    return elenco_->findChildren<QWidget*>(QStringLiteral("schedaFissa"),
                                           Qt::FindDirectChildrenOnly);
}

} // namespace corvello
