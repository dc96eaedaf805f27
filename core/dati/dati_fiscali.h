// What the electronic invoice needs beyond the company and client rows, in tables of the
// program's own: the address in its parts, the codice fiscale, the tax regime, the bank, the
// recipient's code or PEC, and the next transmission number.
#pragma once

#include "dati/esito.h"
#include "dati/valore.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvello {

// A client's fiscal columns beyond its key "id_cliente".
std::vector<std::string_view> colonne_fiscali_cliente();

// The company's fiscal row; an empty row when it was never written. Nothing when the read
// failed.
std::optional<Row> get_dati_fiscali_azienda();
// Writes the given columns of the company's fiscal row, making it when missing.
Esito update_dati_fiscali_azienda(const Row& dati);

// One client's fiscal row (an empty row when none); nothing when the read failed.
std::optional<Row> get_dati_fiscali_cliente(std::int64_t id_cliente);
// Every client with its fiscal columns (null where it has none), in the clients' order.
std::optional<Rows> get_clienti_con_dati_fiscali();

// A client and its fiscal data written together: both or neither. `fiscali` holds only
// colonne_fiscali_cliente().
Inserimento add_cliente_con_dati_fiscali(const Row& cliente, const Row& fiscali);
Esito update_cliente_con_dati_fiscali(std::int64_t id, const Row& cliente, const Row& fiscali);

// Drops the fiscal rows of clients that are gone.
bool scarta_dati_fiscali_orfani();
// Which fiscal rows those are, as a condition on dati_fiscali_clienti.
inline constexpr const char* DATI_FISCALI_ORFANI =
    "id_cliente NOT IN (SELECT id FROM clienti WHERE id IS NOT NULL)";

// The next transmission number (from 1), taken: the counter moves on in the same transaction.
std::optional<std::int64_t> prendi_progressivo_invio();

// The next transmission number set by hand, as a firm that sent files with another program first
// does: forward only, never back to a number already given (the exchange system refuses a file
// name twice).
Esito imposta_prossimo_invio(std::int64_t prossimo);

} // namespace corvello
