// The tables the program adds beside the ten of the file: made at start-up where missing, in
// the same file, so that backup and restore carry them. Older files and other programs that
// know only the ten tables keep working on the file.
#pragma once

#include <span>
#include <string_view>

namespace corvello {

struct TabellaPropria {
    std::string_view nome;
    std::string_view create_sql;
    std::span<const std::string_view> colonne;
    // How a restore brings in the backup's rows (attached as "nuovo") when they must not simply
    // replace the database's own; empty for a replacement.
    std::string_view unisci_al_ripristino = {};
    // For such a table, the column whose higher value stays (a counter); the others take the
    // backup's.
    std::string_view colonna_crescente = {};
};

std::span<const TabellaPropria> tabelle_proprie();

// Makes the tables and their indexes where missing; true when all are there.
bool crea_tabelle_proprie();

} // namespace corvello
