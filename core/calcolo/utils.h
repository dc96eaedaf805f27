// Dates typed by the user (DD/MM/YYYY) and the deadline monitor.
#pragma once

#include "dati/valore.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvello {

// A local wall-clock instant, counted on the civil calendar without a time zone.
using IstanteLocale = std::chrono::sys_time<std::chrono::microseconds>;
IstanteLocale adesso_locale();

// The day a DD/MM/YYYY text names, or nothing when it is not a real calendar date in that form
// (one- or two-digit day and month, a single blank allowed before a one-digit day, four-digit
// year from 0001).
std::optional<std::chrono::year_month_day> leggi_data(std::string_view testo);
bool validare_data(std::string_view data_str);

// The local calendar day (the process's time zone) of an instant the engine stored in UTC as
// "YYYY-MM-DD HH:MM:SS" (anything after it ignored), or nothing when the text is not such an
// instant.
std::optional<std::chrono::year_month_day> giorno_locale_di_utc(std::string_view istante);
// A day as the user reads it: "16/12/2026".
std::string formatta_giorno(const std::chrono::year_month_day& giorno);
// The same instant as the user reads it, local date and time to the minute: "16/12/2026 14:05".
std::optional<std::string> data_ora_locale_di_utc(std::string_view istante);
// An instant as the engine stores it: UTC, "YYYY-MM-DD HH:MM:SS".
std::string istante_utc(std::chrono::system_clock::time_point istante);

inline constexpr int GIORNI_PREAVVISO = 30;

// The warnings for expired deadlines and those due within 30 days, vehicles first, each
// measured against the one instant `adesso`.
std::vector<std::string> controlla_scadenze(const Rows& veicoli, const Rows& dipendenti,
                                            IstanteLocale adesso);
std::vector<std::string> controlla_scadenze(const Rows& veicoli, const Rows& dipendenti);

} // namespace corvello
