/*
 * Records each e-mailing of an invoice in invii_fatture and reads those records back. Each read
 * leaves out the PDF except the one that asks for it.
 */
#include "dati/invii_fatture.h"

#include "calcolo/utils.h"
#include "dati/database.h"

namespace corvello {

// errore stays null on success, riuscito is stored as 1 or 0, and pdf is null when the bytes could
// not be read.
Esito registra_invio_fattura(const InvioFattura& invio) {
    const auto inserito = _execute_query(
        "INSERT INTO invii_fatture (id_fattura, data_invio, destinatario, riuscito, errore, "
        "nome_allegato, pdf) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {Value(invio.id_fattura), Value(istante_utc(invio.quando)), Value(invio.destinatario),
         Value(invio.esito.ok ? 1 : 0), invio.esito.ok ? Value() : Value(invio.esito.testo),
         Value(invio.nome_allegato), invio.pdf ? Value(Blob{*invio.pdf}) : Value()});
    if (!inserito.ok) return {false, inserito.errore};
    return {};
}

std::optional<Rows> invii_della_fattura(std::int64_t id_fattura) {
    auto letti = _execute_query(
        "SELECT id, data_invio, destinatario, riuscito, errore, nome_allegato FROM invii_fatture "
        "WHERE id_fattura = ? ORDER BY data_invio DESC, id DESC",
        {Value(id_fattura)}, Fetch::tutti);
    if (!letti.ok) return std::nullopt;
    return std::move(letti.righe);
}

std::optional<std::string> pdf_dell_invio_fattura(std::int64_t id_invio) {
    const auto letto =
        _execute_query("SELECT pdf FROM invii_fatture WHERE id = ?", {Value(id_invio)}, Fetch::uno);
    // A missing row, a null pdf and a failed query all give nullopt.
    if (!letto.ok || letto.righe.empty() || !letto.righe.front()["pdf"].e_blob())
        return std::nullopt;
    return letto.righe.front()["pdf"].blob().byte;
}

} // namespace corvello
