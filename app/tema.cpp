/*
 * Builds the application's whole look. It registers the compiled-in resources and sets the Fusion
 * style with a light palette and a 14-pixel Inter font. It then applies one style sheet, in which
 * @NAME placeholders are replaced by colour constants from tema.h and from the few local ones
 * below. foglio_di_stile only builds a string, so it can be called and tested apart from
 * applica_tema. applica_tema needs an existing QApplication and registers the resources first, so
 * the :/corvello/ image in the sheet resolves. contrasto and testo_leggibile_su compute relative
 * luminance and contrast ratio, and use them to choose white or dark text for any background.
 */
#include "tema.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

// The resources of a static library are registered by hand.
static void registra_risorse() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this wrapper sits at file
    // scope outside corvello.
    Q_INIT_RESOURCE(risorse);
}

namespace corvello {

namespace {

// A darker shade of the accent for hovered primary buttons.
constexpr const char* ACCENTO_SCURO = "#256B29";
// Visible only in this file, where the sheet uses it for the sidebar's right border through
// @VERDE_CHIARO.
constexpr const char* VERDE_CHIARO = "#C8E6C9";
// Muted text for secondary labels such as etichettaCerca, nessunRisultato and notaImpostazioni,
// reached through @TESTO_TENUE.
constexpr const char* TESTO_TENUE = "#616161";

} // namespace

// The sheet is written with @NAME placeholders so each colour is defined once in C++ and shared
// with code that paints by hand. The replacement loop below turns it into a real Qt style sheet. A
// placeholder that has no entry in the table stays in the returned text exactly as written.
QString foglio_di_stile() {
    // Selectors such as #primario or #sidebar match the object names that views set with
    // setObjectName. Property selectors such as [corrente="true"] or [errato="true"] follow a
    // dynamic property, and the widget only restyles when its style is polished again after the
    // property changes. The later, more specific rules (for example QPushButton#primario) win over
    // the plain QPushButton rule for the properties they set.
    QString foglio = QStringLiteral(R"(
* { font-family: "Inter", "Noto Sans", "DejaVu Sans", sans-serif; }
QWidget { color: @TESTO; font-size: 14px; }
QMainWindow, #finestra, #contenuto, QDialog { background: @SFONDO; }
QToolTip { background: white; color: @TESTO; border: 1px solid @BORDO; padding: 4px; }

#sidebar { background: @SIDEBAR; border: none; border-right: 1px solid @VERDE_CHIARO; }
#titoloSidebar {
    color: @TESTO_SIDEBAR; font-size: 22px; font-weight: 800; letter-spacing: 3px; padding: 0 10px;
}
QPushButton#voceSidebar {
    background: transparent; color: @TESTO_SIDEBAR; border: none; border-radius: 10px;
    text-align: left; padding: 0 18px; font-size: 15px; font-weight: 500;
}
QPushButton#voceSidebar:hover { background: @HOVER_SIDEBAR; }
QPushButton#voceSidebar[corrente="true"] { background: @ACCENTO; color: white; font-weight: 600; }

#titoloVista { font-size: 24px; font-weight: 700; padding: 10px 0; qproperty-indent: 0; }
#contenitore { background: white; border: 2px solid @BORDO; border-radius: 12px; }
#etichettaCerca { color: @TESTO_TENUE; }
#valoreArchivio { color: @ACCENTO; font-weight: 600; }
#nessunRisultato { color: @TESTO_TENUE; font-size: 15px; padding: 40px 10px; }
QLineEdit[errato="true"] { border-color: @PERICOLO; background: #FFF5F5; }
QPushButton#verso { padding: 7px 12px; }
QListView#listaSchede { background: transparent; border: none; }

#riquadroAvvisi { background: #FFEBEE; border: 1px solid @PERICOLO; border-radius: 8px; }
#titoloAvvisi { color: @PERICOLO; font-weight: 700; }
#paginaImpostazioni, #elencoSchede { background: transparent; }
QListView#elencoAvvisi {
    background: transparent; border: none; color: black; padding: 2px 5px 5px 12px;
}
QListView#elencoAvvisi::item { padding: 3px 0; }
#cartaTotale { background: white; border: 1px solid @BORDO_SCHEDA; border-radius: 10px; }
#titoloCarta { color: #BEBEBE; font-size: 14px; font-weight: 700; }
#valoreCarta { font-size: 22px; font-weight: 700; }
#pannelloGrafici { background: white; border: 1px solid @BORDO_SCHEDA; border-radius: 12px; }
QPushButton#segmentoSinistro, QPushButton#segmentoDestro {
    background: white; color: @ACCENTO; border: 1px solid @ACCENTO; padding: 6px 22px;
    font-weight: 600;
}
QPushButton#segmentoSinistro { border-top-right-radius: 0; border-bottom-right-radius: 0; }
QPushButton#segmentoDestro { border-top-left-radius: 0; border-bottom-left-radius: 0; }
QPushButton#segmentoSinistro:checked, QPushButton#segmentoDestro:checked {
    background: @ACCENTO; color: white;
}
QPushButton#successo, QPushButton#avviso { border: none; font-weight: 600; }
QPushButton#successo { background: @ACCENTO; color: white; }
QPushButton#successo:hover { background: @ACCENTO_SCURO; }
QPushButton#avviso { background: @ARANCIO; color: @TESTO; }
QPushButton#avviso:hover { background: #EF6C00; }
QPushButton#avviso:disabled { background: #FFCC80; }
#schedaFissa { background: @SCHEDA; border: 1px solid @BORDO_SCHEDA; border-radius: 10px; }
#schedaFissa:hover { background: @SCHEDA_HOVER; border-color: @HOVER_SIDEBAR; }
#testoScheda { font-size: 14px; font-weight: 600; background: transparent; border: none; }
QPushButton#pulsanteScheda {
    border: none; border-radius: 8px; padding: 0 14px; font-size: 13px; font-weight: 600;
}
#titoloColonna, #titoloRiquadro { font-size: 18px; font-weight: 700; }
#titoloSezione { font-size: 16px; font-weight: 700; padding-top: 6px; }
#riquadroImpostazioni, #riquadroDatabase {
    background: white; border: 2px solid @BORDO; border-radius: 12px;
}
#titoloAnalisi { font-size: 18px; font-weight: 700; }
#areaRisultati { background: white; border: 1px solid @BORDO_SCHEDA; border-radius: 12px; }
#notaRisultato { color: #808080; font-size: 10px; font-style: italic; }
#separatore { color: @BORDO; }
QPushButton#infoCalcoli { background: #BEBEBE; color: @TESTO; border: none; padding: 5px 0; }

