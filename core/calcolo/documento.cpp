#include "calcolo/documento.h"

#include "testo/formato.h"
#include "testo/utf8.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace corvello {

namespace {

// Lowercase hex digits, indexed by a four-bit value.
constexpr char ESADECIMALE[] = "0123456789abcdef";

void escape_u(std::string& out, unsigned unita) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += ESADECIMALE[(unita >> shift) & 0xF];
}

std::string reale_json(double v) {
    // JSON has no form for a value that is not finite.
    return std::isfinite(v) ? formatta_reale(v) : "null";
}

// Integers stay int64. An unsigned number above INT64_MAX falls back to a double. Booleans become
// the integers 1 and 0. Null, arrays and objects become the empty Value.
Value valore_di(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::number_integer:
        return Value(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
        const auto n = j.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<std::int64_t>(n));
        return Value(static_cast<double>(n));
    }
    case nlohmann::json::value_t::number_float:
        return Value(j.get<double>());
    case nlohmann::json::value_t::string:
        return Value(j.get<std::string>());
    case nlohmann::json::value_t::boolean:
        return Value(j.get<bool>() ? 1 : 0);
    default:
        return Value();
    }
}

// Each member goes through valore_di, so an array or object nested inside costi becomes an empty
// Value.
Row riga_di(const nlohmann::json& oggetto) {
    Row r;
    for (const auto& [chiave, valore] : oggetto.items())
        r.set(chiave, valore_di(valore));
    return r;
}

} // namespace

std::string stringa_json(std::string_view testo) {
    std::string out = "\"";
    for (std::size_t i = 0; i < testo.size();) {
        // prossimo_carattere must move i past the character it decodes, because the loop has no
        // step of its own.
        const char32_t c = prossimo_carattere(testo, i);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            // Control characters and everything from DEL upward are escaped, so the output is
            // plain ASCII.
            if (c < 0x20 || c >= 0x7F) {
                // A code point above the BMP is written as a UTF-16 surrogate pair. For U+1F600,
                // resto is 0xF600, the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is
                // 0xDC00 + 0x200 = 0xDE00.
                if (c >= 0x10000) {
                    const char32_t resto = c - 0x10000;
                    escape_u(out, 0xD800 + static_cast<unsigned>(resto >> 10));
                    escape_u(out, 0xDC00 + static_cast<unsigned>(resto & 0x3FF));
                } else {
                    escape_u(out, static_cast<unsigned>(c));
                }
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string scrivi_documento_calcolo(const DocumentoCalcolo& d) {
    // Members go out in a fixed order, with ", " and ": " as separators, in the one-line form that
    // leggi_documento_calcolo accepts in any order.
    std::string out =
        "{\"veicolo\": " + stringa_json(d.veicolo) + ", \"autista\": " + stringa_json(d.autista) +
        ", \"km\": " + reale_json(d.km) + ", \"ore\": " + reale_json(d.ore) + ", \"costi\": ";
    // Without a breakdown, costi is the JSON null and closes the document.
    if (!d.costi) return out + "null}";
    const TripCostBreakdown& c = *d.costi;
    out += "{\"gasolio_gomme_manut\": " + reale_json(c.gasolio_gomme_manut) +
           ", \"quota_veicolo_fisso\": " + reale_json(c.quota_veicolo_fisso) +
           ", \"autista\": " + (c.autista_intero ? std::string("0") : reale_json(c.autista)) +
           ", \"struttura\": " + reale_json(c.struttura) +
           ", \"autostrada\": " + reale_json(c.autostrada) +
           ", \"totale\": " + reale_json(c.totale) + "}}";
    return out;
}

std::optional<DocumentoLetto> leggi_documento_calcolo(std::string_view testo) {
    // There is no callback and exceptions are off, so invalid text gives a discarded value instead
    // of throwing.
    const auto j = nlohmann::json::parse(testo, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    DocumentoLetto letto;
    for (const auto& [chiave, valore] : j.items()) {
        // costi never enters membri, whatever its type. It is kept only when it is an object, so a
        // null or scalar costi leaves letto.costi empty.
        if (chiave == "costi") continue;
        letto.membri.set(chiave, valore_di(valore));
    }
    if (const auto costi = j.find("costi"); costi != j.end() && costi->is_object())
        letto.costi = riga_di(*costi);
    return letto;
}

} // namespace corvello
