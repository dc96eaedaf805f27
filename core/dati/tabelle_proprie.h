// The tables the program adds beside the ten of the file: made at start-up where missing, in
// the same file, so that backup and restore carry them. Older files and other programs that
// know only the ten tables keep working on the file.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace corvello {

struct TabellaPropria {
    std::string_view nome;
    std::string_view create_sql;
    std::span<const std::string_view> colonne;
    // A counter: a restore keeps the higher of the database's value and the backup's in this
    // column, and the backup's in the others, instead of replacing the rows.
    std::string_view colonna_crescente = {};
};

std::span<const TabellaPropria> tabelle_proprie();

// Makes the tables and their indexes where missing; true when all are there.
bool crea_tabelle_proprie();

// For a counter table, the ON CONFLICT clause of a restore's insert of the backup's rows:
// `massimo` is the engine's maximum of two values ("MAX" on the file, "GREATEST" on the server).
std::string al_conflitto_del_ripristino(const TabellaPropria& tabella, std::string_view massimo);

} // namespace corvello
