// The window of a quote's sends, driven with real clicks on a 1280×720 screen: the list as the
// user reads it, and the PDF of the chosen send written and opened exactly as it was sent.
#include "InterazioneFinta.h"
#include "cartella_temporanea.h"
#include "dati/database.h"
#include "dati/invii_preventivi.h"
#include "principale.h"
#include "views/FinestraInvii.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace corvello;
using namespace std::chrono;

namespace {

std::string pdf_di_prova(char segno) {
    // After the PDF header come 300 bytes from (i * 13 + segno) % 256, so two different signs give
    // files that differ in every byte and a mixed-up send shows at once.
    std::string byte = "%PDF-1.4\n";
    for (int i = 0; i < 300; ++i)
        byte.push_back(static_cast<char>((i * 13 + segno) % 256));
    return byte;
}

std::string leggi(const std::filesystem::path& file) {
    // A file that is missing or cannot be read gives an empty string, which fails any comparison
    // with real content.
    std::ifstream entrata(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrata), std::istreambuf_iterator<char>()};
}

struct Prova {
    // Members are built before the constructor body, so the temporary folder and the fake
    // interaction exist before setup_database runs.
    test::CartellaTemporanea cartella;
    test::InterazioneFinta interazione;
    QWidget proprietario;
    std::int64_t id = 0;

    Prova() {
        setup_database();
        // The single quote that every send in a case belongs to; its number appears in the window
        // title and the file names.
        id = *add_preventivo({{"prezzo_finale", 100.0}, {"data_creazione", "2026-12-16 09:00:00"}});
    }
    void registra(sys_seconds quando, Esito esito, std::string pdf) {
        // The send records the recipient, the outcome, the attachment name and the exact PDF
        // bytes; a failed record fails the case.
        QVERIFY(registra_invio({*get_preventivo_completo(id), quando, "ufficio@bianchi.it",
                                std::move(esito), "allegato.pdf", std::move(pdf)})
                    .esito.ok);
    }
    FinestraInvii* apri() {
        // The window is parented to proprietario, so one left open is destroyed with the Prova.
        return new FinestraInvii(&proprietario, interazione, *get_preventivo_completo(id));
    }
};

QStringList riga(const QTableWidget* tabella, int r) {
    QStringList testi;
    for (int c = 0; c < tabella->columnCount(); ++c)
        testi << tabella->item(r, c)->text();
    return testi;
}

void clicca_riga(QTableWidget* tabella, int r) {
    // The click lands in the middle of the address cell, column 1, of row r.
    const QRect cella = tabella->visualItemRect(tabella->item(r, 1));
    QTest::mouseClick(tabella->viewport(), Qt::LeftButton, {}, cella.center());
}

constexpr sys_seconds ALLE(int ora, int minuto) {
    // Times are whole minutes on one fixed day; the list shows them an hour later, 9:00 as 10:00.
    return sys_days(2026y / December / 16) + hours(ora) + minutes(minuto);
}

} // namespace

class TestInvii : public QObject {
    Q_OBJECT
private slots:
    void elencoEPdfDellInvioScelto() {
        Prova p;
        const std::string fallito = pdf_di_prova('a');
        const std::string riuscito = pdf_di_prova('b');
        // The newline in the failure message is checked below: the cell joins it with a space, the
        // tooltip keeps it.
        p.registra(ALLE(9, 0), {false, "Errore tecnico invio: rifiutato\n(550)"}, fallito);
        p.registra(ALLE(13, 5), {true, "Email inviata con successo!"}, riuscito);
        FinestraInvii* finestra = p.apri();
        QVERIFY(QTest::qWaitForWindowExposed(finestra));

        QCOMPARE(finestra->windowTitle(), QStringLiteral("Invii del preventivo N. 2026/0001"));
        QTableWidget* tabella = finestra->tabella();
        QCOMPARE(tabella->rowCount(), 2);
        // The newer send, 13:05, is row 0; the list runs newest first.
        QCOMPARE(riga(tabella, 0),
                 (QStringList{"16/12/2026 14:05", "ufficio@bianchi.it", "Inviato"}));
        QCOMPARE(riga(tabella, 1), (QStringList{"16/12/2026 10:00", "ufficio@bianchi.it",
                                                "Non riuscito: Errore tecnico invio: "
                                                "rifiutato (550)"}));
        QCOMPARE(tabella->item(1, 2)->toolTip(),
                 QStringLiteral("Non riuscito: Errore tecnico invio: rifiutato\n(550)"));

        // The older send, chosen with the mouse: its own bytes, under its own name.
        clicca_riga(tabella, 1);
        QTest::mouseClick(finestra->pulsante_apri(), Qt::LeftButton);
        // The older send is written as _1 and the newer as _2, in the current working directory.
        const auto file = std::filesystem::absolute("preventivo_2026-0001_inviato_1.pdf");
        QCOMPARE(leggi(file), fallito);
        // Opening asks the interaction only once, with the full path of the written file.
        QCOMPARE(p.interazione.chiamate.size(), std::size_t{1});
        QCOMPARE(p.interazione.chiamate.back().tipo, QStringLiteral("apri_file"));
        QCOMPARE(p.interazione.chiamate.back().testo, QString::fromStdString(file.string()));

        clicca_riga(tabella, 0);
        QTest::mouseClick(finestra->pulsante_apri(), Qt::LeftButton);
        QCOMPARE(leggi(std::filesystem::absolute("preventivo_2026-0001_inviato_2.pdf")), riuscito);

        QPointer<FinestraInvii> chiusa = finestra;
        QTest::mouseClick(finestra->pulsante_chiudi(), Qt::LeftButton);
        // The window is deleted after Chiudi, possibly later; QTRY_VERIFY waits until the guarded
        // pointer clears.
        QTRY_VERIFY(chiusa.isNull());
    }

