// The palette and the one style sheet built from it.
#pragma once

#include <QString>

class QApplication;
class QColor;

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

// The record form's own two.
inline constexpr const char* COLOR_PRIMARY_GREEN = "#4CAF50";
inline constexpr const char* COLOR_TEXT_ON_GREEN = "#FFFFFF";

// The program's own colours beside the palette above; a name says where each is used.
namespace tavolozza {

// Red and grey buttons dark enough for white text (4.5:1).
inline constexpr const char* PULSANTE_PERICOLO = "#C62828";
inline constexpr const char* PULSANTE_GRIGIO = "#5F6B6D";

// Hover of a sidebar entry, and the toolkit's named colours the views use.
inline constexpr const char* HOVER_SIDEBAR = "#A5D6A7";
inline constexpr const char* ROSSO = "#FF0000";
inline constexpr const char* ROSSO_SCURO = "#8B0000";

// Register cards and the rows of the maintenance log.
inline constexpr const char* SCHEDA = "#F5F5F5";
inline constexpr const char* SCHEDA_HOVER = "#F1F8E9";
inline constexpr const char* BORDO_SCHEDA = "#EEEEEE";
inline constexpr const char* BORDO_SCHEDA_HOVER = HOVER_SIDEBAR;
inline constexpr const char* MANUTENZIONI = "#555555";
inline constexpr const char* RIGA_MANUTENZIONE = "#EEEEEE";

// The quote preview while its figures are out of date.
inline constexpr const char* ANTEPRIMA_SCADUTA = "#757575";

} // namespace tavolozza

// The contrast ratio of two colours (1 to 21), as accessibility guidelines measure it.
double contrasto(const QColor& a, const QColor& b);
// White, or a near-black where white would not reach a 4.5:1 contrast on `sfondo`.
QColor testo_leggibile_su(const QColor& sfondo);

// The light appearance with the green theme, as one style sheet.
QString foglio_di_stile();

// Light palette, font and style sheet for the whole application; called once at start.
void applica_tema(QApplication& applicazione);

} // namespace corvello
