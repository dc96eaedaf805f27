// The three registers of clients, drivers and vehicles: their record dialogs and card texts.
#pragma once

#include "views/ModuloRecord.h"

#include <QString>

namespace corvello {

const ModuloRecord& modulo_cliente();
const ModuloRecord& modulo_autista();
const ModuloRecord& modulo_veicolo();

// The text of a card, which is also what the search looks at.
QString testo_cliente(const Row& riga);
QString testo_autista(const Row& riga);
// "{nome_profilo} ({stato})".
QString testo_veicolo(const Row& riga);

} // namespace corvello
