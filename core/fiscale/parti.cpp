/*
 * Builds the invoice's two parties from stored rows, reading each column by name and trimming its
 * blanks, and turns them into a JSON text and back. cedente_da and cessionario_da each take a main
 * row and a fiscal row; the address comes from the fiscal row in both. parti_in_testo and
 * parti_da_testo use the same keys, so a text written by one is read back by the other. Reading
 * changes a field only when its key is present with the expected JSON type.
 */
#include "fiscale/parti.h"

#include "fiscale/identificativi.h"

#include <nlohmann/json.hpp>

namespace corvello {

namespace {

// Trims space, tab, CR and LF at both ends and keeps inner blanks: "  Via Roma\n" gives "Via
// Roma". An empty or all-blank column gives an empty string.
std::string pulito(const Row& riga, std::string_view colonna) {
    std::string testo = riga.testo(colonna);
    const auto inizio = testo.find_first_not_of(" \t\r\n");
    if (inizio == std::string::npos) return {};
    const auto fine = testo.find_last_not_of(" \t\r\n");
    return testo.substr(inizio, fine - inizio + 1);
}

// The province is upper-cased in ASCII only ("mi" becomes "MI"). The country replaces the Sede's
// default only when the column is not blank.
Sede indirizzo_da(const Row& fiscali) {
    Sede sede;
    sede.via = pulito(fiscali, "via");
    sede.civico = pulito(fiscali, "civico");
    sede.cap = pulito(fiscali, "cap");
    sede.comune = pulito(fiscali, "comune");
    sede.provincia = pulito(fiscali, "provincia");
    for (char& c : sede.provincia)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::string nazione = pulito(fiscali, "nazione");
    if (!nazione.empty()) sede.nazione = nazione;
    return sede;
}

// These keys must stay the same as those indirizzo_da_json reads, or an address would not come
// back from the stored text.
nlohmann::json in_json(const Sede& s) {
    return {{"via", s.via},       {"civico", s.civico},       {"cap", s.cap},
            {"comune", s.comune}, {"provincia", s.provincia}, {"nazione", s.nazione}};
}

// A missing key or a value that is not a string (number, null, object) leaves `campo` as it was.
void da_json(const nlohmann::json& j, std::string_view chiave, std::string& campo) {
    const auto trovato = j.find(std::string(chiave));
    if (trovato != j.end() && trovato->is_string()) campo = trovato->get<std::string>();
}

// Starts from a default Sede, so keys missing inside a stored address take the defaults rather
// than the caller's earlier values.
Sede indirizzo_da_json(const nlohmann::json& j) {
    Sede s;
    da_json(j, "via", s.via);
    da_json(j, "civico", s.civico);
    da_json(j, "cap", s.cap);
    da_json(j, "comune", s.comune);
    da_json(j, "provincia", s.provincia);
    da_json(j, "nazione", s.nazione);
    return s;
}

} // namespace

// The VAT number comes from the company row, while the codice fiscale, address, regime and bank
// come from the fiscal row. A blank regime keeps Cedente's default.
Cedente cedente_da(const Row& azienda, const Row& fiscali) {
    Cedente c;
    c.denominazione = pulito(azienda, "ragione_sociale");
    c.partita_iva = normalizza_partita_iva(azienda.testo("piva"));
    c.codice_fiscale = normalizza_codice_fiscale(fiscali.testo("codice_fiscale"));
    c.sede = indirizzo_da(fiscali);
    const std::string regime = pulito(fiscali, "regime_fiscale");
    if (!regime.empty()) c.regime_fiscale = regime;
    c.telefono = pulito(azienda, "telefono");
    c.email = pulito(azienda, "email");
    c.iban = pulito(azienda, "iban");
    // Only plain spaces inside the IBAN are removed, so a grouped "IT60 X054 ..." is stored as one
    // run of characters.
    std::erase(c.iban, ' ');
    c.banca = pulito(fiscali, "banca");
    return c;
}

Cessionario cessionario_da(const Row& cliente, const Row& fiscali) {
    Cessionario c;
    c.denominazione = pulito(cliente, "ragione_sociale");
    c.partita_iva = normalizza_partita_iva(cliente.testo("piva"));
    c.codice_fiscale = normalizza_codice_fiscale(fiscali.testo("codice_fiscale"));
    c.sede = indirizzo_da(fiscali);
    // The recipient code is normalised like a codice fiscale (upper case, no blanks). When it is
    // empty it becomes seven zeros.
    std::string codice = normalizza_codice_fiscale(fiscali.testo("codice_destinatario"));
    c.codice_destinatario = codice.empty() ? "0000000" : codice;
    c.pec = pulito(fiscali, "pec");
    c.email = pulito(cliente, "email");
    c.nome = pulito(fiscali, "nome");
    c.cognome = pulito(fiscali, "cognome");
    // The column is compared exactly, without trimming or case folding, so " Sì" or "sì" gives
    // false.
    c.scissione_pagamenti = fiscali.testo("scissione_pagamenti") == SCISSIONE_SI;
    return c;
}

std::string parti_in_testo(const Cedente& a, const Cessionario& b) {
    const nlohmann::json j = {{"cedente",
                               {{"denominazione", a.denominazione},
                                {"partita_iva", a.partita_iva},
                                {"codice_fiscale", a.codice_fiscale},
                                {"sede", in_json(a.sede)},
                                {"regime_fiscale", a.regime_fiscale},
                                {"telefono", a.telefono},
                                {"email", a.email},
                                {"iban", a.iban},
                                {"banca", a.banca}}},
                              {"cessionario",
                               {{"denominazione", b.denominazione},
                                {"partita_iva", b.partita_iva},
                                {"codice_fiscale", b.codice_fiscale},
                                {"sede", in_json(b.sede)},
                                {"codice_destinatario", b.codice_destinatario},
                                {"pec", b.pec},
                                {"email", b.email},
                                {"nome", b.nome},
                                {"cognome", b.cognome},
                                {"scissione_pagamenti", b.scissione_pagamenti}}}};
    // The flag is stored as a JSON boolean, the only type parti_da_testo accepts for it.
    return j.dump();
}

bool parti_da_testo(const std::string& testo, Cedente& a, Cessionario& b) {
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing.
    const nlohmann::json j = nlohmann::json::parse(testo, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    const auto ced = j.find("cedente");
    const auto ces = j.find("cessionario");
    // Both checks come before any write, so on false `a` and `b` are left untouched.
    if (ced == j.end() || ces == j.end() || !ced->is_object() || !ces->is_object()) return false;
    da_json(*ced, "denominazione", a.denominazione);
    da_json(*ced, "partita_iva", a.partita_iva);
    da_json(*ced, "codice_fiscale", a.codice_fiscale);
    // A missing address, or one that is not an object, keeps the current Sede.
    if (ced->contains("sede") && (*ced)["sede"].is_object())
        a.sede = indirizzo_da_json((*ced)["sede"]);
    da_json(*ced, "regime_fiscale", a.regime_fiscale);
    da_json(*ced, "telefono", a.telefono);
    da_json(*ced, "email", a.email);
    da_json(*ced, "iban", a.iban);
    da_json(*ced, "banca", a.banca);
    da_json(*ces, "denominazione", b.denominazione);
    da_json(*ces, "partita_iva", b.partita_iva);
    da_json(*ces, "codice_fiscale", b.codice_fiscale);
    if (ces->contains("sede") && (*ces)["sede"].is_object())
        b.sede = indirizzo_da_json((*ces)["sede"]);
    da_json(*ces, "codice_destinatario", b.codice_destinatario);
    da_json(*ces, "pec", b.pec);
    da_json(*ces, "email", b.email);
    da_json(*ces, "nome", b.nome);
    da_json(*ces, "cognome", b.cognome);
    // Only a JSON boolean is read; a string such as "Sì" leaves the flag as it was.
    if (const auto s = ces->find("scissione_pagamenti"); s != ces->end() && s->is_boolean())
        b.scissione_pagamenti = s->get<bool>();
    return true;
}

} // namespace corvello
