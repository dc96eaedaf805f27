/*
 * Stores invoices and credit notes in the fatture table, with their lines in righe_fatture and a
 * per-year counter in contatori_fatture. Editor data (DatiFattura) is checked by rifiuto_dei_dati,
 * then saved by add_fattura as a draft with no number, its totals and its parties written as text.
 * numera_fattura gives the draft the next number of its year, checks that its date sits between
 * the neighbouring numbers' dates, and sets "Da inviare"; update_stato_fattura then moves it
 * between the issued states. Drafts can be changed and deleted; an issued document can be changed
 * only when "Scartata". Each writing function works inside one Transazione and returns its refusal
 * before conferma; the merge helpers at the end compare and combine an editor's fields with
 * another workstation's saved row.
 */
#include "dati/fatture.h"

#include "calcolo/utils.h"
#include "dati/controllo_valori.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/dati_fiscali.h"
#include "dati/invii_fatture.h"
#include "dati/numeri_preventivi.h"
#include "fiscale/parti.h"
#include "fiscale/regole_documento.h"
#include "testo/formato.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace corvello {

namespace {

using namespace std::chrono;

// The last two decimal digits of n, zero-padded: 7 gives "07" and 12 gives "12"; month and day are
// always below 100, so nothing is lost.
std::string due_cifre(unsigned n) {
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// "2026-12-16", as the documents are stored.
std::string giorno_iso(const year_month_day& g) {
    // Eight characters hold any chrono year (-32767 to 32767) with its sign; to_chars writes no
    // terminator, so the text is cut at the returned end pointer.
    std::array<char, 8> anno{};
    const auto fine = std::to_chars(anno.data(), anno.data() + anno.size(), int(g.year())).ptr;
    return std::string(anno.data(), fine) + "-" + due_cifre(unsigned(g.month())) + "-" +
           due_cifre(unsigned(g.day()));
}

// Accepts only a ten-character text: the year is read from characters 0-3, the month from 5-6 and
// the day from 8-9. Each from_chars must use up its whole slice, so "2026-1a-16" gives nothing.
std::optional<year_month_day> leggi_giorno_iso(const Value& v) {
    if (!v.e_testo() || v.testo().size() != 10) return std::nullopt;
    const std::string& t = v.testo();
    int a = 0;
    unsigned m = 0, g = 0;
    if (std::from_chars(t.data(), t.data() + 4, a).ptr != t.data() + 4 ||
        std::from_chars(t.data() + 5, t.data() + 7, m).ptr != t.data() + 7 ||
        std::from_chars(t.data() + 8, t.data() + 10, g).ptr != t.data() + 10)
        return std::nullopt;
    const year_month_day giorno{year(a), month(m), day(g)};
    // ok() refuses a day that does not exist, such as 2026-02-30, instead of rolling it into
    // March.
    if (!giorno.ok()) return std::nullopt;
    return giorno;
}

// An absent date or id becomes a null Value, so the column is stored NULL rather than as an empty
// text or a 0.
Value giorno_o_nullo(const std::optional<year_month_day>& g) {
    return g ? Value(giorno_iso(*g)) : Value();
}

Value id_o_nullo(const std::optional<std::int64_t>& id) {
    return id ? Value(*id) : Value();
}

// Only an integer value gives an id; text or null gives nothing.
std::optional<std::int64_t> id_di(const Value& v) {
    if (v.e_intero()) return v.intero();
    return std::nullopt;
}

// What makes a document unfit to be saved, in Italian; nothing when it is fit.
std::optional<std::string> rifiuto_dei_dati(const DatiFattura& d) {
    // The checks run in this order and the first failing one is the only message returned, so the
    // user sees one problem at a time.
    if (!d.data.ok()) return "La data del documento non è valida.";
    if (!d.id_cliente) return "Scegli il cliente del documento.";
    if (d.righe.empty()) return "Il documento non ha righe: aggiungine almeno una.";
    for (std::size_t i = 0; i < d.righe.size(); ++i) {
        const RigaFattura& r = d.righe[i];
        // Lines are named from 1 for the user: the first line's messages start "Riga 1: ".
        const std::string riga = "Riga " + std::to_string(i + 1) + ": ";
        // A description made only of spaces, tabs or line breaks counts as missing.
        if (r.descrizione.find_first_not_of(" \t\r\n") == std::string::npos)
            return riga + "manca la descrizione.";
        // The rate is in hundredths of a percent (2200 is 22%); a negative rate, or 10000 (100%)
        // and above, is refused.
        if (r.aliquota_centesimi < 0 || r.aliquota_centesimi >= 10000)
            return riga + "l'aliquota IVA non è valida.";
        // A 0% rate and a nature go together: a zero rate needs one, and any other rate must have
        // none.
        if (r.aliquota_centesimi == 0 && r.natura.empty())
            return riga + "con IVA allo 0% va indicata la natura (ad esempio N3.1).";
        if (r.aliquota_centesimi != 0 && !r.natura.empty())
            return riga + "la natura si indica solo con IVA allo 0%.";
    }
    if (d.scadenza && !d.scadenza->ok()) return "La scadenza del pagamento non è valida.";
    if (d.tipo != TIPO_FATTURA && d.tipo != TIPO_NOTA_DI_CREDITO)
        return "Tipo di documento sconosciuto.";
    if (d.tipo == TIPO_NOTA_DI_CREDITO && !d.id_fattura_origine)
        return "Una nota di credito deve riferirsi a una fattura.";
    // For a credit note, whatever nota_con_importi_negativi returns about its lines is the final
    // answer.
    if (d.tipo == TIPO_NOTA_DI_CREDITO) return nota_con_importi_negativi(d.righe);
    return std::nullopt;
}

// A new credit note dated before the invoice it corrects: the refusal, naming both dates.
// Nothing for an invoice, or when the invoice cannot be read (the write says so). Once saved,
// the two keep their order: the year's numbers follow the dates (data_fuori_posto).
std::optional<std::string> nota_prima_della_sua_fattura(const DatiFattura& d) {
    // Only a credit note that names its invoice is checked.
    if (d.tipo != TIPO_NOTA_DI_CREDITO || !d.id_fattura_origine) return std::nullopt;
    const auto letta = _execute_query("SELECT data FROM fatture WHERE id = ?",
                                      {Value(*d.id_fattura_origine)}, Fetch::uno);
    // A failed or empty read lets the note pass here; add_fattura reads the invoice again and
    // refuses it there.
    if (!letta.ok || letta.righe.empty()) return std::nullopt;
    const auto sua = leggi_giorno_iso(letta.righe.front()["data"]);
    // Only a strictly earlier date is refused: a note dated 2026-03-01 against an invoice of
    // 2026-03-05 is refused, while one of the same day passes.
    if (!sua || sys_days(d.data) >= sys_days(*sua)) return std::nullopt;
    return nota_prima_della_fattura(d.data, *sua);
}

// The document numbered just before (`verso` "<") or after (">") `numero` in `anno`.
std::optional<Row> vicino(std::int64_t anno, std::int64_t numero, std::string_view verso) {
    // The operator also fixes the order: "<" with DESC and LIMIT 1 gives the highest number below
    // `numero`, ">" with ASC the lowest above it. A draft's NULL number matches neither
    // comparison, so drafts are never neighbours.
    const std::string ordine = verso == "<" ? "DESC" : "ASC";
    const auto letto =
        _execute_query("SELECT id, numero, anno, data FROM fatture WHERE anno = ? AND "
                       "numero " +
                           std::string(verso) + " ? ORDER BY numero " + ordine + " LIMIT 1",
                       {Value(anno), Value(numero)}, Fetch::uno);
    // A failed read counts as no neighbour.
    if (!letto.ok || letto.righe.empty()) return std::nullopt;
    return letto.righe.front();
}

// The refusal of a date outside its neighbours' (nothing when it fits).
std::optional<std::string> data_fuori_posto(const year_month_day& data, std::int64_t anno,
                                            std::int64_t numero) {
    // One checked reader serves both neighbours; an unreadable number is returned as the error, so
    // no message is ever built around a wrong number.
    LetturaControllata valori("fatture");
    if (const auto prima = vicino(anno, numero, "<")) {
        const auto sua = leggi_giorno_iso((*prima)["data"]);
        const std::int64_t suo_numero = valori.intero(*prima, "numero");
        if (!valori.ok()) return valori.errore();
        // A neighbour whose date cannot be read is skipped. Example: numbering 5/2026 with date
        // 2026-03-10 while 4/2026 is dated 2026-03-12 gives this refusal.
        if (sua && data < *sua)
            return "La data non può essere precedente a quella del documento N. " +
                   numero_fattura(suo_numero, anno) + " (" + formatta_giorno(*sua) +
                   "): i numeri seguono le date.";
    }
    // A new number is one above every stored number, so it has no later neighbour; this branch
    // matters when a rejected document keeps its number in update_fattura.
    if (const auto dopo = vicino(anno, numero, ">")) {
        const auto sua = leggi_giorno_iso((*dopo)["data"]);
        const std::int64_t suo_numero = valori.intero(*dopo, "numero");
        if (!valori.ok()) return valori.errore();
        if (sua && data > *sua)
            return "La data non può essere successiva a quella del documento N. " +
                   numero_fattura(suo_numero, anno) + " (" + formatta_giorno(*sua) +
                   "): i numeri seguono le date.";
    }
    return std::nullopt;
}

} // namespace

// The company's and the client's fiscal data must both be readable; the company row itself may be
// missing, and then an empty Row is passed to cedente_da.
std::optional<std::pair<Cedente, Cessionario>> parti_attuali(std::int64_t id_cliente) {
    const auto azienda = get_azienda();
    const auto fiscali_azienda = get_dati_fiscali_azienda();
    const auto cliente =
        _execute_query("SELECT * FROM clienti WHERE id = ?", {Value(id_cliente)}, Fetch::uno);
    const auto fiscali_cliente = get_dati_fiscali_cliente(id_cliente);
    if (!fiscali_azienda || !cliente.ok || cliente.righe.empty() || !fiscali_cliente)
        return std::nullopt;
    return std::pair{cedente_da(azienda.value_or(Row()), *fiscali_azienda),
                     cessionario_da(cliente.righe.front(), *fiscali_cliente)};
}

namespace {

// The lines are rewritten whole: every stored line is deleted, then each is inserted with
// posizione counting from 1. This keeps the editor's order for the readers that sort by posizione.
// A failure midway returns false, and the caller then does not confirm its transaction.
bool scrivi_righe(std::int64_t id, const std::vector<RigaFattura>& righe) {
    if (!_execute_query("DELETE FROM righe_fatture WHERE id_fattura = ?", {Value(id)}).ok)
        return false;
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const RigaFattura& r = righe[i];
        if (!_execute_query("INSERT INTO righe_fatture (id_fattura, posizione, descrizione, "
                            "quantita, prezzo, aliquota, natura) VALUES (?, ?, ?, ?, ?, ?, ?)",
                            {Value(id), Value(static_cast<std::int64_t>(i + 1)),
                             Value(r.descrizione), Value(r.quantita_centesimi),
                             Value(r.prezzo_centesimi), Value(r.aliquota_centesimi),
                             r.natura.empty() ? Value() : Value(r.natura)})
                 .ok)
            return false;
    }
    return true;
}

// The columns an insert and an update both write.
std::vector<Value> valori_comuni(const DatiFattura& d,
                                 const std::pair<Cedente, Cessionario>& parti) {
    // The totals are computed from the same lines that scrivi_righe writes in the same call, so
    // the stored amounts agree with the stored lines.
    const Totali t = totali_fattura(d.righe);
    // The order must match both SQL column lists: data, id_cliente, nome_cliente,
    // modalita_pagamento, scadenza, imponibile, imposta, totale, parti.
    return {Value(giorno_iso(d.data)),
            id_o_nullo(d.id_cliente),
            Value(parti.second.denominazione),
            Value(d.modalita_pagamento),
            giorno_o_nullo(d.scadenza),
            Value(t.imponibile_centesimi),
            Value(t.imposta_centesimi),
            Value(t.totale_centesimi),
            Value(parti_in_testo(parti.first, parti.second))};
}

// A refusal: no id, only the message.
Inserimento rifiutato(std::string motivo) {
    return {std::nullopt, std::move(motivo)};
}

} // namespace