QPushButton {
    background: white; border: 1px solid @BORDO; border-radius: 8px; padding: 8px 16px;
}
QPushButton:disabled { color: #9E9E9E; }
QPushButton:hover { border-color: @ACCENTO; }
QPushButton#primario, QPushButton#aggiungi {
    background: @ACCENTO; color: white; border: none; font-weight: 600;
}
QPushButton#primario:hover, QPushButton#aggiungi:hover { background: @ACCENTO_SCURO; }
QPushButton#aggiungi { padding: 6px 0; font-size: 18px; }
QPushButton#esporta, QPushButton#aggiorna {
    background: white; color: @ACCENTO; border: 1px solid @ACCENTO; padding: 7px 15px;
    font-weight: 600;
}
QPushButton#esporta:hover, QPushButton#aggiorna:hover { background: @SCHEDA_HOVER; }

QLineEdit, QComboBox {
    background: white; border: 1px solid @BORDO; border-radius: 8px; padding: 7px 10px;
    selection-background-color: @HOVER_SIDEBAR; selection-color: @TESTO;
}
QLineEdit:hover, QComboBox:hover { border-color: @HOVER_SIDEBAR; }
QLineEdit:focus, QComboBox:focus { border-color: @ACCENTO; }
QComboBox::drop-down {
    subcontrol-origin: padding; subcontrol-position: center right; width: 28px; border: none;
}
QComboBox::down-arrow { image: url(:/corvello/freccia.png); width: 10px; height: 6px; }
QComboBox QAbstractItemView, QListView#suggerimenti {
    background: white; border: 1px solid @BORDO; selection-background-color: @SIDEBAR;
    selection-color: @TESTO_SIDEBAR; outline: none;
}
QListView#suggerimenti { border-color: @ACCENTO; border-radius: 6px; padding: 2px; }
QListView#suggerimenti::item { padding: 5px 8px; }
QListView#suggerimenti::item:hover { background: @SIDEBAR; }

QScrollArea, #campi, #elencoSpese { background: transparent; border: none; }
QLabel#erroreLettura, QLabel#notaPassword {
    color: @ROSSO_SCURO; background: #FDECEA; border: 1px solid @ROSSO; border-radius: 8px;
    padding: 10px 12px; font-weight: 600;
}
QLabel#notaImpostazioni { color: @TESTO_TENUE; font-size: 12px; }
QLabel#attesaServer {
    color: white; background: @ACCENTO; border-radius: 8px; padding: 10px 18px; font-weight: 600;
}
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @BORDO; border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: @ACCENTO; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