    // A viewer that cannot start: the user is told where the file is.
    void unVisualizzatoreMancanteDiceDoveEIlFile() {
        Prova p;
        p.registra(ALLE(13, 5), {true, "Email inviata con successo!"}, pdf_di_prova('c'));
        // The fake opener now reports failure with this reason.
        p.interazione.esito_apertura = {false, "nessun visualizzatore"};
        FinestraInvii* finestra = p.apri();
        QTest::mouseClick(finestra->pulsante_apri(), Qt::LeftButton);
        // Two calls: the failed file open, then a warning naming the written file and ending with
        // the opener's reason.
        QCOMPARE(p.interazione.chiamate.size(), std::size_t{2});
        QCOMPARE(p.interazione.chiamate.back().tipo, QStringLiteral("avvisa"));
        QVERIFY(p.interazione.chiamate.back().testo.contains("preventivo_2026-0001_inviato_1.pdf"));
        QVERIFY(p.interazione.chiamate.back().testo.endsWith("nessun visualizzatore"));
        finestra->close();
    }

    void senzaInviiNienteDaAprire() {
        Prova p;
        FinestraInvii* finestra = p.apri();
        QVERIFY(QTest::qWaitForWindowExposed(finestra));
        QCOMPARE(finestra->tabella()->rowCount(), 0);
        // With no rows there is nothing to open, so the button is disabled and the empty-list
        // label shows instead.
        QVERIFY(!finestra->pulsante_apri()->isEnabled());
        const auto etichette = finestra->findChildren<QLabel*>();
        QVERIFY(std::any_of(etichette.begin(), etichette.end(), [](const QLabel* l) {
            return l->isVisible() &&
                   l->text() == QStringLiteral("Nessun invio registrato per questo preventivo.");
        }));
        finestra->close();
    }

    // On a 1280×720 screen the window fits, and its headers and buttons show whole.
    void entraInUnoSchermoPiccolo() {
        Prova p;
        // A 300-character failure text tries to push the table wider than the screen.
        p.registra(ALLE(13, 5), {false, QString(300, u'x').toStdString()}, pdf_di_prova('d'));
        FinestraInvii* finestra = p.apri();
        QVERIFY(QTest::qWaitForWindowExposed(finestra));
        const QRect schermo = finestra->screen()->availableGeometry();
        QVERIFY(schermo.contains(finestra->frameGeometry()));
        for (QPushButton* b : {finestra->pulsante_apri(), finestra->pulsante_chiudi()}) {
            // Each button lies wholly inside the window and is no narrower than its size hint.
            QVERIFY(finestra->rect().contains(QRect(b->mapTo(finestra, QPoint()), b->size())));
            QVERIFY(b->width() >= b->sizeHint().width());
        }
        const QHeaderView* intestazione = finestra->tabella()->horizontalHeader();
        for (int c = 0; c < intestazione->count(); ++c) {
            const QString testo = finestra->tabella()->horizontalHeaderItem(c)->text();
            // Each header section is wider than its own text, so no title is cut.
            QVERIFY2(intestazione->sectionSize(c) >
                         intestazione->fontMetrics().horizontalAdvance(testo),
                     qPrintable(testo));
        }
        // Even the long message fits without a horizontal scroll bar.
        QVERIFY(!finestra->tabella()->horizontalScrollBar()->isVisible());
        finestra->close();
    }
};

CORVELLO_TEST_MAIN_SCHERMO(TestInvii, 1280, 720)
#include "test_invii.moc"