DatiFattura fattura_da_preventivo(const Row& preventivo, year_month_day oggi) {
    DatiFattura d;
    d.data = oggi;
    d.id_cliente = id_di(preventivo["id_cliente"]);
    d.id_preventivo = id_di(preventivo["id"]);
    // The quote's price is a floating amount; llround of price × 100 gives whole cents, so 99.99
    // becomes 9999 even though 99.99 × 100 is slightly below 9999 in binary.
    const double prezzo = preventivo.numero("prezzo_finale");
    // Quantity 100 is 1.00 and rate 2200 is 22%; the nature is left empty because the rate is not
    // 0.
    d.righe = {{preventivo.testo("descrizione_lavoro"),
                100,
                static_cast<std::int64_t>(std::llround(prezzo * 100)),
                2200,
                {}}};
    // The due date is computed through sys_days, so it rolls across months and years: 2026-12-16
    // gives 2027-01-15.
    d.scadenza = year_month_day(sys_days(oggi) + days(30));
    return d;
}

// Starts from a copy of the whole invoice (client, lines, payment method); the quote link and the
// due date are cleared and the origin is set to the invoice's id.
DatiFattura nota_di_credito_da(const FatturaSalvata& fattura, year_month_day oggi) {
    DatiFattura d = fattura.dati;
    d.tipo = std::string(TIPO_NOTA_DI_CREDITO);
    d.data = oggi;
    d.id_preventivo.reset();
    d.id_fattura_origine = fattura.id;
    d.scadenza.reset();
    return d;
}