#titoloModulo { font-size: 20px; font-weight: 700; padding: 4px 4px 0 4px; }
QTableWidget#tabellaInvii {
    background: white; border: 1px solid @BORDO; border-radius: 8px; gridline-color: @BORDO_SCHEDA;
}
QTableWidget#tabellaInvii::item { padding: 4px 8px; }
QTableWidget#tabellaInvii QHeaderView::section {
    background: @SIDEBAR; color: @TESTO_SIDEBAR; border: none; padding: 6px 8px; font-weight: 600;
}
QTableView#tabellaFatture {
    background: white; border: 1px solid @BORDO; border-radius: 8px; gridline-color: @BORDO_SCHEDA;
}
QTableView#tabellaFatture QHeaderView::section {
    background: @SIDEBAR; color: @TESTO_SIDEBAR; border: none; padding: 6px 8px; font-weight: 600;
}
#schedaModulo { background: white; border: 1px solid @BORDO; border-radius: 12px; }
#etichettaCampo { color: @TESTO; font-weight: 500; }
#preventivatore #sezione { background: white; border: 1px solid @BORDO; border-radius: 12px; }
#preventivatore #sezione QLabel { background: transparent; }
#preventivatore #titoloSezione { font-weight: 700; font-size: 15px; }
#preventivatore QPlainTextEdit {
    border: 2px solid #999999; border-radius: 6px; background: white;
}
QPushButton#calcola {
    background: @ARANCIO; color: black; border: none; border-radius: 8px; padding: 9px;
    font-weight: 600;
}
QPushButton#calcola:hover { background: #FFA726; }
#riepilogo { background: #e8f6f3; border: 1px solid @SUCCESSO; border-radius: 12px; }
#anteprima { font-size: 14px; background: transparent; }
#anteprimaScaduta {
    background: #FFF3E0; color: #8A4B00; border: 1px solid #FFB74D; border-radius: 8px;
    padding: 6px 10px; font-weight: 600;
}
QPushButton#salvaPreventivo {
    background: @ACCENTO; color: white; border: none; border-radius: 10px; font-size: 15px;
    font-weight: 700;
}
QPushButton#salvaPreventivo:hover { background: @ACCENTO_SCURO; }
QPushButton#salva {
    background: @ACCENTO; color: white; border: none; font-weight: 600; padding: 10px 28px;
}
QPushButton#salva:hover { background: @ACCENTO_SCURO; }
QPushButton#elimina {
    background: @PULSANTE_PERICOLO; color: white; border: none; font-weight: 600; padding: 10px 28px;
}
QPushButton#elimina:hover { background: @ROSSO_SCURO; }
/* A coloured button that cannot be used looks it: a document that cannot be deleted. */
QPushButton#elimina:disabled, QPushButton#salva:disabled, QPushButton#primario:disabled {
    background: #E0E0E0; color: #9E9E9E;
}
QPushButton#esporta:disabled { color: #9E9E9E; border-color: @BORDO; }

