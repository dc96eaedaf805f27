// The palette and the one style sheet built from it.
#pragma once

#include <QString>

namespace corvello {

inline constexpr const char* COLOR_SIDEBAR = "#E8F5E9";
inline constexpr const char* COLOR_SIDEBAR_TEXT = "#1B5E20";
inline constexpr const char* COLOR_BG = "#FAFAFA";
inline constexpr const char* COLOR_ACCENT = "#2E7D32";
inline constexpr const char* COLOR_TEXT_DARK = "#212121";
inline constexpr const char* COLOR_SUCCESS = "#43A047";
inline constexpr const char* COLOR_WARNING = "#FB8C00";
inline constexpr const char* COLOR_DANGER = "#E53935";
inline constexpr const char* COLOR_BORDER = "#BDBDBD";

// The light appearance with the green theme, for the whole application.
QString foglio_di_stile();

} // namespace corvello