Inserimento add_fattura(const DatiFattura& d) {
    // The data is checked before the transaction opens, so a refused draft never touches the
    // database.
    if (auto motivo = rifiuto_dei_dati(d)) return rifiutato(*motivo);
    // Every read and write below shares this transaction; each early return skips conferma.
    Transazione insieme;
    // rifiuto_dei_dati has already refused a missing client, so the dereference has a value.
    const auto parti = parti_attuali(*d.id_cliente);
    if (!parti) return rifiutato("Il cliente scelto non c'è più, o non si è potuto leggere.");
    std::optional<Row> preventivo;
    if (d.id_preventivo) {
        // The quote's data_creazione is stored beside its id. The quote look-ups in this file
        // match on both, so the invoice stays tied to that creation of the quote.
        const auto letto = _execute_query("SELECT id, data_creazione FROM preventivi WHERE id = ?",
                                          {Value(*d.id_preventivo)}, Fetch::uno);
        if (!letto.ok) return rifiutato(letto.errore);
        if (letto.righe.empty()) return rifiutato("Il preventivo non c'è più.");
        preventivo = letto.righe.front();
    }
    if (d.id_fattura_origine) {
        const auto origine = _execute_query("SELECT tipo, numero FROM fatture WHERE id = ?",
                                            {Value(*d.id_fattura_origine)}, Fetch::uno);
        if (!origine.ok) return rifiutato(origine.errore);
        // The origin must be an invoice (TIPO_FATTURA), not another credit note.
        if (origine.righe.empty() || origine.righe.front()["tipo"] != Value(TIPO_FATTURA))
            return rifiutato("La fattura a cui si riferisce la nota di credito non c'è più.");
        // A NULL number marks a draft: a note may correct only an issued invoice.
        if (origine.righe.front()["numero"].e_nullo())
            return rifiutato("La fattura è ancora una bozza: una nota di credito rettifica solo "
                             "una fattura emessa. La bozza si modifica o si elimina.");
        if (auto motivo = nota_prima_della_sua_fattura(d)) return rifiutato(*motivo);
    }
    // The year comes from the document's date. The values then follow the INSERT's column order:
    // tipo, anno, the common columns, then the quote, the origin and the state.
    std::vector<Value> valori = {Value(d.tipo), Value(std::int64_t(int(d.data.year())))};
    for (Value& v : valori_comuni(d, *parti))
        valori.push_back(std::move(v));
    valori.push_back(id_o_nullo(d.id_preventivo));
    valori.push_back(preventivo ? (*preventivo)["data_creazione"] : Value());
    valori.push_back(id_o_nullo(d.id_fattura_origine));
    // A new document is always a draft, and its number stays NULL until numera_fattura.
    valori.push_back(Value(BOZZA));
    const auto inserita = _execute_query(
        "INSERT INTO fatture (tipo, anno, data, id_cliente, nome_cliente, modalita_pagamento, "
        "scadenza, imponibile, imposta, totale, parti, id_preventivo, data_creazione_preventivo, "
        "id_fattura_origine, stato) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "RETURNING id",
        valori);
    if (!inserita.ok) return rifiutato(inserita.errore);
    // The statement ran, but no id came back, so the insert is refused with RIGA_SCARTATA.
    if (!inserita.ultimo_id) return rifiutato(RIGA_SCARTATA);
    if (!scrivi_righe(*inserita.ultimo_id, d.righe)) return rifiutato(ultimo_errore_database());
    if (!insieme.conferma()) return rifiutato(ultimo_errore_database());
    return {*inserita.ultimo_id, {}};
}

