#include "views/record_aperto.h"

#include "Interazione.h"
#include "dati/confronto_record.h"
#include "modulo.h"

#include <QStringList>

namespace corvello {

namespace {

// A value as the question names it: a decimal with the comma, as the user reads it.
QString testo_per_domanda(const Value& valore) {
    QString testo = testo_iniziale(valore);
    if (valore.e_reale()) testo.replace(QLatin1Char('.'), QLatin1Char(','));
    return testo;
}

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

SceltaUnione RecordAperto::puo_salvare(QWidget* padre, Interazione& interazione) {
    if (!tabella_) return SceltaUnione::sovrascrivi;
    const auto ora = modificato_altrove();
    if (!ora) return SceltaUnione::sovrascrivi;
    const auto scelta = static_cast<SceltaUnione>(interazione.scegli_tra(
        padre, TITOLO_MODIFICATO_ALTROVE,
        TESTO_MODIFICATO_ALTROVE +
            QStringLiteral(" dopo che l'hai aperto.\nSovrascrivi: salva il tuo, al posto del suo."
                           "\nRicarica: mostra il suo, lasciando perdere le tue modifiche."
                           "\nAnnulla: torna alle tue modifiche, senza salvare."),
        SCELTE_MODIFICATO_ALTROVE));
    // The user overwrites the record as the question found it, not a change made meanwhile.
    if (scelta == SceltaUnione::sovrascrivi) prendi(*ora);
    return scelta;
}

Unione
RecordAperto::unisci(QWidget* padre, Interazione& interazione, const Row& valori,
                     const std::function<QString(std::string_view)>& etichetta,
                     const std::function<QString(std::string_view, const Value&)>& leggibile) {
    auto mostrato = [&](std::string_view colonna, const Value& valore) {
        return leggibile ? leggibile(colonna, valore) : testo_per_domanda(valore);
    };
    if (!tabella_) return {SceltaUnione::sovrascrivi, valori};
    const auto ora = modificato_altrove();
    if (!ora) return {SceltaUnione::sovrascrivi, valori};
    Row da_scrivere = valori;
    // The same, with the other workstation's value in each field both changed.
    Row suoi = valori;
    QStringList stessi_campi;
    // `vista` is the record as the user last knew it: as filled, or as a question showed it.
    auto confronta = [&](const Row& riempita, const Row& vista, const Row& adesso) {
        for (const auto& [colonna, mio] : valori) {
            if (!adesso.has(colonna) || !riempita.has(colonna)) continue;
            const Value& altrui = adesso[colonna];
            if (stesso_nel_modulo(mio, riempita[colonna])) {
                // Left alone here: the other workstation's value, whatever it is.
                if (!stesso_valore(altrui, riempita[colonna])) da_scrivere.set(colonna, altrui);
                if (!stesso_valore(altrui, riempita[colonna])) suoi.set(colonna, altrui);
            } else if (!stesso_nel_modulo(altrui, vista[colonna]) &&
                       !stesso_nel_modulo(mio, altrui)) {
                stessi_campi << QStringLiteral("«%1»: tuo «%2», dell'altra postazione «%3»")
                                    .arg(etichetta(colonna), mostrato(colonna, mio),
                                         mostrato(colonna, altrui));
                suoi.set(colonna, altrui);
            }
        }
    };
    confronta(riempita_, istantanea_, ora->riga);
    confronta(riempita_collegata_, letta_collegata_, ora->collegata);
    const SceltaUnione scelta =
        stessi_campi.isEmpty()
            ? SceltaUnione::sovrascrivi
            : static_cast<SceltaUnione>(interazione.scegli_tra(
                  padre, TITOLO_MODIFICATO_ALTROVE,
                  TESTO_MODIFICATO_ALTROVE +
                      QStringLiteral(" dopo che l'hai aperto, negli stessi campi che hai "
                                     "cambiato tu:\n") +
                      stessi_campi.join(QLatin1Char('\n')) +
                      QStringLiteral("\nSovrascrivi: salva i tuoi valori in quei campi."
                                     "\nRicarica: mostra i suoi, senza salvare."
                                     "\nAnnulla: torna al modulo, senza salvare."
                                     "\nGli altri suoi cambiamenti restano in ogni caso."),
                  SCELTE_MODIFICATO_ALTROVE));
    switch (scelta) {
    case SceltaUnione::sovrascrivi:
        prendi(*ora);
        return {scelta, std::move(da_scrivere)};
    case SceltaUnione::ricarica:
        // The form shows the record as stored now, but for the fields only the user changed:
        // those are the user's changes still to save.
        prendi(*ora);
        riempita_ = ora->riga;
        for (const auto& [colonna, valore] : ora->collegata)
            riempita_collegata_.set(colonna, valore);
        return {scelta, std::move(suoi)};
    case SceltaUnione::annulla:
        break;
    }
    return {SceltaUnione::annulla, {}};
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
