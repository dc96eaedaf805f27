#include "views/record_aperto.h"

#include "Interazione.h"
#include "dati/confronto_record.h"
#include "modulo.h"

#include <QStringList>

namespace corvello {

namespace {

// The same for a form: an empty entry is what a value never given shows.
bool stesso_nel_modulo(const Value& a, const Value& b) {
    auto vuoto = [](const Value& v) { return v.e_nullo() || (v.e_testo() && v.testo().empty()); };
    return stesso_valore(a, b) || (vuoto(a) && vuoto(b));
}

} // namespace

RecordAperto::RecordAperto(const DescrizioneTabella& tabella, std::int64_t id, const Row& letta,
                           LetturaCollegata collegata)
    : tabella_(&tabella), id_(id), istantanea_(colonne_della_tabella(tabella, letta)),
      collegata_(std::move(collegata)), letta_collegata_(letta), riempita_(istantanea_),
      riempita_collegata_(letta) {}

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

std::optional<Row> RecordAperto::unisci(QWidget* padre, Interazione& interazione, const Row& valori,
                                        const std::function<QString(std::string_view)>& etichetta) {
    if (!tabella_) return valori;
    const auto ora = modificato_altrove();
    if (!ora) return valori;
    Row da_scrivere = valori;
    QStringList stessi_campi;
    // `vista` is the record as the user last knew it: as filled, or as a question showed it.
    auto confronta = [&](const Row& riempita, const Row& vista, const Row& adesso) {
        for (const auto& [colonna, mio] : valori) {
            if (!adesso.has(colonna) || !riempita.has(colonna)) continue;
            const Value& altrui = adesso[colonna];
            if (stesso_nel_modulo(mio, riempita[colonna])) {
                // Left alone here: the other workstation's value, whatever it is.
                if (!stesso_valore(altrui, riempita[colonna])) da_scrivere.set(colonna, altrui);
            } else if (!stesso_nel_modulo(altrui, vista[colonna]) &&
                       !stesso_nel_modulo(mio, altrui))
                stessi_campi << QStringLiteral("«%1»: tuo «%2», dell'altra postazione «%3»")
                                    .arg(etichetta(colonna), testo_iniziale(mio),
                                         testo_iniziale(altrui));
        }
    };
    confronta(riempita_, istantanea_, ora->riga);
    confronta(riempita_collegata_, letta_collegata_, ora->collegata);
    if (!stessi_campi.isEmpty() &&
        !interazione.chiedi(padre, TITOLO_MODIFICATO_ALTROVE,
                            TESTO_MODIFICATO_ALTROVE +
                                QStringLiteral(" dopo che l'hai aperto, negli stessi campi che "
                                               "hai cambiato tu:\n") +
                                stessi_campi.join(QLatin1Char('\n')) +
                                QStringLiteral("\nSovrascrivere quei campi con i tuoi valori? "
                                               "Gli altri suoi cambiamenti restano.")))
        return std::nullopt;
    prendi(*ora);
    return da_scrivere;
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
    riempita_ = istantanea_;
    if (!collegata_) return;
    if (const auto ora = collegata_(id_))
        for (const auto& [colonna, valore] : *ora)
            letta_collegata_.set(colonna, valore);
    riempita_collegata_ = letta_collegata_;
}

} // namespace corvello
