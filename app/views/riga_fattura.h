// One line of the invoice editor: description, quantity, unit price, VAT, the line's amount and
// its remove button, side by side under the column headings of `intestazione_righe`.
#pragma once

#include "fiscale/fattura.h"

#include <QWidget>
#include <optional>
#include <string>
#include <variant>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvello {

class SceltaProtetta;

// The VAT choice's text of a rate, with its nature at 0 %: "22%", "0% N3.1 – Non imponibili
// (esportazioni)"; a bare "0%" is a line whose nature is still to be chosen.
QString testo_iva(std::int64_t aliquota_centesimi, const std::string& natura);

// An amount typed the Italian way ("1.234,56") in hundredths, or what is wrong with it, naming
// `etichetta`.
std::variant<std::int64_t, std::string> leggi_centesimi(const QString& testo,
                                                        std::string_view etichetta);
// Hundredths as the entries show them, with a decimal comma and no grouping point, so that they
// read back as they were: "1", "1,5", "1234,56"; with `due_decimali` always two.
QString testo_centesimi(std::int64_t centesimi, bool due_decimali);

// The headings above the lines, as wide as the columns below them.
QWidget* intestazione_righe(QWidget* genitore);

class RigaFatturaModificabile : public QWidget {
    Q_OBJECT
public:
    // A stored line, or an empty one (quantity 1, no price, 22 %) when none is given.
    RigaFatturaModificabile(const std::optional<RigaFattura>& riga, QWidget* genitore);

    // The line as typed, or the first thing wrong with it ("Riga 2: …" by `numero`).
    std::variant<RigaFattura, std::string> riga(int numero) const;
    // The line's amount as typed, or nothing while its quantity or price cannot be read; the
    // unreadable entry is marked.
    std::optional<RigaFattura> aggiorna_importo();
    void sola_lettura();

    QLineEdit* descrizione() const { return descrizione_; }
    QLineEdit* quantita() const { return quantita_; }
    QLineEdit* prezzo() const { return prezzo_; }
    SceltaProtetta* iva() const { return iva_; }
    QLabel* importo() const { return importo_; }
    QPushButton* rimuovi() const { return rimuovi_; }

signals:
    void cambiata();
    void rimozione_chiesta();

private:
    QLineEdit* descrizione_ = nullptr;
    QLineEdit* quantita_ = nullptr;
    QLineEdit* prezzo_ = nullptr;
    SceltaProtetta* iva_ = nullptr;
    QLabel* importo_ = nullptr;
    QPushButton* rimuovi_ = nullptr;
};

} // namespace corvello
