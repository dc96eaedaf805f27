#include "views/record_aperto.h"

#include "Interazione.h"
#include "dati/confronto_record.h"

namespace corvello {

RecordAperto::RecordAperto(const DescrizioneTabella& tabella, std::int64_t id, const Row& letta,
                           LetturaCollegata collegata)
    : tabella_(&tabella), id_(id), istantanea_(colonne_della_tabella(tabella, letta)),
      collegata_(std::move(collegata)), letta_collegata_(letta) {}

std::optional<RecordAperto::Stato> RecordAperto::modificato_altrove() const {
    // A row gone is told by the write; a read that failed, by the write's own failure.
    const LetturaRiga riga = leggi_record(*tabella_, id_);
    if (!riga.ok || !riga.riga) return std::nullopt;
    Stato ora{colonne_della_tabella(*tabella_, *riga.riga), {}};
    if (collegata_)
        if (const auto collegata = collegata_(id_)) ora.collegata = *collegata;
    for (const auto& [colonna, valore] : istantanea_)
        if (!ora.riga.has(colonna) || !stesso_valore(valore, ora.riga[colonna])) return ora;
    for (const auto& [colonna, valore] : ora.collegata)
        if (!stesso_valore(valore, letta_collegata_[colonna])) return ora;
    return std::nullopt;
}

void RecordAperto::prendi(const Stato& stato) {
    istantanea_ = stato.riga;
    for (const auto& [colonna, valore] : stato.collegata)
        letta_collegata_.set(colonna, valore);
}

bool RecordAperto::puo_salvare(QWidget* padre, Interazione& interazione) {
    if (!tabella_) return true;
    const auto ora = modificato_altrove();
    if (!ora) return true;
    if (!interazione.chiedi(padre, TITOLO_MODIFICATO_ALTROVE,
                            TESTO_MODIFICATO_ALTROVE +
                                QStringLiteral(" dopo che l'hai aperto.\nSovrascrivere le sue "
                                               "modifiche con le tue?")))
        return false;
    // The user overwrites the record as the question found it, not a change made meanwhile.
    prendi(*ora);
    return true;
}

std::optional<Esito> RecordAperto::scrivi(const std::function<Esito()>& scrittura) const {
    if (!tabella_) return scrittura();
    // The last comparison and the write in one transaction: another workstation's write lands
    // before the comparison, which sees it, or after the write.
    Transazione insieme;
    if (modificato_altrove()) return std::nullopt;
    Esito esito = scrittura();
    if (esito.ok && !insieme.conferma()) return Esito{false, ultimo_errore_database()};
    return esito;
}

void RecordAperto::salvato() {
    if (!tabella_) return;
    // What the store made of the values (types, normalised text) is what it holds now; a row
    // that cannot be read keeps the old snapshot, and the next save asks rather than overwrite.
    if (const LetturaRiga ora = leggi_record(*tabella_, id_); ora.ok && ora.riga)
        istantanea_ = colonne_della_tabella(*tabella_, *ora.riga);
    if (!collegata_) return;
    if (const auto ora = collegata_(id_))
        for (const auto& [colonna, valore] : *ora)
            letta_collegata_.set(colonna, valore);
}

} // namespace corvello
