/*
 * Turns the texts of a record form into a Row, field by field, or stops at the first problem.
 * Dates are checked first, then required texts, then the driver's description/date pairs, and then
 * numbers are parsed. Property-only fields and the lease fee are not read at all: whichever does
 * not apply to the chosen acquisition is stored as 0.
 */
#include "modulo.h"

#include "calcolo/utils.h"
#include "parole.h"
#include "testo/formato.h"
#include "testo/numero_digitato.h"

#include <algorithm>
#include <array>

namespace corvello {

namespace {

using namespace std::string_view_literals;

constexpr std::array CAMPI_PROPRIETA = {"costo_mezzo"sv, "valore_residuo"sv, "km_vita_utile"sv,
                                        "anni_ammortamento"sv};

// Text fields that may stay empty. The driver's three "(Opzionale)" deadlines and the two extra
// description/date pairs are among them: their labels promise it, and the deadline monitor
// skips an incomplete pair.
constexpr std::array CAMPI_FACOLTATIVI = {
    "nome_cliente_combo"sv,   "scadenza_bollo"sv,      "scadenza_assicurazione"sv,
    "scadenza_revisione"sv,   "scadenza_tachigrafo"sv, "scadenza_patente"sv,
    "scadenza_cqc"sv,         "scadenza_medica"sv,     "scadenza_primo_soccorso"sv,
    "scadenza_antincendio"sv, "scadenza_rls"sv,        "desc_extra1"sv,
    "scadenza_extra1"sv,      "desc_extra2"sv,         "scadenza_extra2"sv};

// This is a linear search; the lists hold only a handful of keys.
bool contiene(auto const& elenco, std::string_view chiave) {
    return std::find(elenco.begin(), elenco.end(), chiave) != elenco.end();
}

// The match is on a substring, so any key containing either word anywhere, such as
// "scadenza_bollo", is checked as a date.
bool campo_data(std::string_view chiave) {
    return chiave.find("scadenza") != std::string_view::npos ||
           chiave.find("data") != std::string_view::npos;
}

AvvisoModulo errore_data(const FieldSpec& campo) {
    return {
        AvvisoModulo::Tipo::errore, QStringLiteral("Errore Data"),
        QStringLiteral("Il campo '%1' contiene una data non valida.\nUsa il formato: GG/MM/AAAA")
            .arg(campo.etichetta)};
}

AvvisoModulo campo_vuoto(const FieldSpec& campo) {
    return {AvvisoModulo::Tipo::avviso, QStringLiteral("Campo Vuoto"),
            QStringLiteral("Il campo '%1' non può essere vuoto.")
                .arg(QString::fromStdString(campo.chiave))};
}

AvvisoModulo errore_formato() {
    return {AvvisoModulo::Tipo::errore, QStringLiteral("Errore di Formato"),
            QStringLiteral("Controlla che tutti i campi numerici contengano numeri validi.")};
}

AvvisoModulo numero_ambiguo(const FieldSpec& campo, const QString& testo) {
    return {AvvisoModulo::Tipo::errore, QStringLiteral("Errore di Formato"),
            QString::fromStdString(
                spiega_numero_ambiguo(campo.etichetta.toStdString(), testo.toStdString()))};
}

// The driver's free deadlines: a description and its date, both filled or both empty, so that
// the deadline monitor watches every date that was written.
struct CoppiaScadenza {
    std::string_view descrizione;
    std::string_view data;
};
constexpr std::array COPPIE_SCADENZA = {CoppiaScadenza{"desc_extra1"sv, "scadenza_extra1"sv},
                                        CoppiaScadenza{"desc_extra2"sv, "scadenza_extra2"sv}};

// The half of a pair left empty while the other is filled, or nothing.
const FieldSpec* meta_mancante(const std::vector<FieldSpec>& campi, const FieldSpec& campo,
                               const std::function<QString(const FieldSpec&)>& testo_di) {
    // Only the date half of a pair triggers the check. A half-filled pair is therefore reported
    // once, when its date field is reached.
    for (const CoppiaScadenza& coppia : COPPIE_SCADENZA) {
        if (campo.chiave != coppia.data) continue;
        const auto descrizione = std::find_if(campi.begin(), campi.end(), [&](const FieldSpec& c) {
            return c.chiave == coppia.descrizione;
        });
        // A form without the description field skips the check.
        if (descrizione == campi.end()) return nullptr;
        const bool ha_descrizione = !testo_di(*descrizione).isEmpty();
        const bool ha_data = !testo_di(campo).isEmpty();
        // With the description "Visita" and an empty `scadenza_extra1`, the date field is returned
        // and reported as empty.
        if (ha_descrizione && !ha_data) return &campo;
        if (ha_data && !ha_descrizione) return &*descrizione;
    }
    return nullptr;
}

} // namespace

bool campo_di_proprieta(std::string_view chiave) {
    return contiene(CAMPI_PROPRIETA, chiave);
}

QString testo_iniziale(const Value& valore) {
    return QString::fromStdString(testo_valore(valore));
}

std::optional<QString> scelta_iniziale(const Row& record, const FieldSpec& campo) {
    // A missing key gives nothing, which differs from a null value: a null still yields the text
    // of `testo_iniziale`.
    if (const Value* valore = record.find(campo.chiave)) return testo_iniziale(*valore);
    return std::nullopt;
}

bool validate_date(const QString& testo) {
    // The empty text passes, so optional dates and empty date fields are accepted.
    return testo.isEmpty() || validare_data(testo.toStdString());
}

std::variant<Row, AvvisoModulo>
raccogli_valori(const std::vector<FieldSpec>& campi,
                const std::function<QString(const FieldSpec&)>& testo_di,
                const std::optional<QString>& acquisizione,
                const std::function<QString(const FieldSpec&)>& testo_mostrato) {
    // With no acquisition box, `acquisizione` is empty and never equals the word, so the form is
    // treated as non-property.
    const bool proprieta = acquisizione == parola(PROPRIETA);
    Row valori;
    for (const FieldSpec& campo : campi) {
        // Inapplicable fields are stored as 0 without being read or validated, whatever they show.
        if ((proprieta && campo.chiave == CAMPO_CANONE) ||
            (!proprieta && campo_di_proprieta(campo.chiave))) {
            valori.set(campo.chiave, Value(0));
            continue;
        }
        QString testo = testo_di(campo);
        // The date check comes before the emptiness rules; an empty date has already passed it.
        if (campo_data(campo.chiave) && !validate_date(testo)) return errore_data(campo);
        // An empty number is read as 0, so numeric fields are never reported as empty.
        if (testo.isEmpty() && campo.tipo == TipoCampo::numeric) testo = QStringLiteral("0");
        // Combos are never required: only text fields are checked here.
        if (testo.isEmpty() && campo.tipo == TipoCampo::text && !campo.facoltativo &&
            !contiene(CAMPI_FACOLTATIVI, campo.chiave))
            return campo_vuoto(campo);
        if (const FieldSpec* vuoto = meta_mancante(campi, campo, testo_di))
            return campo_vuoto(*vuoto);
        if (campo.tipo == TipoCampo::numeric) {
            // Without `testo_mostrato`, an empty shown text is passed, so the typed text alone
            // decides the value.
            const NumeroDigitato numero = leggi_numero_digitato(
                testo.toStdString(),
                testo_mostrato ? testo_mostrato(campo).toStdString() : std::string());
            // An ambiguous reading is reported before the generic format error, so the user is
            // told which field it is and why.
            if (numero.esito == NumeroDigitato::Esito::ambiguo) return numero_ambiguo(campo, testo);
            if (!numero.letto()) return errore_formato();
            valori.set(campo.chiave, Value(numero.valore));
        } else {
            // Text and combo fields are both stored as strings, exactly as shown.
            valori.set(campo.chiave, Value(testo.toStdString()));
        }
    }
    return valori;
}

} // namespace corvello