Esito numera_fattura(std::int64_t id) {
    Transazione insieme;
    const auto letta = _execute_query("SELECT anno, data, stato FROM fatture WHERE id = ?",
                                      {Value(id)}, Fetch::uno);
    if (!letta.ok) return {false, letta.errore};
    // A vanished row is reported with a third field set, as in update_fattura, delete_fattura and
    // update_stato_fattura.
    if (letta.righe.empty()) return {false, "Il documento non c'è più.", true};
    const Row& f = letta.righe.front();
    // Only a draft can be numbered, so numbering twice is refused.
    if (f["stato"] != Value(BOZZA)) return {false, "Il documento è già stato emesso."};
    LetturaControllata letti("fatture");
    // The year is the stored column, which add_fattura and update_fattura set from the date.
    const std::int64_t anno = letti.intero(f, "anno");
    if (!letti.ok()) return {false, *letti.errore()};
    const auto data = leggi_giorno_iso(f["data"]);
    if (!data) return {false, "La data del documento non è valida."};
    // The year's counter and its highest number read apart and checked: in the engine's order a
    // text would outrank every number, and a number would be given twice.
    const auto ultimo = _execute_query(
        "SELECT (SELECT ultimo FROM contatori_fatture WHERE anno = ?1) AS ultimo, (SELECT "
        "MAX(numero) FROM fatture WHERE anno = ?1) AS numero",
        {Value(anno)}, Fetch::uno);
    if (!ultimo.ok || ultimo.righe.empty()) return {false, ultimo.errore};
    Row letto = ultimo.righe.front();
    letto.set("anno", Value(anno));
    LetturaControllata contatore("contatori_fatture"), fatture("fatture");
    // The next number is one above the larger of the counter and the year's highest number: with
    // counter 7 and highest number 5 it is 8; with neither it is 1.
    const std::int64_t numero = std::max(contatore.intero_o_nullo(letto, "ultimo").value_or(0),
                                         fatture.intero_o_nullo(letto, "numero").value_or(0)) +
                                1;
    // The errors of both readers are checked only after both reads, and the first one found is
    // returned.
    for (const LetturaControllata* l : {&contatore, &fatture})
        if (!l->ok()) return {false, *l->errore()};
    // The candidate number's neighbours bound the date, so numbers keep following dates within the
    // year.
    if (auto motivo = data_fuori_posto(*data, anno, numero)) return {false, *motivo};
    // The number and the state are set together; the upsert then raises the counter, and its CASE
    // keeps the larger value, so the counter never goes down.
    if (!_execute_query("UPDATE fatture SET numero = ?, stato = ? WHERE id = ?",
                        {Value(numero), Value(DA_INVIARE), Value(id)})
             .ok ||
        !_execute_query("INSERT INTO contatori_fatture (anno, ultimo) VALUES (?, ?) ON CONFLICT "
                        "(anno) DO UPDATE SET ultimo = "
                        "CASE WHEN excluded.ultimo > contatori_fatture.ultimo THEN excluded.ultimo "
                        "ELSE contatori_fatture.ultimo END",
                        {Value(anno), Value(numero)})
             .ok)
        return {false, ultimo_errore_database()};
    if (!insieme.conferma()) return {false, ultimo_errore_database()};
    // On success the text is the formatted number, such as "3/2026".
    return {true, numero_fattura(numero, anno)};
}

