/*
 * Opens the record form of a register with callbacks built from a ModuloRecord's accessors: one
 * validates and writes, one deletes, one asks before overwriting. A shared RecordAperto holding
 * the row the form was filled from links the save callback, which writes through it, and the
 * confirmation callback, which merges through it. After a write or deletion that went through,
 * mostra_di_nuovo rebuilds the register. A refused write becomes a message the form shows, naming
 * the duplicate name when another record already holds it.
 */
#include "views/ModuloRecord.h"

#include "EditWindow.h"
#include "dati/valori_salvabili.h"
#include "views/record_aperto.h"

#include <memory>

namespace corvello {

namespace {

// Whether another record already holds the name that the refused write wanted.
bool nome_in_uso(const ModuloRecord& modulo, std::optional<std::int64_t> id, const Row& valori) {
    const Value& nome = valori[modulo.chiave_nome];
    // Without a name column or with a null name there is nothing to compare.
    if (modulo.chiave_nome.empty() || nome.e_nullo()) return false;
    const auto righe = modulo.leggi();
    // When the rows cannot be read, the refusal falls back to the generic message.
    if (!righe) return false;
    for (const Row& riga : *righe) {
        const Value& altro_id = riga["id"];
        // The record being saved is skipped, so keeping its own name does not count as a clash.
        // For a new record (no id) every row is compared.
        if (riga[modulo.chiave_nome] == nome && !(id && altro_id == Value(*id))) return true;
    }
    return false;
}

Esito salvataggio_rifiutato(const ModuloRecord& modulo, std::optional<std::int64_t> id,
                            const Row& valori, const std::string& dettaglio) {
    if (nome_in_uso(modulo, id, valori))
        return {false, "Esiste già un elemento con il nome \"" +
                           valori[modulo.chiave_nome].testo() +
                           "\". Scegli un nome diverso: nulla è stato salvato."};
    return {false, spiega_rifiuto("Il salvataggio non è riuscito: il database ha rifiutato la "
                                  "scrittura.",
                                  dettaglio)};
}

} // namespace

void apri_modulo_record(QWidget* owner, Interazione& interazione, const ModuloRecord& modulo,
                        const Row* riga, MostraDiNuovo mostra_di_nuovo) {
    // A row without an integer id only supplies starting values for a new record, so neither the
    // deletion nor the merge callback is set.
    const bool memorizzato = riga && (*riga)["id"].e_intero();
    // The row the form was filled from, for the question before overwriting another's change
    // and the last comparison the write makes.
    const auto aperto = memorizzato
                            ? std::make_shared<RecordAperto>(modulo.tabella, (*riga)["id"].intero(),
                                                             *riga, modulo.leggi_collegati)
                            : std::make_shared<RecordAperto>();
    auto salva = [modulo, mostra_di_nuovo, aperto](std::optional<std::int64_t> id,
                                                   const Row& valori) -> Esito {
        if (modulo.controlla)
            if (auto errore = modulo.controlla(valori)) return {false, *errore};
        // For an update this stays the edited id, and an insert replaces it with the new one. With
        // modulo.salva and no id it stays empty, so the register is rebuilt with no record to
        // show.
        std::optional<std::int64_t> scritto = id;
        const auto scrittura = [&]() -> Esito {
            // When set, modulo.salva takes precedence over both aggiorna and inserisci.
            if (modulo.salva) return modulo.salva(id, valori);
            if (id) return modulo.aggiorna(*id, valori);
            const Inserimento nuovo = modulo.inserisci(valori);
            if (nuovo) scritto = *nuovo;
            return nuovo.esito();
        };
        const auto esito = aperto->scrivi(scrittura);
        // When scrivi gives no result, the write fails with MODIFICATO_ADESSO as its message.
        if (!esito) return {false, MODIFICATO_ADESSO.toStdString()};
        // A missing record's result goes back unchanged, without the duplicate-name check.
        if (esito->record_mancante) return *esito;
        if (!esito->ok) return salvataggio_rifiutato(modulo, id, valori, esito->testo);
        mostra_di_nuovo(scritto);
        return {true, {}};
    };
    EditWindow::DeleteCallback elimina;
    if (memorizzato)
        elimina = [modulo, mostra_di_nuovo](std::int64_t id) -> Esito {
            const Esito esito = modulo.elimina(id);
            if (!esito.ok)
                return {false, spiega_rifiuto("L'eliminazione non è riuscita: il database ha "
                                              "rifiutato la richiesta.",
                                              esito.testo)};
            mostra_di_nuovo(std::nullopt);
            return {true, {}};
        };
    // The form closes after a write that went through: the row it was filled from is all it
    // ever compares with.
    EditWindow::ConfermaScrittura conferma;
    if (memorizzato)
        conferma = [aperto, &interazione, campi = modulo.campi](QWidget* finestra,
                                                                const Row& valori) {
            return aperto->unisci(finestra, interazione, valori, [&](std::string_view colonna) {
                for (const FieldSpec& campo : campi)
                    if (campo.chiave == colonna) return campo.etichetta;
                // Columns that are not among the form's fields are shown by their raw name.
                return QString::fromUtf8(colonna.data(), static_cast<qsizetype>(colonna.size()));
            });
        };
    // A unique name only as long as both engines index.
    std::vector<FieldSpec> campi = modulo.campi;
    // Fields whose column has no known maximum length keep the one they had; modulo.campi itself
    // is left untouched.
    for (FieldSpec& campo : campi)
        if (const Colonna* c = descrizione(modulo.tabella).colonna(campo.chiave))
            if (const auto massima = lunghezza_massima(*c))
                campo.lunghezza_massima = static_cast<int>(*massima);
    new EditWindow(owner, interazione, memorizzato ? modulo.titolo_modifica : modulo.titolo_nuovo,
                   riga ? *riga : Row{}, std::move(campi), std::move(salva), std::move(elimina),
                   std::move(conferma));
}

} // namespace corvello
