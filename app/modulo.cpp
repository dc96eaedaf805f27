#include "modulo.h"

#include "formato.h"
#include "utils.h"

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

bool contiene(auto const& elenco, std::string_view chiave) {
    return std::find(elenco.begin(), elenco.end(), chiave) != elenco.end();
}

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

} // namespace

bool campo_di_proprieta(std::string_view chiave) {
    return contiene(CAMPI_PROPRIETA, chiave);
}

QString testo_iniziale(const Value& valore) {
    return QString::fromStdString(testo_valore(valore));
}

std::optional<QString> scelta_iniziale(const Row& record, const FieldSpec& campo) {
    const Value& valore = record[campo.chiave];
    if (!valore.is_text()) return std::nullopt;
    const QString testo = QString::fromStdString(valore.as_text());
    if (campo.opzioni.isEmpty() || campo.opzioni.contains(testo)) return testo;
    return std::nullopt;
}

bool validate_date(const QString& testo) {
    return testo.isEmpty() || validare_data(testo.toStdString());
}

std::variant<Row, AvvisoModulo>
raccogli_valori(const std::vector<FieldSpec>& campi,
                const std::function<QString(const FieldSpec&)>& testo_di,
                const std::optional<QString>& acquisizione) {
    const bool proprieta = acquisizione == QString::fromUtf8(PROPRIETA);
    Row valori;
    for (const FieldSpec& campo : campi) {
        if ((proprieta && campo.chiave == CAMPO_CANONE) ||
            (!proprieta && campo_di_proprieta(campo.chiave))) {
            valori.set(campo.chiave, Value(0));
            continue;
        }
        QString testo = testo_di(campo);
        if (campo_data(campo.chiave) && !validate_date(testo)) return errore_data(campo);
        if (testo.isEmpty() && campo.tipo == TipoCampo::numeric) testo = QStringLiteral("0");
        if (testo.isEmpty() && campo.tipo == TipoCampo::text &&
            !contiene(CAMPI_FACOLTATIVI, campo.chiave))
            return campo_vuoto(campo);
        if (campo.tipo == TipoCampo::numeric) {
            const auto numero = leggi_numero(virgola_in_punto(testo.toStdString()));
            if (!numero) return errore_formato();
            valori.set(campo.chiave, Value(*numero));
        } else {
            valori.set(campo.chiave, Value(testo.toStdString()));
        }
    }
    return valori;
}

} // namespace corvello