#barraNuovaSpesa { background: white; border: 1px solid @BORDO; border-radius: 12px; }
#etichettaForte { font-weight: 700; }
#barraNuovaSpesa QLineEdit { padding: 7px 4px; font-size: 13px; }
#rigaManutenzione { background: @RIGA_MANUTENZIONE; border-radius: 8px; }
#costoSpesa { font-weight: 700; }
QPushButton#eliminaSpesa {
    background: @PULSANTE_PERICOLO; color: white; border: none; font-weight: 700; padding: 4px 0;
}
QPushButton#eliminaSpesa:hover { background: @ROSSO_SCURO; }
)");
    // Replacement runs in this array's order, and QString::replace changes every occurrence. A
    // shorter name placed first would therefore eat the start of a longer one. For example, with
    // @ACCENTO listed before @ACCENTO_SCURO, the hover rule would become the accent's value
    // followed by the leftover text _SCURO. @BORDO_SCHEDA, @ROSSO_SCURO and @SCHEDA_HOVER are each
    // listed before their shorter prefixes for the same reason. Values are pasted in as plain
    // text, so every constant must already be valid style sheet colour syntax.
    const std::pair<const char*, const char*> colori[] = {
        {"@BORDO_SCHEDA", tavolozza::BORDO_SCHEDA},
        {"@TESTO_SIDEBAR", COLOR_SIDEBAR_TEXT},
        {"@TESTO_SU_VERDE", COLOR_TEXT_ON_GREEN},
        {"@TESTO_TENUE", TESTO_TENUE},
        {"@TESTO", COLOR_TEXT_DARK},
        {"@SFONDO", COLOR_BG},
        {"@SIDEBAR", COLOR_SIDEBAR},
        {"@HOVER_SIDEBAR", tavolozza::HOVER_SIDEBAR},
        {"@ACCENTO_SCURO", ACCENTO_SCURO},
        {"@ACCENTO", COLOR_ACCENT},
        {"@BORDO", COLOR_BORDER},
        {"@VERDE_CHIARO", VERDE_CHIARO},
        {"@VERDE_PRIMARIO", COLOR_PRIMARY_GREEN},
        {"@ROSSO_SCURO", tavolozza::ROSSO_SCURO},
        {"@ROSSO", tavolozza::ROSSO},
        {"@RIGA_MANUTENZIONE", tavolozza::RIGA_MANUTENZIONE},
        {"@PULSANTE_PERICOLO", tavolozza::PULSANTE_PERICOLO},
        {"@PERICOLO", COLOR_DANGER},
        {"@SUCCESSO", COLOR_SUCCESS},
        {"@ARANCIO", COLOR_WARNING},
        {"@SCHEDA_HOVER", tavolozza::SCHEDA_HOVER},
        {"@SCHEDA", tavolozza::SCHEDA},
    };
    // Longer names first where one is the prefix of another (@TESTO_SIDEBAR before @TESTO).
    for (const auto& [segnaposto, colore] : colori)
        foglio.replace(QLatin1String(segnaposto), QLatin1String(colore));
    // Any placeholder not in the table is returned unchanged, so a misspelt @NAME in the sheet
    // does not become a colour.
    return foglio;
}

namespace {

// Computes relative luminance from 0 to 1. Each channel, taken as a fraction, is made linear:
// below the 0.03928 threshold by a straight division, above it by the 2.4 power curve. The three
// results are weighted with green the heaviest. White gives 1·0.2126 + 1·0.7152 + 1·0.0722 = 1,
// and black gives 0.
double luminanza(const QColor& c) {
    const auto lineare = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
}

} // namespace

// Adds 0.05 to both luminances and divides the larger by the smaller, so the order of the
// arguments does not matter. White on black gives (1 + 0.05) / (0 + 0.05) = 21, and any colour
// against itself gives 1.
double contrasto(const QColor& a, const QColor& b) {
    const double la = luminanza(a);
    const double lb = luminanza(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// White wins whenever it reaches 4.5:1; otherwise the dark text colour is returned without
// measuring its own contrast. On black, white scores 21 and is returned. On white itself the ratio
// is 1, so the dark colour is returned.
QColor testo_leggibile_su(const QColor& sfondo) {
    return contrasto(Qt::white, sfondo) >= 4.5 ? QColor(Qt::white) : QColor(COLOR_TEXT_DARK);
}

// Order matters here. Resources come first, because the sheet refers to a :/ image. The style
// comes before its standardPalette is read, so the palette starts from that style's defaults. The
// sheet comes last, over the palette and the font.
void applica_tema(QApplication& applicazione) {
    registra_risorse();
    applicazione.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Starting from the style's own palette keeps Fusion's values for every role not set below,
    // such as the disabled and tooltip colours.
    QPalette chiara = applicazione.style()->standardPalette();
    chiara.setColor(QPalette::Window, QColor(COLOR_BG));
    chiara.setColor(QPalette::WindowText, QColor(COLOR_TEXT_DARK));
    chiara.setColor(QPalette::Base, Qt::white);
    chiara.setColor(QPalette::Text, QColor(COLOR_TEXT_DARK));
    chiara.setColor(QPalette::Button, Qt::white);
    chiara.setColor(QPalette::ButtonText, QColor(COLOR_TEXT_DARK));
    // Selections in views and fields use the accent green with white text, matching the style
    // sheet's selected sidebar entry.
    chiara.setColor(QPalette::Highlight, QColor(COLOR_ACCENT));
    chiara.setColor(QPalette::HighlightedText, Qt::white);
    applicazione.setPalette(chiara);
    // Same family and pixel size as the sheet's `*` and QWidget rules, so text drawn or measured
    // with the application font matches the styled widgets. The delegates, for example, start from
    // the option's font.
    QFont carattere(QStringLiteral("Inter"));
    carattere.setPixelSize(14);
    applicazione.setFont(carattere);
    // Applied last. Where the sheet and the palette or font set the same property, the sheet's
    // value is the one shown.
    applicazione.setStyleSheet(foglio_di_stile());
}

} // namespace corvello
