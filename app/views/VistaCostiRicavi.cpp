/*
 * Shows the yearly fixed costs and fixed revenues side by side, each as a column of cards with a
 * button for a new entry, a CSV export and a Modifica button on each card. Each register is
 * described once, in a function-local ModuloRecord that gives its titles, fields, table and its
 * read, add, update and delete functions. That same description drives both the edit form and the
 * export. The view reads both tables once, when it is built, so the cards show the tables as read
 * then, and the buttons only forward to the functions in Azioni.
 */
#include "views/VistaCostiRicavi.h"

#include "contenitori.h"
#include "dati/database.h"
#include "tema.h"
#include "testo/formato.h"
#include "views/ModuloRecord.h"
#include "views/avviso_lettura.h"
#include "views/esporta_registro.h"
#include "views/scheda_fissa.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvello {

namespace {

// Built once, on the first call, and returned by reference to every caller, so the form and the
// export share one description.
const ModuloRecord& modulo_costo() {
    static const ModuloRecord modulo{
        QStringLiteral("Nuovo Costo Fisso"),
        QStringLiteral("Modifica Costo Fisso"),
        {{"voce_costo", QStringLiteral("Descrizione Costo"), TipoCampo::text, {}},
         {"costo_annuale", QStringLiteral("Costo Annuo (€)"), TipoCampo::numeric, {}}},
        "voce_costo",
        Tabella::costi_strutturali,
        get_all_costi_strutturali,
        add_costo_strutturale,
        update_costo_strutturale,
        delete_costo_strutturale};
    return modulo;
}

// Same shape as the cost module, for the revenue table with voce_ricavo and importo_annuale.
const ModuloRecord& modulo_ricavo() {
    static const ModuloRecord modulo{
        QStringLiteral("Nuovo Ricavo Fisso"),
        QStringLiteral("Modifica Ricavo Fisso"),
        {{"voce_ricavo", QStringLiteral("Descrizione Ricavo"), TipoCampo::text, {}},
         {"importo_annuale", QStringLiteral("Importo Annuo (€)"), TipoCampo::numeric, {}}},
        "voce_ricavo",
        Tabella::ricavi_fissi,
        get_all_ricavi_fissi,
        add_ricavo_fisso,
        update_ricavo_fisso,
        delete_ricavo_fisso};
    return modulo;
}

} // namespace

// The card's text is the entry's description, then its amount grouped by
// formatta_importo_raggruppato, then "/anno"; for example, a row whose voce is "Affitto" reads
// "Affitto: <amount>/anno".
QString testo_importo_annuo(const Row& riga, const char* voce, const char* importo) {
    // An amount that is not a number (a file edited by hand) shows as 0.00.
    return QStringLiteral("%1: %2/anno")
        .arg(QString::fromStdString(riga.testo(voce)),
             QString::fromStdString(formatta_importo_raggruppato(riga.numero(importo))));
}

void apri_modulo_costo(QWidget* owner, Interazione& interazione, const Row* riga,
                       std::function<void()> mostra_di_nuovo) {
    // The argument passed to the callback is ignored: the written record is not looked for, and
    // only the caller's refresh runs.
    apri_modulo_record(owner, interazione, modulo_costo(), riga,
                       [mostra = std::move(mostra_di_nuovo)](auto) { mostra(); });
}

void apri_modulo_ricavo(QWidget* owner, Interazione& interazione, const Row* riga,
                        std::function<void()> mostra_di_nuovo) {
    apri_modulo_record(owner, interazione, modulo_ricavo(), riga,
                       [mostra = std::move(mostra_di_nuovo)](auto) { mostra(); });
}

void esporta_costi(QWidget* owner, Interazione& interazione) {
    // Exports the whole cost register, through the same module as the form, with costi_fissi.csv
    // as the file name passed on.
    esporta_registro(interazione, owner, modulo_costo(), QStringLiteral("costi_fissi.csv"));
}

void esporta_ricavi(QWidget* owner, Interazione& interazione) {
    esporta_registro(interazione, owner, modulo_ricavo(), QStringLiteral("ricavi_fissi.csv"));
}

