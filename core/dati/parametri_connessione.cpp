#include "dati/parametri_connessione.h"

#include "dati/libreria_pg.h"
#include "testo/formato.h"

#include <memory>

namespace corvello {

namespace {

// What the program adds where the string says nothing: TLS verified, a bounded wait to connect,
// keepalives and a timeout on unacknowledged data (a network that drops packets without a reset
// is found out in seconds, not when TCP gives up), a bound on a statement, and the program's
// name in the server's list of sessions.
ParametriConnessione predefiniti() {
    return {{"sslmode", "verify-full"},
            {"sslrootcert", AUTORITA_DI_SISTEMA},
            {"connect_timeout", formatta_intero(ATTESA_CONNESSIONE_S)},
            {"keepalives", "1"},
            {"keepalives_idle", "10"},
            {"keepalives_interval", "5"},
            {"keepalives_count", "3"},
            {"tcp_user_timeout", "20000"},
            {"options", "-c statement_timeout=" + formatta_intero(ATTESA_ISTRUZIONE_MS)},
            {"application_name", "Corvello"}};
}

} // namespace

std::optional<ParametriConnessione> parametri_connessione(const std::string& connessione,
                                                          std::string& errore) {
    const LibreriaPg& libreria = libreria_pg();
    if (!libreria.funzioni) {
        errore = libreria.errore;
        return std::nullopt;
    }
    const FunzioniPg& f = *libreria.funzioni;
    char* motivo = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(f.PQconninfoFree)> opzioni(
        f.PQconninfoParse(connessione.c_str(), &motivo), f.PQconninfoFree);
    if (!opzioni) {
        errore = "La stringa di connessione al database condiviso non si può leggere" +
                 std::string(motivo ? ": " + std::string(motivo) : ".");
        if (motivo) f.PQfreemem(motivo);
        return std::nullopt;
    }
    ParametriConnessione parametri;
    for (const PQconninfoOption* o = opzioni.get(); o->keyword; ++o)
        if (o->val && *o->val) parametri.emplace_back(o->keyword, o->val);
    // An authority given without a mode asks for verification against it.
    const bool con_autorita = !valore_parametro(parametri, "sslrootcert").empty();
    for (auto& [chiave, valore] : predefiniti()) {
        if (!valore_parametro(parametri, chiave).empty()) continue;
        // The system's authorities go with a verification only.
        if (const std::string modo = valore_parametro(parametri, "sslmode");
            chiave == "sslrootcert" && !modo.empty() && !modo.starts_with("verify-"))
            continue;
        if (chiave == "sslmode" && con_autorita) valore = "verify-full";
        parametri.emplace_back(chiave, valore);
    }
    return parametri;
}

std::string valore_parametro(const ParametriConnessione& parametri, std::string_view chiave) {
    for (const auto& [k, v] : parametri)
        if (k == chiave) return v;
    return {};
}

} // namespace corvello
