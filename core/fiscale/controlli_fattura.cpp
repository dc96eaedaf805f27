/*
 * Checks an invoice against the electronic invoice format and returns either a normalised copy or
 * the list of refusals. controlla_fattura copies its input and runs the checks in order: header,
 * controlla_cedente, controlla_cessionario, the credit-note link, then controlla_righe. Each check
 * reports into one Controlli, which keeps every distinct message and records whether the company's
 * or the client's data must change. The checks also rewrite the copy: texts become what the format
 * accepts, codes become upper case without spaces, and clients abroad get the format's
 * placeholders. The copy is returned only when no message was collected.
 */
#include "fiscale/controlli_fattura.h"

#include "fiscale/identificativi.h"
#include "fiscale/regole_documento.h"
#include "fiscale/testo_latin1.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace corvello {

namespace {

// Whose field it is, and where the user fills it.
enum class Luogo { documento, azienda, cliente };

// di and dove are spliced into messages as they stand, so di has no leading space, while a
// non-empty dove carries its own.
struct Soggetto {
    std::string_view di;   // "dell'azienda", "del cliente", "della riga 2"
    std::string_view dove; // " (Impostazioni & Backup)", or empty
    Luogo luogo = Luogo::documento;
};

// obbligatorio set to false only lets an empty value pass; the character and length checks still
// apply to any text given.
struct Campo {
    std::string_view etichetta;    // «CAP»
    std::string_view con_articolo; // "il CAP"
    std::size_t massimo;           // characters
    bool obbligatorio = true;
    bool solo_ascii = false; // the format allows Basic Latin only
};

constexpr Campo DENOMINAZIONE{"Denominazione", "la denominazione", 80};
constexpr Campo NOME{"Nome", "il nome", 60};
constexpr Campo COGNOME{"Cognome", "il cognome", 60};
constexpr Campo INDIRIZZO{"Indirizzo", "l'indirizzo", 60};
constexpr Campo CIVICO{"Numero civico", "il numero civico", 8, false, true};
constexpr Campo COMUNE{"Comune", "il comune", 60};
constexpr Campo BANCA{"Banca", "la banca", 80, false};
constexpr Campo DESCRIZIONE{"Descrizione", "la descrizione", 1000};
constexpr Campo FATTURA_COLLEGATA{"Fattura di riferimento",
                                  "il numero della fattura di riferimento", 20, true, true};

// The company's regime must equal one of these exactly; it is compared with no case or space
// normalisation.
constexpr std::string_view REGIMI_FISCALI[] = {
    "RF01", "RF02", "RF04", "RF05", "RF06", "RF07", "RF08", "RF09", "RF10",
    "RF11", "RF12", "RF13", "RF14", "RF15", "RF16", "RF17", "RF18", "RF19",
};

// The largest amount the format writes: eleven digits before the decimal point.
constexpr std::int64_t IMPORTO_MASSIMO = 99'999'999'999'99;

// Empty is false here, whereas lettere_maiuscole and alfanumerico return true for an empty string,
// as std::all_of does.
bool cifre(std::string_view t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool lettere_maiuscole(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool alfanumerico(std::string_view t) {
    return std::all_of(t.begin(), t.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Drops every whitespace character, not only spaces, and upper-cases the rest with std::toupper: "
// mi " becomes "MI".
std::string maiuscolo_senza_spazi(std::string_view t) {
    std::string r;
    for (const char c : t)
        if (!std::isspace(static_cast<unsigned char>(c)))
            r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// ok() rejects impossible days such as 30 February; the year must also lie between 1970 and 9999.
bool data_valida(const std::chrono::year_month_day& d) {
    return d.ok() && d.year() >= std::chrono::year(1970) && d.year() <= std::chrono::year(9999);
}

// A mail address as the format's pattern needs it: one "@", a dot in the domain, nothing
// outside printable ASCII.
bool indirizzo_email(std::string_view t) {
    const auto chiocciola = t.find('@');
    if (chiocciola == 0 || chiocciola == std::string_view::npos ||
        t.find('@', chiocciola + 1) != std::string_view::npos)
        return false;
    const std::string_view dominio = t.substr(chiocciola + 1);
    const auto punto = dominio.find('.');
    return punto != std::string_view::npos && punto > 0 && punto + 1 < dominio.size() &&
           std::all_of(t.begin(), t.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// Every refusal, each said once, so that the user sees at once all there is to fix.
class Controlli {
public:
    bool ok() const { return errori_.empty(); }
    // One refusal a line; past the first MOSTRATI, how many more there are.
    std::string errore() && {
        // With 14 refusals, the text lists the first 12 on separate lines, then "… e altri 2
        // problemi.".
        std::string testo;
        for (std::size_t i = 0; i < errori_.size() && i < MOSTRATI; ++i)
            testo += (i ? "\n" : "") + errori_[i];
        if (errori_.size() > MOSTRATI)
            testo += "\n… e altri " + std::to_string(errori_.size() - MOSTRATI) + " problemi.";
        return testo;
    }

    DoveCorreggere dove() const { return dove_; }

    // The dove_ flags are set even when the message is a duplicate, which is stored only once. The
    // default Luogo::documento sets neither flag.
    void rifiuta(std::string messaggio, Luogo luogo = Luogo::documento) {
        dove_.azienda |= luogo == Luogo::azienda;
        dove_.cliente |= luogo == Luogo::cliente;
        if (std::find(errori_.begin(), errori_.end(), messaggio) == errori_.end())
            errori_.push_back(std::move(messaggio));
    }

    // A free-text field: converted in place to what the format allows.
    void testo(std::string& valore, const Campo& campo, const Soggetto& s) {
        TestoLatin1 t = in_latin1(valore);
        std::string rifiutato = std::move(t.rifiutato);
        // For Basic-Latin-only fields, the first byte at or above 0x80 fails the field; rifiutato
        // then quotes that character instead of what in_latin1 reported.
        if (t.ok && campo.solo_ascii) {
            const auto alto = std::find_if(t.testo.begin(), t.testo.end(), [](char c) {
                return static_cast<unsigned char>(c) >= 0x80;
            });
            if (alto != t.testo.end()) {
                t.ok = false;
                rifiutato.assign(alto, alto + 2); // a Latin-1 character is two bytes in UTF-8
            }
        }
        const std::string nome =
            "Il campo «" + std::string(campo.etichetta) + "» " + std::string(s.di);
        // Each check returns after its first refusal, so a field gets at most one message, and
        // valore is rewritten only when every check passes.
        if (!t.ok)
            return rifiuta(nome +
                               " contiene un carattere non ammesso nella fattura elettronica: «" +
                               rifiutato + "»" + std::string(s.dove) + ".",
                           s.luogo);
        if (t.testo.empty() && campo.obbligatorio)
            return rifiuta("Manca " + std::string(campo.con_articolo) + " " + std::string(s.di) +
                               std::string(s.dove) + ".",
                           s.luogo);
        const std::size_t n = lunghezza_caratteri(t.testo);
        if (n > campo.massimo)
            return rifiuta(nome + " ha " + std::to_string(n) +
                               " caratteri: la fattura elettronica ne ammette " +
                               std::to_string(campo.massimo) + std::string(s.dove) + ".",
                           s.luogo);
        valore = std::move(t.testo);
    }

    // Unlike testo, the CAP, nation and province are rewritten in place even when refused, so the
    // messages quote the cleaned value.
    void indirizzo(Sede& a, const Soggetto& s) {
        testo(a.via, INDIRIZZO, s);
        testo(a.civico, CIVICO, s);
        a.cap = maiuscolo_senza_spazi(a.cap);
        // After normalisation "2010 0" becomes "20100" and passes; "2010A" has five characters but
        // fails cifre.
        if (a.cap.empty())
            rifiuta("Manca il CAP " + std::string(s.di) + std::string(s.dove) + ".", s.luogo);
        else if (a.cap.size() != 5 || !cifre(a.cap))
            rifiuta("Il CAP " + std::string(s.di) + " deve avere 5 cifre («" + a.cap + "»)" +
                        std::string(s.dove) + ".",
                    s.luogo);
        testo(a.comune, COMUNE, s);
        a.nazione = maiuscolo_senza_spazi(a.nazione);
        // An empty nation gets the same message as a malformed one, so the nation is always
        // required.
        if (a.nazione.size() != 2 || !lettere_maiuscole(a.nazione))
            rifiuta("La nazione " + std::string(s.di) +
                        " deve essere il codice di due lettere («IT»)" + std::string(s.dove) + ".",
                    s.luogo);
        a.provincia = maiuscolo_senza_spazi(a.provincia);
        // The province is required only for Italy; for clients abroad da_estero has already
        // cleared it before this runs.
        if (a.provincia.empty() && a.nazione == "IT")
            rifiuta("Manca la provincia " + std::string(s.di) + std::string(s.dove) + ".", s.luogo);
        else if (!a.provincia.empty() &&
                 (a.provincia.size() != 2 || !lettere_maiuscole(a.provincia)))
            rifiuta("La provincia " + std::string(s.di) +
                        " deve essere la sigla di due lettere («" + a.provincia + "»)" +
                        std::string(s.dove) + ".",
                    s.luogo);
    }

    void partita_iva(std::string& valore, bool italiana, const Soggetto& s) {
        // italiana picks the rule. A foreign number needs only up to 28 letters or digits and is
        // stored normalised even when refused. An Italian one must pass errore_partita_iva and is
        // normalised only if accepted.
        if (!italiana) {
            // A foreign VAT number is written as given, without the country's letters.
            valore = maiuscolo_senza_spazi(valore);
            if (valore.size() > 28 || !alfanumerico(valore))
                rifiuta("La partita IVA " + std::string(s.di) + " non è valida: «" + valore + "»" +
                            std::string(s.dove) + ".",
                        s.luogo);
            return;
        }
        if (const auto e = errore_partita_iva(valore))
            return rifiuta("La partita IVA " + std::string(s.di) + std::string(s.dove) +
                               " non è valida: «" + valore + "». " + *e,
                           s.luogo);
        valore = normalizza_partita_iva(valore);
    }

    void codice_fiscale(std::string& valore, const Soggetto& s) {
        // An empty code is never refused here; whether one is needed is decided by the caller, as
        // controlla_cessionario does.
        if (valore.empty()) return;
        if (const auto e = errore_codice_fiscale(valore))
            return rifiuta("Il codice fiscale " + std::string(s.di) + std::string(s.dove) +
                               " non è valido: «" + valore + "». " + *e,
                           s.luogo);
        valore = normalizza_codice_fiscale(valore);
    }

    void data(const std::chrono::year_month_day& d, std::string_view quale) {
        if (!data_valida(d)) rifiuta("La data " + std::string(quale) + " non è valida.");
    }

private:
    // The most messages errore() writes out; any beyond this are only counted.
    static constexpr std::size_t MOSTRATI = 12;
    std::vector<std::string> errori_;
    DoveCorreggere dove_;
};

// The company's messages point the user to the settings screen; the client's name no place.
constexpr Soggetto AZIENDA{"dell'azienda", " (Impostazioni & Backup)", Luogo::azienda};
constexpr Soggetto CLIENTE{"del cliente", "", Luogo::cliente};

// modalita is the payment method code. A malformed IBAN is refused only for MP05; with any other
// method it is kept as normalised.
void controlla_cedente(Controlli& c, Cedente& a, const std::string& modalita) {
    c.testo(a.denominazione, DENOMINAZIONE, AZIENDA);
    if (a.partita_iva.empty())
        c.rifiuta("Manca la partita IVA dell'azienda (Impostazioni & Backup).", Luogo::azienda);
    else
        c.partita_iva(a.partita_iva, true, AZIENDA);
    c.codice_fiscale(a.codice_fiscale, AZIENDA);
    if (std::find(std::begin(REGIMI_FISCALI), std::end(REGIMI_FISCALI), a.regime_fiscale) ==
        std::end(REGIMI_FISCALI))
        c.rifiuta("Il regime fiscale dell'azienda («" + a.regime_fiscale +
                      "») non è tra quelli della fattura elettronica (Impostazioni & Backup).",
                  Luogo::azienda);
    c.indirizzo(a.sede, AZIENDA);
    c.testo(a.banca, BANCA, AZIENDA);
    // The contacts are a courtesy: one the format cannot take is left out, not refused.
    a.telefono.erase(
        std::remove_if(a.telefono.begin(), a.telefono.end(),
                       [](char c) { return c == ' ' || c == '.' || c == '-' || c == '/'; }),
        a.telefono.end());
    // After separators are dropped, the phone must have 5 to 12 printable ASCII characters: "02
    // 1234.567" becomes "021234567" and stays, while anything else is cleared without a message.
    if (a.telefono.size() < 5 || a.telefono.size() > 12 ||
        !std::all_of(a.telefono.begin(), a.telefono.end(),
                     [](char c) { return c > ' ' && c < 0x7F; }))
        a.telefono.clear();
    // An email that fails indirizzo_email or lies outside 7 to 256 characters is cleared, not
    // refused.
    if (!indirizzo_email(a.email) || a.email.size() < 7 || a.email.size() > 256) a.email.clear();
    a.iban = maiuscolo_senza_spazi(a.iban);
    // Valid means 15 to 34 letters or digits, starting with two capital letters and then two
    // digits.
    const bool iban_valido = a.iban.size() >= 15 && a.iban.size() <= 34 &&
                             lettere_maiuscole(a.iban.substr(0, 2)) && cifre(a.iban.substr(2, 2)) &&
                             alfanumerico(a.iban);
    if (modalita == "MP05" && !a.iban.empty() && !iban_valido)
        c.rifiuta("L'IBAN dell'azienda non è valido: «" + a.iban + "» (Impostazioni & Backup).",
                  Luogo::azienda);
}

// A client abroad as the format writes it: the postcode "00000" with the foreign one before the
// town, no province, the VAT number without its country's letters, the code for a recipient the
// exchange system does not deliver to.
void da_estero(Cessionario& a) {
    Sede& s = a.sede;
    s.cap = maiuscolo_senza_spazi(s.cap);
    if (s.cap != CAP_ESTERO) {
        // The foreign postcode is added before the town only if the town does not already start
        // with it, so a second check leaves "75001 Paris" as it is.
        if (!s.cap.empty() && !s.comune.starts_with(s.cap)) s.comune = s.cap + " " + s.comune;
        s.cap = CAP_ESTERO;
    }
    s.provincia.clear();
    a.partita_iva = maiuscolo_senza_spazi(a.partita_iva);
    // The country letters are stripped only when they match the nation: "FR123" with nation FR
    // becomes "123", while "DE123" with nation FR is kept.
    if (a.partita_iva.starts_with(s.nazione)) a.partita_iva.erase(0, s.nazione.size());
    a.codice_destinatario = CODICE_DESTINATARIO_ESTERO;
    a.pec.clear();
}

// The nation is normalised before anything reads it. An empty nation is not "IT", so it takes the
// abroad path here and is then refused by indirizzo.
void controlla_cessionario(Controlli& c, Cessionario& a) {
    // A private person is written by name and surname, both required once either is given.
    if (a.persona()) {
        c.testo(a.nome, NOME, CLIENTE);
        c.testo(a.cognome, COGNOME, CLIENTE);
    } else {
        c.testo(a.denominazione, DENOMINAZIONE, CLIENTE);
    }
    a.sede.nazione = maiuscolo_senza_spazi(a.sede.nazione);
    if (a.sede.nazione != "IT") da_estero(a);
    c.indirizzo(a.sede, CLIENTE);
    // Runs after da_estero, so a VAT number typed as just the country letters is empty by now and
    // is refused here.
    if (a.sede.nazione != "IT" && a.partita_iva.empty())
        c.rifiuta("Il cliente è all'estero («" + a.sede.nazione +
                      "»): indica la sua partita IVA, o l'identificativo fiscale del suo paese.",
                  Luogo::cliente);
    if (a.partita_iva.empty() && a.codice_fiscale.empty())
        c.rifiuta("Il cliente non ha né partita IVA né codice fiscale: la fattura elettronica ne "
                  "richiede almeno uno.",
                  Luogo::cliente);
    // Italian VAT rules apply only when the nation is IT; any other client's number gets the
    // looser foreign check.
    if (!a.partita_iva.empty()) c.partita_iva(a.partita_iva, a.sede.nazione == "IT", CLIENTE);
    c.codice_fiscale(a.codice_fiscale, CLIENTE);
    // A private person without a code: the invoice reaches the client's own area.
    a.codice_destinatario = maiuscolo_senza_spazi(a.codice_destinatario);
    // For a client abroad, da_estero has already set CODICE_DESTINATARIO_ESTERO, so only an
    // Italian client reaches this with an empty code.
    if (a.codice_destinatario.empty()) a.codice_destinatario = CODICE_DESTINATARIO_NESSUNO;
    // Six characters mark a public administration (see pubblica_amministrazione); any other length
    // besides seven is refused.
    if ((a.codice_destinatario.size() != 7 && a.codice_destinatario.size() != 6) ||
        !alfanumerico(a.codice_destinatario))
        c.rifiuta("Il codice destinatario del cliente («" + a.codice_destinatario +
                      "») deve avere 7 lettere o cifre (6 per una pubblica amministrazione).",
                  Luogo::cliente);
    a.pec.erase(
        std::remove_if(a.pec.begin(), a.pec.end(),
                       [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); }),
        a.pec.end());
    // Whitespace has already been removed, so only a wrongly shaped address is refused; for a
    // client abroad the PEC is already empty.
    if (!a.pec.empty() && !indirizzo_email(a.pec))
        c.rifiuta("L'indirizzo PEC del cliente non è valido: «" + a.pec + "».", Luogo::cliente);
}

void controlla_righe(Controlli& c, std::vector<RigaFattura>& righe) {
    if (righe.empty()) c.rifiuta("La fattura non ha righe.");
    if (righe.size() > 9999) c.rifiuta("La fattura elettronica ammette al più 9999 righe.");
    std::int64_t somma = 0;
    for (std::size_t i = 0; i < righe.size(); ++i) {
        RigaFattura& r = righe[i];
        const std::string di = "della riga " + std::to_string(i + 1);
        c.testo(r.descrizione, DESCRIZIONE, {di, ""});
        // Quantity and rate are range-checked, but the line's amount below is still computed, so
        // one line can produce several messages.
        if (r.quantita_centesimi < 0 || r.quantita_centesimi >= 100'000'000'000'000)
            c.rifiuta("La quantità " + di + " non è valida.");
        if (r.aliquota_centesimi < 0 || r.aliquota_centesimi > 10000)
            c.rifiuta("L'aliquota IVA " + di + " non è valida.");
        // Quantity and price are both in hundredths, so their product is in ten-thousandths, and
        // dividing by 100 gives hundredths of the amount. For example, 2.50 (250) at 10.00 (1000)
        // gives 250000, which becomes 2500, that is 25.00. Overflow of the multiplication is
        // caught before the division.
        std::int64_t prodotto = 0;
        if (__builtin_mul_overflow(r.quantita_centesimi, r.prezzo_centesimi, &prodotto) ||
            prodotto / 100 > IMPORTO_MASSIMO || prodotto / 100 < -IMPORTO_MASSIMO)
            c.rifiuta("L'importo " + di + " è troppo grande per la fattura elettronica.");
        else
            somma += std::abs(prodotto / 100);
        if (somma > IMPORTO_MASSIMO)
            c.rifiuta("Il totale della fattura è troppo grande per la fattura elettronica.");
        // Nature belongs only on lines at 0 %; at any other rate it is dropped without a message.
        if (r.aliquota_centesimi != 0) {
            r.natura.clear();
            continue;
        }
        r.natura = maiuscolo_senza_spazi(r.natura);
        const auto nature = nature_iva();
        if (r.natura.empty())
            c.rifiuta(
                "La riga " + std::to_string(i + 1) +
                " ha IVA allo 0%: indica la natura (il motivo per cui l'IVA non si applica).");
        else if (std::none_of(nature.begin(), nature.end(),
                              [&](const Natura& n) { return n.codice == r.natura; }))
            c.rifiuta("La natura «" + r.natura + "» " + di +
                      " non è tra quelle della fattura elettronica.");
    }
}

} // namespace

// Relies on the code having passed controlla_cessionario, which admits only 6 or 7 characters.
bool pubblica_amministrazione(const Cessionario& cessionario) {
    return cessionario.codice_destinatario.size() == 6;
}

// Normalises whichever identifier it uses, so on a checked Cedente it matches what the file
// contains.
std::string codice_trasmittente(const Cedente& cedente) {
    return cedente.codice_fiscale.empty() ? normalizza_partita_iva(cedente.partita_iva)
                                          : normalizza_codice_fiscale(cedente.codice_fiscale);
}

// Works on a copy, so originale is never changed. Every check runs even after a refusal, so all
// problems are reported together.
FatturaControllata controlla_fattura(const Fattura& originale) {
    Fattura f = originale;
    Controlli c;
    if (f.tipo != TIPO_FATTURA && f.tipo != TIPO_NOTA_DI_CREDITO)
        c.rifiuta("Il tipo di documento «" + f.tipo + "» non è previsto.");
    if (f.numero < 1 || f.anno < 1970 || f.anno > 9999)
        c.rifiuta("Il numero della fattura non è valido.");
    c.data(f.data, "della fattura");
    const auto modalita = modalita_pagamento();
    if (std::none_of(modalita.begin(), modalita.end(),
                     [&](const ModalitaPagamento& m) { return m.codice == f.modalita_pagamento; }))
        c.rifiuta("La modalità di pagamento «" + f.modalita_pagamento + "» non è prevista.");
    if (f.scadenza) c.data(*f.scadenza, "di scadenza del pagamento");
    // The sending progressive must be 1 to 5 letters or digits; it is checked as given, with no
    // trimming.
    if (f.progressivo_invio.empty() || f.progressivo_invio.size() > 5 ||
        !alfanumerico(f.progressivo_invio))
        c.rifiuta("Il progressivo d'invio («" + f.progressivo_invio +
                  "») deve avere da 1 a 5 lettere o cifre.");
    controlla_cedente(c, f.cedente, f.modalita_pagamento);
    controlla_cessionario(c, f.cessionario);
    // The exchange system refuses an invoice to oneself (code 00471).
    if (c.ok() && f.cessionario.sede.nazione == "IT" &&
        f.cessionario.partita_iva == f.cedente.partita_iva)
        c.rifiuta("Il cliente ha la partita IVA dell'azienda («" + f.cedente.partita_iva +
                      "»): il Sistema di Interscambio scarta una fattura intestata a sé stessi. "
                      "Correggi la partita IVA nella scheda del cliente.",
                  Luogo::cliente);
    // The reference becomes required and ASCII-only through FATTURA_COLLEGATA. An absent reference
    // is checked as empty, so it is refused, and it is stored back as a string.
    if (f.tipo == TIPO_NOTA_DI_CREDITO) {
        std::string collegata = f.fattura_collegata.value_or("");
        c.testo(collegata, FATTURA_COLLEGATA, {"della nota di credito", ""});
        f.fattura_collegata = collegata;
        if (f.data_fattura_collegata) {
            c.data(*f.data_fattura_collegata, "della fattura di riferimento");
            // Date order is compared only when no refusal exists so far, which also means both
            // dates proved valid.
            if (c.ok() && f.data < *f.data_fattura_collegata)
                c.rifiuta(nota_prima_della_fattura(f.data, *f.data_fattura_collegata));
        }
    }
    controlla_righe(c, f.righe);
    // A credit note's amounts are written positive: its type makes them a decrease.
    if (c.ok() && f.tipo == TIPO_NOTA_DI_CREDITO)
        if (auto motivo = nota_con_importi_negativi(f.righe)) c.rifiuta(*motivo);
    // dove is copied out before the Controlli is used as an rvalue for errore().
    if (!c.ok()) {
        const DoveCorreggere dove = c.dove();
        return {std::nullopt, std::move(c).errore(), dove};
    }
    // On success errore is empty and both DoveCorreggere flags are false.
    return {std::move(f), {}, {}};
}

} // namespace corvello