VistaCostiRicavi::VistaCostiRicavi(Azioni azioni, QWidget* genitore)
    : QWidget(genitore), azioni_(std::move(azioni)) {
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* titolo = new QLabel(QStringLiteral("Gestione Costi e Ricavi Fissi Annuali"), this);
    titolo->setObjectName(QStringLiteral("titoloVista"));
    colonna->addWidget(titolo);

    const auto costi = get_all_costi_strutturali();
    auto* avviso = crea_avviso_lettura(this);
    aggiorna_avviso_lettura(avviso, costi.has_value());
    const auto ricavi = get_all_ricavi_fissi();
    // The revenue read updates the warning only when the cost read succeeded, so a failed cost
    // read stays reported even if the revenues are read.
    if (costi) aggiorna_avviso_lettura(avviso, ricavi.has_value());
    colonna->addWidget(avviso);

    auto* corpo = new QWidget(this);
    auto* griglia = new QGridLayout(corpo);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setHorizontalSpacing(20);
    // Both columns get equal width, and the single row takes all the height below the title and
    // the warning.
    griglia->setColumnStretch(0, 1);
    griglia->setColumnStretch(1, 1);
    griglia->setRowStretch(0, 1);
    const Voci voci_costi{QStringLiteral("Costi Fissi Strutturali"),
                          QStringLiteral("+ Aggiungi Costo"),
                          QStringLiteral("Esporta i costi fissi in CSV"),
                          "primario",
                          "voce_costo",
                          "costo_annuale"};
    const Voci voci_ricavi{QStringLiteral("Ricavi Fissi (Contratti)"),
                           QStringLiteral("+ Aggiungi Ricavo"),
                           QStringLiteral("Esporta i ricavi fissi in CSV"),
                           "successo",
                           "voce_ricavo",
                           "importo_annuale"};
    // A failed read gives an empty column under the warning; costi_ keeps this column's buttons
    // and list for schede_costi.
    griglia->addWidget(crea_colonna(voci_costi, costi.value_or(Rows{}), azioni_.costo,
                                    azioni_.esporta_costi, costi_),
                       0, 0);
    griglia->addWidget(crea_colonna(voci_ricavi, ricavi.value_or(Rows{}), azioni_.ricavo,
                                    azioni_.esporta_ricavi, ricavi_),
                       0, 1);
    colonna->addWidget(corpo, 1);
}

QWidget* VistaCostiRicavi::crea_colonna(const Voci& voci, const Rows& righe, const Apri& apri,
                                        const std::function<void()>& esporta, Colonna& colonna) {
    auto* riquadro = new QFrame(this);
    riquadro->setObjectName(QStringLiteral("contenitore"));
    auto* dentro = new QVBoxLayout(riquadro);
    dentro->setContentsMargins(12, 12, 12, 12);
    auto* intestazione = new QLabel(voci.titolo, riquadro);
    intestazione->setObjectName(QStringLiteral("titoloColonna"));
    dentro->addWidget(intestazione);
    auto* pulsanti = new QHBoxLayout;
    colonna.nuovo = pulsante(voci.testo_nuovo, voci.stile, riquadro);
    // apri refers to azioni_.costo or azioni_.ricavo, a member of this view, and is captured by
    // reference; a null row asks for a new record.
    connect(colonna.nuovo, &QPushButton::clicked, this, [&apri] { apri(nullptr); });
    pulsanti->addWidget(colonna.nuovo, 1);
    // Two in one view: each says which list it writes.
    colonna.esporta = pulsante(QStringLiteral("Esporta CSV"), "esporta", riquadro);
    colonna.esporta->setToolTip(voci.descrizione_esporta);
    colonna.esporta->setAccessibleName(voci.descrizione_esporta);
    // Likewise, esporta refers to the function stored in azioni_.
    connect(colonna.esporta, &QPushButton::clicked, this, [&esporta] { esporta(); });
    pulsanti->addWidget(colonna.esporta);
    dentro->addLayout(pulsanti);

    const ElencoSchede elenco = crea_elenco_schede(riquadro);
    colonna.elenco = elenco.elenco;
    // One card is made for each row read, in the order the read function returned them.
    for (const Row& riga : righe) {
        const SchedaFissa scheda =
            crea_scheda_fissa(colonna.elenco, testo_importo_annuo(riga, voci.voce, voci.importo));
        auto* modifica = aggiungi_pulsante(scheda, QStringLiteral("Modifica"), COLOR_ACCENT);
        // The row is copied into the lambda, so &riga points at that copy and stays valid for the
        // whole call.
        connect(modifica, &QPushButton::clicked, this, [&apri, riga] { apri(&riga); });
        elenco.righe->addWidget(scheda.scheda);
    }
    chiudi_elenco(elenco);
    // The scroll area takes the column's remaining height.
    dentro->addWidget(elenco.scorrimento, 1);
    return riquadro;
}

QList<QWidget*> VistaCostiRicavi::schede_costi() const {
    // Only direct children of the list whose object name is schedaFissa are counted.
    return costi_.elenco->findChildren<QWidget*>(QStringLiteral("schedaFissa"),
                                                 Qt::FindDirectChildrenOnly);
}

QList<QWidget*> VistaCostiRicavi::schede_ricavi() const {
    return ricavi_.elenco->findChildren<QWidget*>(QStringLiteral("schedaFissa"),
                                                  Qt::FindDirectChildrenOnly);
}

} // namespace corvello
