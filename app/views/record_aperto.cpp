#include "views/record_aperto.h"

#include "Interazione.h"
#include "dati/confronto_record.h"

namespace corvello {

RecordAperto::RecordAperto(Tabella tabella, std::int64_t id, const Row& letta,
                           LetturaCollegata collegata)
    : tabella_(tabella), id_(id), istantanea_(colonne_della_tabella(tabella, letta)),
      collegata_(std::move(collegata)), letta_collegata_(letta) {}

bool RecordAperto::modificato_altrove() const {
    // A row gone is told by the write; a read that failed, by the write's own failure.
    const StatoRecord stato = confronta_record(*tabella_, id_, istantanea_);
    if (stato != StatoRecord::invariato) return stato == StatoRecord::modificato;
    if (!collegata_) return false;
    const auto ora = collegata_(id_);
    if (!ora) return false;
    for (const auto& [colonna, valore] : *ora)
        if (!stesso_valore(valore, letta_collegata_[colonna])) return true;
    return false;
}

bool RecordAperto::puo_salvare(QWidget* padre, Interazione& interazione) const {
    if (!tabella_ || !modificato_altrove()) return true;
    return interazione.chiedi(padre, TITOLO_MODIFICATO_ALTROVE,
                              TESTO_MODIFICATO_ALTROVE +
                                  QStringLiteral(" dopo che l'hai aperto.\nSovrascrivere le sue "
                                                 "modifiche con le tue?"));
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
