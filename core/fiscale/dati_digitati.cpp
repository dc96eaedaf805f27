/*
 * Checks and normalises the fiscal fields of a Row as the user typed them. errore_dati_fiscali
 * tests the fields in a fixed order and returns only the first problem, prefixed by the field's
 * label. The two errore_partita_iva_* functions add checks on a client's VAT number.
 * normalizza_dati_fiscali rewrites the text columns in their stored form. Unlike the invoice
 * checks, most fields here are tested only when filled.
 */
#include "fiscale/dati_digitati.h"

#include "fiscale/identificativi.h"
#include "fiscale/parti.h"

#include <algorithm>
#include <array>

namespace corvello {

namespace {

// Removes only space, tab, CR and LF; other whitespace stays.
std::string senza_spazi(std::string testo) {
    std::erase_if(testo, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    return testo;
}

// Only ASCII letters change, so the UTF-8 bytes of accented letters pass untouched, as scissione's
// comparisons need.
std::string maiuscolo(std::string testo) {
    for (char& c : testo)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return testo;
}

bool tutte(const std::string& testo, bool (*ammesso)(char)) {
    return std::all_of(testo.begin(), testo.end(), ammesso);
}

bool cifra(char c) {
    return c >= '0' && c <= '9';
}
bool lettera(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool alfanumerico(char c) {
    return cifra(c) || lettera(c);
}

// A mailbox's plain shape: something, one "@", a domain with a dot inside.
bool casella(const std::string& pec) {
    const auto chiocciola = pec.find('@');
    if (chiocciola == 0 || chiocciola == std::string::npos ||
        pec.find('@', chiocciola + 1) != std::string::npos)
        return false;
    const std::string dominio = pec.substr(chiocciola + 1);
    const auto punto = dominio.find('.');
    return punto != std::string::npos && punto > 0 && punto + 1 < dominio.size();
}

// The fields that only the electronic invoice uses.
constexpr std::array<const char*, 10> CAMPI_FATTURA = {
    "via", "civico", "cap",    "comune", "provincia", "codice_fiscale", "codice_destinatario",
    "pec", "nome",   "cognome"};

// The split payment choice as stored: "Sì", "No" or empty, however it was typed; nothing for
// another word.
std::optional<std::string> scissione(const std::string& testo) {
    const std::string t = maiuscolo(senza_spazi(testo));
    // An empty or all-blank value is a valid choice and gives an empty string, not nullopt.
    if (t.empty()) return std::string();
    // "sì" and "SÌ" as typed: the accent is not made a capital.
    if (t == "SI" || t == "S\xC3\xAC" || t == "S\xC3\x8C") return std::string(SCISSIONE_SI);
    if (t == "NO") return std::string("No");
    return std::nullopt;
}

} // namespace

std::optional<std::string> errore_dati_fiscali(const Row& v) {
    const std::string nazione = maiuscolo(senza_spazi(v.testo("nazione")));
    // An empty nation counts as Italy, so the Italian VAT and CAP rules apply to a record without
    // one.
    const bool italia = nazione.empty() || nazione == "IT";
    if (!nazione.empty() && (nazione.size() != 2 || !tutte(nazione, lettera)))
        return "Nazione: indica la sigla di due lettere (IT, FR, DE…).";
    // The VAT number counts once the record is set up for the electronic invoice: a client
    // never invoiced keeps the number it was saved with, whatever its form.
    const bool per_fattura =
        std::any_of(CAMPI_FATTURA.begin(), CAMPI_FATTURA.end(),
                    [&](const char* colonna) { return !senza_spazi(v.testo(colonna)).empty(); });
    // The Italian VAT check runs only for an Italian record with at least one invoice-only field
    // filled; a record with only piva set is not checked.
    if (const std::string piva = v.testo("piva");
        per_fattura && italia && !senza_spazi(piva).empty())
        if (auto errore = errore_partita_iva(piva)) return "P.IVA: " + *errore;
    // The codice fiscale is checked whenever it is filled, whatever the nation.
    if (const std::string cf = v.testo("codice_fiscale"); !senza_spazi(cf).empty())
        if (auto errore = errore_codice_fiscale(cf)) return "Codice fiscale: " + *errore;
    if (const std::string cap = senza_spazi(v.testo("cap"));
        italia && !cap.empty() && (cap.size() != 5 || !tutte(cap, cifra)))
        return "CAP: deve avere 5 cifre.";
    if (const std::string provincia = senza_spazi(v.testo("provincia"));
        !provincia.empty() && (provincia.size() != 2 || !tutte(provincia, lettera)))
        return "Provincia: indica la sigla di due lettere (es. MI).";
    // Letters of either case pass here; normalizza_dati_fiscali upper-cases them.
    if (const std::string codice = senza_spazi(v.testo("codice_destinatario"));
        !codice.empty() &&
        ((codice.size() != 7 && codice.size() != 6) || !tutte(codice, alfanumerico)))
        return "Codice destinatario: sono 7 lettere o cifre (6 per la pubblica "
               "amministrazione); \"0000000\" se il cliente riceve alla PEC.";
    if (const std::string pec = senza_spazi(v.testo("pec")); !pec.empty() && !casella(pec))
        return "PEC: l'indirizzo non è valido.";
    // Both or neither: a name with an empty surname is refused, and so is the reverse.
    const bool nome = !senza_spazi(v.testo("nome")).empty();
    if (nome != !senza_spazi(v.testo("cognome")).empty())
        return "Nome e cognome: per un privato indica entrambi; per un'azienda nessuno dei due.";
    // scissione gives nullopt only for a word other than yes or no, so an empty field passes.
    if (!scissione(v.testo("scissione_pagamenti")))
        return "Scissione dei pagamenti: scegli «Sì» o «No».";
    // An absent column is not checked; a present one must be null or an integer of at least 1.
    if (const Value* invio = v.find("prossimo_invio"))
        if (!invio->e_nullo() && !(invio->e_intero() && invio->intero() >= 1))
            return "Prossimo progressivo d'invio: deve essere un numero intero da 1 in su.";
    return std::nullopt;
}

// A surname alone marks a private person, so only a client with neither VAT number nor surname is
// refused. Whitespace-only values count as empty.
std::optional<std::string> errore_partita_iva_mancante(const Row& cliente) {
    if (!senza_spazi(cliente.testo("piva")).empty() ||
        !senza_spazi(cliente.testo("cognome")).empty())
        return std::nullopt;
    return "P.IVA: indica la partita IVA del cliente; per un privato lasciala vuota e indica nome "
           "e cognome.";
}

std::optional<std::string> errore_partita_iva_propria(const Row& cliente,
                                                      std::string_view piva_azienda) {
    const std::string nazione = maiuscolo(senza_spazi(cliente.testo("nazione")));
    const std::string piva = normalizza_partita_iva(cliente.testo("piva"));
    // Only an Italian or nationless client is compared. Both numbers are normalised first, so
    // spacing cannot hide a match.
    if ((!nazione.empty() && nazione != "IT") || piva.empty() ||
        piva != normalizza_partita_iva(piva_azienda))
        return std::nullopt;
    return "P.IVA: è la partita IVA della tua azienda (Impostazioni & Backup). Il Sistema di "
           "Interscambio scarta una fattura intestata a sé stessi: indica la partita IVA del "
           "cliente.";
}

// Non-text values and unrecognised split-payment words are kept as they are. pec only loses
// whitespace and keeps its case, while the other columns are also upper-cased.
Row normalizza_dati_fiscali(Row v) {
    if (const Value* valore = v.find("scissione_pagamenti"); valore && valore->e_testo())
        if (const auto scelta = scissione(valore->testo())) v.set("scissione_pagamenti", *scelta);
    for (const char* colonna :
         {"codice_fiscale", "cap", "provincia", "nazione", "codice_destinatario", "pec"})
        if (const Value* valore = v.find(colonna); valore && valore->e_testo())
            v.set(colonna, colonna == std::string_view("pec")
                               ? senza_spazi(valore->testo())
                               : maiuscolo(senza_spazi(valore->testo())));
    return v;
}

} // namespace corvello