Esito update_fattura(std::int64_t id, const DatiFattura& d) {
    if (auto motivo = rifiuto_dei_dati(d)) return {false, *motivo};
    Transazione insieme;
    const auto letta = _execute_query("SELECT id, anno, numero, stato FROM fatture WHERE id = ?",
                                      {Value(id)}, Fetch::uno);
    if (!letta.ok) return {false, letta.errore};
    if (letta.righe.empty()) return {false, "Il documento non c'è più.", true};
    const Row& f = letta.righe.front();
    // Drafts and rejected documents continue below; every other issued state is refused.
    const bool bozza = f["stato"] == Value(BOZZA);
    if (!bozza) {
        LetturaControllata letti("fatture");
        const std::int64_t anno = letti.intero(f, "anno");
        const std::int64_t numero = letti.intero(f, "numero");
        if (!letti.ok()) return {false, *letti.errore()};
        const std::string quale = "Il documento N. " + numero_fattura(numero, anno);
        // A sent document is refused with a pointer to the credit note.
        if (f["stato"] == Value(INVIATA))
            return {false, quale + " è già stato inviato: non si modifica. Se va corretto, emetti "
                                   "una nota di credito."};
        // Only "Scartata" gets past this: "Da inviare" is refused too.
        if (f["stato"] != Value(SCARTATA))
            return {false, quale + " è stato emesso: non si modifica. Se va corretto, emetti una "
                                   "nota di credito."};
        // A rejected document keeps its number, so its date must stay in that year: moving 4/2026
        // to a 2027 date is refused.
        if (int(d.data.year()) != anno)
            return {false, quale + " resta del " + std::to_string(anno) +
                               ": la data deve essere di quell'anno."};
        if (auto motivo = data_fuori_posto(d.data, anno, numero)) return {false, *motivo};
    } else if (auto motivo = nota_prima_della_sua_fattura(d)) {
        return {false, *motivo};
    }
    const auto parti = parti_attuali(*d.id_cliente);
    // The parties are read fresh at every save, so the stored parties text follows the client's
    // current data.
    if (!parti) return {false, "Il cliente scelto non c'è più, o non si è potuto leggere."};
    std::vector<Value> valori = valori_comuni(d, *parti);
    // A draft's year follows its date; an issued document's stays with its number.
    valori.emplace_back(bozza ? Value(std::int64_t(int(d.data.year()))) : f["anno"]);
    valori.emplace_back(id);
    const auto aggiornata = _execute_query(
        "UPDATE fatture SET data = ?, id_cliente = ?, nome_cliente = ?, modalita_pagamento = ?, "
        "scadenza = ?, imponibile = ?, imposta = ?, totale = ?, parti = ?, anno = ? WHERE id = ?",
        valori);
    // The row and its lines are written in the same transaction; either failure returns before
    // conferma.
    if (!aggiornata.ok || !scrivi_righe(id, d.righe)) return {false, ultimo_errore_database()};
    if (!insieme.conferma()) return {false, ultimo_errore_database()};
    return {};
}

Esito delete_fattura(std::int64_t id) {
    Transazione insieme;
    const auto letta = _execute_query("SELECT id, anno, numero, stato FROM fatture f WHERE id = ?",
                                      {Value(id)}, Fetch::uno);
    if (!letta.ok) return {false, letta.errore};
    if (letta.righe.empty()) return {false, "Il documento non c'è più.", true};
    const Row& f = letta.righe.front();
    // Any issued document is refused, with its number named in the message.
    if (f["stato"] != Value(BOZZA)) {
        LetturaControllata valori("fatture");
        const std::string numero =
            numero_fattura(valori.intero(f, "numero"), valori.intero(f, "anno"));
        if (!valori.ok()) return {false, *valori.errore()};
        return {false, "Il documento N. " + numero +
                           " è stato emesso: non si elimina, perché la numerazione non può avere "
                           "buchi. Per annullarlo emetti una nota di credito."};
    }
    // The lines are deleted before the document they belong to.
    if (!_execute_query("DELETE FROM righe_fatture WHERE id_fattura = ?", {Value(id)}).ok ||
        !_execute_query("DELETE FROM fatture WHERE id = ?", {Value(id)}).ok)
        return {false, ultimo_errore_database()};
    if (!insieme.conferma()) return {false, ultimo_errore_database()};
    return {};
}

