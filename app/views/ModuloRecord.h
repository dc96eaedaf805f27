// A register's record dialog: which fields its form has, which accessors write it, and the
// opening of the form with callbacks that write and then show the register again.
#pragma once

#include "dati/database.h"
#include "dati/esito.h"
#include "dati/valore.h"
#include "modulo.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace corvello {

class Interazione;

struct ModuloRecord {
    QString titolo_nuovo;
    QString titolo_modifica;
    std::vector<FieldSpec> campi;
    // The UNIQUE name column, to tell the user why a write was refused.
    std::string chiave_nome;
    // Where a stored record lives: a save compares it with the row the form was filled from.
    Tabella tabella;
    std::function<std::optional<Rows>()> leggi;
    std::function<Inserimento(const Row&)> inserisci;
    std::function<Esito(std::int64_t, const Row&)> aggiorna;
    std::function<Esito(std::int64_t)> elimina;
    // When set, writes both new and changed records in their place (an id updates, none adds).
    std::function<Esito(std::optional<std::int64_t>, const Row&)> salva = {};
    // When set, what is wrong with the typed values before anything is written (the form stays
    // open and says it).
    std::function<std::optional<std::string>(const Row&)> controlla = {};
    // When set, what the record keeps in another table as stored now, every column of it
    // (null where it has none): a save compares it too with what the form was filled from.
    std::function<std::optional<Row>(std::int64_t)> leggi_collegati = {};
};

// Rebuilds the register after a write, given the id of the record written (none after a
// deletion).
using MostraDiNuovo = std::function<void(std::optional<std::int64_t> scritto)>;

// Opens the form for `riga`, or for a new record when it is null or has no id (a new record's
// starting values). After a write that went through, `mostra_di_nuovo` rebuilds the register; a
// refused write keeps the form open and tells the user why. A stored record changed by another
// workstation since `riga` was read is overwritten only when the user says so.
void apri_modulo_record(QWidget* owner, Interazione& interazione, const ModuloRecord& modulo,
                        const Row* riga, MostraDiNuovo mostra_di_nuovo);

} // namespace corvello
