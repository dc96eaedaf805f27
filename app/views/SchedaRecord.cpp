/*
 * Opens the edit window for one record described by a SchedaRecord and supplies the callbacks it
 * runs on save and on delete. Saving uses the record's own salva when it has one, otherwise
 * aggiorna for a stored id or inserisci for a new record. A refused write becomes a message, which
 * names the clash when another record already has the same name. After a successful write or
 * delete, mostra_di_nuovo receives the id to show, or none.
 */
#include "views/SchedaRecord.h"

#include "EditWindow.h"

namespace corvello {

namespace {

// Whether another record already holds the name that the refused write wanted.
bool nome_in_uso(const SchedaRecord& scheda, std::optional<std::int64_t> id, const Row& valori) {
    const Value& nome = valori[scheda.chiave_nome];
    // With no name field, or no name given, there is nothing to clash with.
    if (scheda.chiave_nome.empty() || nome.is_null()) return false;
    const auto righe = scheda.leggi();
    // When the records cannot be read, the clash is unknown and the generic refusal message is
    // used instead.
    if (!righe) return false;
    for (const Row& riga : *righe) {
        const Value& altro_id = riga["id"];
        // A record with the same name is a clash unless it is the one being edited; with no id (a
        // new record), every match counts.
        if (riga[scheda.chiave_nome] == nome && !(id && altro_id == Value(*id))) return true;
    }
    return false;
}

Esito salvataggio_rifiutato(const SchedaRecord& scheda, std::optional<std::int64_t> id,
                            const Row& valori, const std::string& dettaglio) {
    if (nome_in_uso(scheda, id, valori))
        return {false, "Esiste già un elemento con il nome \"" +
                           valori[scheda.chiave_nome].as_text() +
                           "\". Scegli un nome diverso: nulla è stato salvato."};
    std::string testo = "Il salvataggio non è riuscito: il database ha rifiutato la scrittura.";
    if (!dettaglio.empty()) testo += "\n(" + dettaglio + ")";
    return {false, testo};
}

} // namespace

void apri_scheda(QWidget* owner, Interazione& interazione, const SchedaRecord& scheda,
                 const Row* riga, MostraDiNuovo mostra_di_nuovo) {
    auto salva = [scheda, mostra_di_nuovo](std::optional<std::int64_t> id,
                                           const Row& valori) -> Esito {
        std::optional<std::int64_t> scritto = id;
        if (scheda.salva) {
            const Esito esito = scheda.salva(id, valori);
            // A missing record is passed back as it is, not rewritten as a refusal.
            if (esito.record_mancante) return esito;
            if (!esito.ok) return salvataggio_rifiutato(scheda, id, valori, esito.testo);
        } else if (id) {
            const Esito esito = scheda.aggiorna(*id, valori);
            if (esito.record_mancante) return esito;
            if (!esito.ok) return salvataggio_rifiutato(scheda, id, valori, esito.testo);
        } else if (const Inserimento nuovo = scheda.inserisci(valori); nuovo) {
            // The new id replaces the empty one, so the inserted record can be found and shown.
            scritto = *nuovo;
        } else {
            return salvataggio_rifiutato(scheda, id, valori, nuovo.testo);
        }
        mostra_di_nuovo(scritto);
        return {true, {}};
    };
    // A null row, or one without an integer id, opens as a new record, with the new-record title
    // and no delete callback.
    const bool memorizzato = riga && (*riga)["id"].is_int();
    EditWindow::DeleteCallback elimina;
    if (memorizzato)
        elimina = [scheda, mostra_di_nuovo](std::int64_t id) -> Esito {
            const Esito esito = scheda.elimina(id);
            if (!esito.ok)
                return {false, "L'eliminazione non è riuscita: il database ha rifiutato la "
                               "richiesta.\n(" +
                                   esito.testo + ")"};
            // After a deletion there is no record left to highlight, so the list is shown again
            // with none.
            mostra_di_nuovo(std::nullopt);
            return {true, {}};
        };
    new EditWindow(owner, interazione, memorizzato ? scheda.titolo_modifica : scheda.titolo_nuovo,
                   riga ? *riga : Row{}, scheda.campi, std::move(salva), std::move(elimina));
}

} // namespace corvello
