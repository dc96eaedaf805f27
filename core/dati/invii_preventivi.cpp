/*
 * Records quote sends in invii_preventivi and reads them back. A send is tied to its quote through
 * the pair (id, data_creazione), and every query matches both, with IS NOT DISTINCT FROM so that
 * null dates also match. A send whose pair no longer matches any quote is not shown, and
 * scarta_invii_orfani deletes it. unione_ultimo_invio builds the join that adds each quote's
 * newest send to a listing.
 */
#include "dati/invii_preventivi.h"

#include "calcolo/utils.h"
#include "calcolo/vocabolario.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/numeri_preventivi.h"

namespace corvello {

Registrazione registra_invio(const Invio& invio) {
    // The insert and the change of state are committed together by insieme.conferma. The early
    // returns never reach conferma.
    Transazione insieme;
    const Row& p = invio.preventivo;
    const auto inserito = _execute_query(
        "INSERT INTO invii_preventivi (id_preventivo, data_creazione, numero, data_invio, "
        "destinatario, riuscito, errore, nome_allegato, pdf) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {p["id"], p["data_creazione"], Value(numero_preventivo(p)),
         Value(istante_utc(invio.quando)), Value(invio.destinatario), Value(invio.esito.ok ? 1 : 0),
         invio.esito.ok ? Value() : Value(invio.esito.testo), Value(invio.nome_allegato),
         invio.pdf ? Value(Blob{*invio.pdf}) : Value()});
    if (!inserito.ok) return {{false, inserito.errore}};
    Registrazione registrata;
    if (invio.esito.ok) {
        // Only a draft moves on: a quote already accepted or refused keeps its state.
        const auto stato =
            _execute_query("UPDATE preventivi SET stato = ? WHERE id = ? AND "
                           "data_creazione IS NOT DISTINCT FROM ? AND stato = ?",
                           {Value(INVIATO), p["id"], p["data_creazione"], Value(BOZZA)});
        if (!stato.ok) return {{false, stato.errore}};
        // Tells the caller whether this send moved the quote from draft to sent. A quote whose
        // state is no longer BOZZA matches no row and gives 0.
        registrata.diventato_inviato = stato.modificate > 0;
    }
    if (!insieme.conferma()) return {{false, ultimo_errore_database()}};
    return registrata;
}

std::optional<Rows> invii_del_preventivo(std::int64_t id_preventivo) {
    auto letti = _execute_query(
        "SELECT i.id, i.data_invio, i.destinatario, i.numero, i.riuscito, i.errore, "
        "i.nome_allegato FROM invii_preventivi i JOIN preventivi p ON p.id = i.id_preventivo AND "
        "p.data_creazione IS NOT DISTINCT FROM i.data_creazione WHERE i.id_preventivo = ? "
        "ORDER BY i.data_invio DESC, i.id DESC",
        {Value(id_preventivo)}, Fetch::tutti);
    if (!letti.ok) return std::nullopt;
    return std::move(letti.righe);
}

// A failed read is reported as false with its error. A missing send or a PDF that was not kept is
// true with no bytes, so the two cases stay distinct.
LetturaPdf pdf_dell_invio(std::int64_t id_invio) {
    const auto letto = _execute_query("SELECT pdf FROM invii_preventivi WHERE id = ?",
                                      {Value(id_invio)}, Fetch::uno);
    if (!letto.ok) return {false, std::nullopt, letto.errore};
    if (letto.righe.empty() || !letto.righe.front()["pdf"].e_blob()) return {true, {}, {}};
    return {true, letto.righe.front()["pdf"].blob().byte, {}};
}

bool scarta_invii_orfani() {
    return _execute_query("DELETE FROM invii_preventivi WHERE NOT EXISTS (SELECT 1 FROM "
                          "preventivi p WHERE p.id = invii_preventivi.id_preventivo AND "
                          "p.data_creazione IS NOT DISTINCT FROM invii_preventivi.data_creazione)")
        .ok;
}

// On the server, DISTINCT ON keeps the first row of each pair in the given order, which is its
// newest send. Elsewhere a correlated subquery picks that send's id. In both, equal data_invio
// values are settled by the higher id, and the trailing space lets the caller append more SQL.
std::string unione_ultimo_invio() {
    if (sul_server())
        return "LEFT JOIN (SELECT DISTINCT ON (id_preventivo, data_creazione) id_preventivo, "
               "data_creazione, data_invio, destinatario, riuscito FROM invii_preventivi ORDER BY "
               "id_preventivo, data_creazione, data_invio DESC, id DESC) ui ON ui.id_preventivo = "
               "p.id AND ui.data_creazione IS NOT DISTINCT FROM p.data_creazione ";
    return "LEFT JOIN invii_preventivi ui ON ui.id = (SELECT i.id FROM invii_preventivi i WHERE "
           "i.id_preventivo = p.id AND i.data_creazione IS NOT DISTINCT FROM p.data_creazione "
           "ORDER BY i.data_invio DESC, i.id DESC LIMIT 1) ";
}

} // namespace corvello
