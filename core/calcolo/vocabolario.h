// The words of the domain that the program stores, compares and shows, each written once: a
// vehicle's state and acquisition, the balance's modes, a quote's states.
#pragma once

#include <array>
#include <string_view>

namespace corvello {

inline constexpr std::string_view PRODUTTIVO = "Produttivo";
inline constexpr std::string_view FERMO = "Fermo";

inline constexpr std::string_view PROPRIETA = "Proprietà";
inline constexpr std::string_view LEASING_NOLEGGIO = "Leasing/Noleggio";

inline constexpr std::string_view MENSILE = "Mensile";
inline constexpr std::string_view ANNUALE = "Annuale";

inline constexpr std::string_view BOZZA = "Bozza";
inline constexpr std::string_view INVIATO = "Inviato";
inline constexpr std::string_view ACCETTATO = "Accettato";
inline constexpr std::array<std::string_view, 4> STATI_PREVENTIVO = {BOZZA, INVIATO, ACCETTATO,
                                                                     "Rifiutato"};

} // namespace corvello