Esito update_stato_fattura(std::int64_t id, std::string_view stato) {
    // The state must be one of STATI_FATTURA; BOZZA is not one of them, so no document goes back
    // to being a draft this way.
    if (std::find(STATI_FATTURA.begin(), STATI_FATTURA.end(), stato) == STATI_FATTURA.end())
        return {false, "Stato sconosciuto: " + std::string(stato)};
    Transazione insieme;
    const auto letta = _execute_query("SELECT id_cliente, stato FROM fatture WHERE id = ?",
                                      {Value(id)}, Fetch::uno);
    if (!letta.ok) return {false, letta.errore};
    if (letta.righe.empty()) return {false, "Il documento non c'è più.", true};
    const Row& f = letta.righe.front();
    if (f["stato"] == Value(BOZZA))
        return {false, "Il documento è una bozza: emettilo prima di cambiarne lo stato."};
    // A sent document is at the exchange system: it comes back only rejected.
    if (f["stato"] == Value(INVIATA) && stato == DA_INVIARE)
        return {false, "Il documento è stato inviato: torna modificabile solo se il Sistema di "
                       "Interscambio lo ha scartato. In quel caso scegli «Scartata»."};
    // Once sent, the document keeps the parties it was sent with.
    if (f["stato"] != Value(INVIATA) && stato == INVIATA && f["id_cliente"].e_intero()) {
        // The parties are stored as they are at the moment the document becomes "Inviata". If the
        // client cannot be read, the stored parties stay and the state still changes.
        if (const auto parti = parti_attuali(f["id_cliente"].intero()))
            if (!_execute_query("UPDATE fatture SET parti = ? WHERE id = ?",
                                {Value(parti_in_testo(parti->first, parti->second)), Value(id)})
                     .ok)
                return {false, ultimo_errore_database()};
    }
    // The state is written last, after any update of the parties, in the same transaction.
    if (!_execute_query("UPDATE fatture SET stato = ? WHERE id = ?", {Value(stato), Value(id)}).ok)
        return {false, ultimo_errore_database()};
    if (!insieme.conferma()) return {false, ultimo_errore_database()};
    return {};
}

std::optional<FatturaSalvata> get_fattura(std::int64_t id) {
    // The two reads share one LetturaCondivisa, so the row and its lines belong together.
    LetturaCondivisa insieme;
    // A self-join reads the credit note's invoice under aliases; for an invoice these columns are
    // NULL.
    const auto letta = _execute_query(
        "SELECT f.*, o.numero AS numero_origine, o.anno AS anno_origine, o.data AS data_origine "
        "FROM fatture f LEFT JOIN fatture o ON o.id = f.id_fattura_origine WHERE f.id = ?",
        {Value(id)}, Fetch::uno);
    if (!letta.ok || letta.righe.empty()) return std::nullopt;
    const auto righe = _execute_query("SELECT * FROM righe_fatture WHERE id_fattura = ? ORDER BY "
                                      "posizione",
                                      {Value(id)}, Fetch::tutti);
    if (!righe.ok) return std::nullopt;
    const Row& f = letta.righe.front();
    LetturaControllata valori("fatture"), righe_lette("righe_fatture");
    FatturaSalvata s;
    s.id = id;
    s.stato = f.testo("stato");
    DatiFattura& d = s.dati;
    d.tipo = f.testo("tipo");
    // An unreadable date becomes year_month_day{}, which fails ok(), so saving it back unchanged
    // is refused by rifiuto_dei_dati.
    d.data = leggi_giorno_iso(f["data"]).value_or(year_month_day{});
    d.id_cliente = valori.intero_o_nullo(f, "id_cliente");
    d.id_preventivo = valori.intero_o_nullo(f, "id_preventivo");
    d.id_fattura_origine = valori.intero_o_nullo(f, "id_fattura_origine");
    d.modalita_pagamento = f.testo("modalita_pagamento");
    d.scadenza = leggi_giorno_iso(f["scadenza"]);
    // Amounts in the stored units, read exactly or not at all: never a 0 in place of a value.
    for (const Row& r : righe.righe)
        d.righe.push_back({r.testo("descrizione"), righe_lette.intero(r, "quantita"),
                           righe_lette.intero(r, "prezzo"), righe_lette.intero(r, "aliquota"),
                           r.testo("natura")});
    Fattura& doc = s.documento;
    doc.tipo = d.tipo;
    doc.anno = valori.intero(f, "anno");
    // A draft's NULL number becomes 0.
    doc.numero = valori.intero_o_nullo(f, "numero").value_or(0);
    doc.data = d.data;
    doc.righe = d.righe;
    doc.modalita_pagamento = d.modalita_pagamento;
    doc.scadenza = d.scadenza;
    doc.progressivo_invio = f.testo("progressivo_invio");
    // The linked invoice is named only when the joined row has a number.
    if (const auto numero_origine = valori.intero_o_nullo(f, "numero", "numero_origine")) {
        doc.fattura_collegata =
            numero_fattura(*numero_origine, valori.intero(f, "anno", "anno_origine"));
        doc.data_fattura_collegata = leggi_giorno_iso(f["data_origine"]);
    }
    // One unreadable value in the row or in any line makes the whole read fail, after its error is
    // reported.
    for (const LetturaControllata* l : {&valori, &righe_lette})
        if (!l->ok()) {
            segnala_errore_database(*l->errore());
            return std::nullopt;
        }
    // Stored parties first; while the document can still change, the current ones.
    parti_da_testo(f.testo("parti"), doc.cedente, doc.cessionario);
    // The current parties replace the stored ones until the document is "Inviata"; if they cannot
    // be read, the stored ones stay.
    if (s.stato != INVIATA && d.id_cliente)
        if (const auto parti = parti_attuali(*d.id_cliente)) {
            doc.cedente = parti->first;
            doc.cessionario = parti->second;
        }
    return s;
}

