// Paints the archive's quote cards: header with the status as a coloured chip, description, price,
// the last send and the row of buttons. A click on a painted button becomes a signal; the status
// box is the card's editor, a real selection box opened on the clicked card only.
#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

namespace corvello {

class ModelloArchivio;

class DelegatoPreventivo : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `invii` is the line that tells the last send: a click opens the list of sends. `fattura`
    // shows only on an accepted or invoiced quote.
    enum Pulsante {
        modifica,
        duplica,
        stampa_cliente,
        stampa_interna,
        email,
        fattura,
        elimina,
        invii,
        stato
    };
    static constexpr int ALTEZZA = 160;

    // `cambia_stato` writes the state chosen in card `riga`.
    DelegatoPreventivo(const ModelloArchivio& modello,
                       std::function<void(int riga, const QString& stato)> cambia_stato,
                       QObject* genitore);

    void paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
               const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modello,
                     const QStyleOptionViewItem& opzione, const QModelIndex& indice) override;

    QWidget* createEditor(QWidget* genitore, const QStyleOptionViewItem& opzione,
                          const QModelIndex& indice) const override;
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* modello,
                      const QModelIndex& indice) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opzione,
                              const QModelIndex& indice) const override;

    // Where button (or the status box) `p` stands in the card occupying `voce`, and which is
    // under `punto` (-1 for none).
    QRect rettangolo(const QRect& voce, Pulsante p) const;
    int pulsante_in(const QRect& voce, QPoint punto) const;

    // The status chip's background and text colours.
    static QColor colore_stato(const QString& stato);
    static QColor colore_testo_stato(const QString& stato);

signals:
    void pulsante_premuto(int riga, int pulsante);

private:
    const ModelloArchivio& modello_;
    std::function<void(int, const QString&)> cambia_stato_;
    std::vector<int> larghezze_;
};

} // namespace corvello
