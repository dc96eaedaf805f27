// The fiscal fields of the company's and a client's forms as typed: what is wrong with them, in
// Italian, naming the field, before anything is written. Empty fields are allowed: a client
// never invoiced electronically needs none of them.
#pragma once

#include "dati/valore.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvello {

// Checks the columns of `valori` it knows (piva, codice_fiscale, cap, provincia, nazione,
// codice_destinatario, pec, nome and cognome, scissione_pagamenti, prossimo_invio): the VAT number
// only once an electronic invoice's field is filled and for an Italian address (nazione empty or
// "IT"), the CAP for an Italian address. Nothing when all are fine.
std::optional<std::string> errore_dati_fiscali(const Row& valori);
// A client without a VAT number is a private person, entered by name and surname: the refusal
// of a client that has neither. Nothing otherwise.
std::optional<std::string> errore_partita_iva_mancante(const Row& cliente);
// A client in Italy with the company's own VAT number (`piva_azienda`): the exchange system
// rejects an invoice whose seller and buyer are the same (code 00471). Nothing otherwise.
std::optional<std::string> errore_partita_iva_propria(const Row& cliente,
                                                      std::string_view piva_azienda);

// The same columns as stored: identifiers and codes in capitals without blanks.
Row normalizza_dati_fiscali(Row valori);

} // namespace corvello