// Gives two forms of one column. On the server it reads the join that unione_fattura_preventivo
// adds as fp. Otherwise a subquery per quote takes the highest id among the TD01 rows that share
// the quote's id and creation. A draft's NULL numero makes the concatenation NULL.
std::string colonna_fattura_preventivo() {
    if (sul_server()) return "fp.numero_fattura AS fattura_numero";
    return "(SELECT f.numero || '/' || f.anno FROM fatture f WHERE f.id_preventivo = p.id AND "
           "f.data_creazione_preventivo IS NOT DISTINCT FROM p.data_creazione AND f.tipo = 'TD01' "
           "ORDER BY f.id DESC LIMIT 1) AS fattura_numero";
}

// DISTINCT ON keeps the first row of each quote and creation in ORDER BY order; with id DESC that
// is the highest id. The string is empty off the server, so callers can always append it, and its
// trailing space lets them go on with more SQL.
std::string unione_fattura_preventivo() {
    if (!sul_server()) return {};
    return "LEFT JOIN (SELECT DISTINCT ON (id_preventivo, data_creazione_preventivo) "
           "id_preventivo, data_creazione_preventivo, numero || '/' || anno AS numero_fattura FROM "
           "fatture WHERE tipo = 'TD01' ORDER BY id_preventivo, data_creazione_preventivo, id "
           "DESC) "
           "fp ON fp.id_preventivo = p.id AND fp.data_creazione_preventivo IS NOT DISTINCT FROM "
           "p.data_creazione ";
}

std::optional<Rows> get_elenco_fatture(std::optional<int> anno) {
    std::string sql =
        "SELECT f.id, f.tipo, f.anno, f.numero, f.data, f.id_cliente, f.nome_cliente, "
        "f.imponibile, f.imposta, f.totale, f.stato, f.id_preventivo, f.id_fattura_origine, "
        "CASE WHEN o.id IS NULL THEN NULL ELSE o.numero || '/' || o.anno END AS "
        "numero_origine, " +
        std::string(NUMERO_UNITO) + " AS numero_preventivo, f.progressivo_invio, " +
        std::string(COLONNE_ULTIMO_INVIO_FATTURA) +
        " FROM fatture f "
        "LEFT JOIN fatture o ON o.id = f.id_fattura_origine "
        "LEFT JOIN numeri_preventivi n ON n.id_preventivo = f.id_preventivo AND "
        "n.data_creazione IS NOT DISTINCT FROM f.data_creazione_preventivo ";
    std::vector<Value> valori;
    // The year is bound as a parameter, not pasted into the SQL.
    if (anno) {
        sql += "WHERE f.anno = ? ";
        valori.emplace_back(static_cast<std::int64_t>(*anno));
    }
    // numero IS NULL DESC puts drafts first; then year, number and id descend, so the newest come
    // first.
    sql += "ORDER BY f.numero IS NULL DESC, f.anno DESC, f.numero DESC, f.id DESC";
    auto letti = _execute_query(sql, valori, Fetch::tutti);
    if (!letti.ok) return std::nullopt;
    return std::move(letti.righe);
}

std::optional<std::vector<int>> anni_fatture() {
    const auto letti =
        _execute_query("SELECT DISTINCT anno FROM fatture ORDER BY anno DESC", {}, Fetch::tutti);
    if (!letti.ok) return std::nullopt;
    std::vector<int> anni;
    // A year stored as anything but an integer is skipped.
    for (const Row& r : letti.righe)
        if (r["anno"].e_intero()) anni.push_back(static_cast<int>(r["anno"].intero()));
    return anni;
}

