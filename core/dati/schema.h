// The ten tables of the database file: their creation statements and columns.
#pragma once

#include "dati/database.h"

#include <span>
#include <string>
#include <string_view>

namespace corvello {

struct DefinizioneTabella {
    Tabella tabella;
    std::string_view create_sql;
    std::span<const std::string_view> colonne;
};

// In creation order.
std::span<const DefinizioneTabella> schema();
const DefinizioneTabella& definizione(Tabella tabella);
bool colonna_di(Tabella tabella, std::string_view colonna);
// "a, b, c": the columns as a statement lists them.
std::string elenco_colonne(std::span<const std::string_view> colonne);

// The structural cost items written into a new file, in id order.
std::span<const std::string_view> costi_strutturali_iniziali();

} // namespace corvello