std::optional<std::string> progressivo_invio_fattura(std::int64_t id) {
    Transazione insieme;
    const auto letta = _execute_query("SELECT progressivo_invio, stato FROM fatture WHERE id = ?",
                                      {Value(id)}, Fetch::uno);
    if (!letta.ok || letta.righe.empty()) return std::nullopt;
    const Row& f = letta.righe.front();
    // A draft has no transmission number: the error is reported and nothing is returned.
    if (f["stato"] == Value(BOZZA)) {
        segnala_errore_database("il documento è una bozza: emettilo prima di esportarlo");
        return std::nullopt;
    }
    // A stored, non-empty number is reused, unless the document was rejected.
    if (f["progressivo_invio"].e_testo() && !f["progressivo_invio"].testo().empty() &&
        f["stato"] != Value(SCARTATA))
        return f["progressivo_invio"].testo();
    // A new number is taken from prendi_progressivo_invio.
    const auto preso = prendi_progressivo_invio();
    if (!preso) return std::nullopt;
    std::string progressivo = formatta_progressivo_invio(*preso);
    // A rejected document's new file is to be delivered again.
    if (!_execute_query("UPDATE fatture SET progressivo_invio = ?, stato = ? WHERE id = ?",
                        {Value(progressivo), Value(DA_INVIARE), Value(id)})
             .ok ||
        !insieme.conferma())
        return std::nullopt;
    // The new number is returned only after the update is confirmed.
    return progressivo;
}

std::optional<Row> righe_da_confrontare(std::int64_t id) {
    const auto lette =
        _execute_query("SELECT descrizione, quantita, prezzo, aliquota, natura FROM righe_fatture "
                       "WHERE id_fattura = ? ORDER BY posizione",
                       {Value(id)}, Fetch::tutti);
    if (!lette.ok) return std::nullopt;
    LetturaControllata controllate("righe_fatture");
    std::vector<RigaFattura> righe;
    // The lines are read like get_fattura's; any unreadable amount makes the whole result nothing.
    for (const Row& r : lette.righe)
        righe.push_back({r.testo("descrizione"), controllate.intero(r, "quantita"),
                         controllate.intero(r, "prezzo"), controllate.intero(r, "aliquota"),
                         r.testo("natura")});
    if (!controllate.ok()) return std::nullopt;
    // The lines are in the same text form as campi_da_unire's "righe", so comparing the two values
    // compares every line.
    return Row{{"righe", Value(righe_in_breve(righe))}};
}

// Builds one text from all the lines, joined by "; ". Each line gives its description, quantity,
// price, rate and any nature; amounts are in cents, so quantity 100 reads as 1 and rate 2200 as
// 22.
std::string righe_in_breve(const std::vector<RigaFattura>& righe) {
    std::string testo;
    for (const RigaFattura& r : righe) {
        if (!testo.empty()) testo += "; ";
        testo += r.descrizione + ": " + centesimi_con_virgola(r.quantita_centesimi) + " × € " +
                 centesimi_con_virgola(r.prezzo_centesimi, true) + ", IVA " +
                 centesimi_con_virgola(r.aliquota_centesimi) + "%";
        if (!r.natura.empty()) testo += " " + r.natura;
    }
    return testo;
}

Row campi_da_unire(const DatiFattura& d) {
    return Row{{"data", Value(giorno_iso(d.data))},
               {"id_cliente", id_o_nullo(d.id_cliente)},
               {"modalita_pagamento", Value(d.modalita_pagamento)},
               {"scadenza", giorno_o_nullo(d.scadenza)},
               {"righe", Value(righe_in_breve(d.righe))}};
}

DatiFattura con_campi_uniti(DatiFattura d, const Row& uniti,
                            const std::vector<RigaFattura>& righe_salvate) {
    const Row miei = campi_da_unire(d);
    // A merged value is taken only when `uniti` has the column and its value differs from d's own;
    // an absent or equal column keeps d's.
    auto preso = [&](const char* colonna) -> const Value* {
        const Value* v = uniti.find(colonna);
        return v && *v != miei[colonna] ? v : nullptr;
    };
    if (const Value* v = preso("data"))
        if (const auto giorno = leggi_giorno_iso(*v)) d.data = *giorno;
    // A merged value that is not an integer clears the client, because id_di gives nothing for it.
    if (const Value* v = preso("id_cliente")) d.id_cliente = id_di(*v);
    if (const Value* v = preso("modalita_pagamento"); v && v->e_testo())
        d.modalita_pagamento = v->testo();
    // A null or unreadable merged due date clears d's.
    if (const Value* v = preso("scadenza")) d.scadenza = leggi_giorno_iso(*v);
    // The lines are taken whole from `righe_salvate`, because the merged value is only their
    // summary text.
    if (preso("righe")) d.righe = righe_salvate;
    return d;
}

std::optional<std::int64_t> id_fattura_del_preventivo(std::int64_t id_preventivo) {
    // Matches on both the quote's id and its creation, and the highest id among the TD01 rows
    // wins.
    const auto letto =
        _execute_query("SELECT f.id FROM fatture f JOIN preventivi p ON p.id = f.id_preventivo AND "
                       "p.data_creazione IS NOT DISTINCT FROM f.data_creazione_preventivo WHERE "
                       "p.id = ? AND f.tipo = 'TD01' "
                       "ORDER BY f.id DESC LIMIT 1",
                       {Value(id_preventivo)}, Fetch::uno);
    if (!letto.ok || letto.righe.empty()) return std::nullopt;
    return id_di(letto.righe.front()["id"]);
}

} // namespace corvello
