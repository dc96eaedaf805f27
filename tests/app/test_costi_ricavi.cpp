/*
 * Checks the view of yearly fixed costs and revenues through its cards and EditWindow forms.
 * Programma opens the view at construction; costi and ricavi read the text label of each card, and
 * nuovo_ricavo fills the new-revenue form and saves it the way a user would.
 */
#include "App.h"
#include "EditWindow.h"
#include "aiuti.h"
#include "dati/database.h"
#include "principale.h"
#include "programma.h"
#include "views/VistaCostiRicavi.h"

#include <QLabel>
#include <QPushButton>

using namespace corvello;

namespace {

struct Programma : test::Programma {
    Programma() { app->mostra_costi_ricavi(); }
    VistaCostiRicavi* vista() const { return qobject_cast<VistaCostiRicavi*>(app->vista()); }
    static QStringList testi(const QList<QWidget*>& schede) {
        QStringList t;
        for (QWidget* s : schede)
            t << s->findChild<QLabel*>(QStringLiteral("testoScheda"))->text();
        return t;
    }
    QStringList costi() const { return testi(vista()->schede_costi()); }
    QStringList ricavi() const { return testi(vista()->schede_ricavi()); }
    EditWindow* nuovo_ricavo(const QString& voce, const QString& importo) const {
        QTest::mouseClick(vista()->pulsante_nuovo_ricavo(), Qt::LeftButton);
        // The form is found among open windows after the click opens it.
        auto* modulo = test::finestra_aperta<EditWindow>();
        test::scrivi(modulo->entry("voce_ricavo"), voce);
        test::scrivi(modulo->entry("importo_annuale"), importo);
        modulo->update_data();
        test::smaltisci();
        // The form is returned so a test can check it stayed open when the save was refused.
        return modulo;
    }
};

} // namespace

class TestCostiRicavi : public QObject {
    Q_OBJECT
private slots:
    void unDatabaseNuovo() {
        Programma p;
        QCOMPARE(p.app->vista()->findChild<QLabel*>(QStringLiteral("titoloVista"))->text(),
                 QStringLiteral("Gestione Costi e Ricavi Fissi Annuali"));
        const QStringList costi = p.costi();
        QCOMPARE(costi.size(), qsizetype{10});
        // A new database shows ten costs at zero, the first being Affitto Sede.
        QCOMPARE(costi.front(), QStringLiteral("Affitto Sede: € 0.00/anno"));
        for (const QString& c : costi)
            QVERIFY(c.endsWith(QStringLiteral(": € 0.00/anno")));
        QVERIFY(p.ricavi().isEmpty());
    }

    void gliImportiRaggruppati() {
        Programma p;
        // A decimal comma is accepted: "1234,5" becomes 1,234.50 with a comma grouping thousands;
        // the negative entry is kept as negative.
        p.nuovo_ricavo(QStringLiteral("Contratto Nord"), QStringLiteral("1234,5"));
        p.nuovo_ricavo(QStringLiteral("Storno"), QStringLiteral("-1234.5"));
        QCOMPARE(p.ricavi(),
                 (QStringList{"Contratto Nord: € 1,234.50/anno", "Storno: € -1,234.50/anno"}));
    }

    // A taken description: nothing is written, the form stays open and says why.
    void unaDescrizioneGiaUsata() {
        Programma p;
        p.nuovo_ricavo(QStringLiteral("Contratto Nord"), QStringLiteral("100"));
        EditWindow* modulo =
            p.nuovo_ricavo(QStringLiteral("Contratto Nord"), QStringLiteral("999"));
        QVERIFY(modulo->isVisible());
        QCOMPARE(p.ricavi(), QStringList{"Contratto Nord: € 100.00/anno"});
        // The last recorded message names the description already in use.
        QVERIFY(p.interazione->chiamate.back().testo.contains(QStringLiteral("Contratto Nord")));
        // The refused form is left open, so the test closes it.
        modulo->close();
    }

    void modificaEdEliminaUnCosto() {
        Programma p;
        // The first push button on the first card is its edit button.
        QPushButton* modifica = p.vista()->schede_costi().at(0)->findChild<QPushButton*>();
        QCOMPARE(modifica->text(), QStringLiteral("Modifica"));
        QTest::mouseClick(modifica, Qt::LeftButton);
        auto* modulo = test::finestra_aperta<EditWindow>();
        QCOMPARE(modulo->windowTitle(), QStringLiteral("Modifica Costo Fisso"));
        test::scrivi(modulo->entry("costo_annuale"), QStringLiteral("12000"));
        modulo->update_data();
        test::smaltisci();
        QCOMPARE(p.costi().front(), QStringLiteral("Affitto Sede: € 12,000.00/anno"));

        QTest::mouseClick(p.vista()->schede_costi().at(0)->findChild<QPushButton*>(),
                          Qt::LeftButton);
        // The queued true answers yes to the deletion question.
        p.interazione->risposte = {true};
        test::finestra_aperta<EditWindow>()->delete_data();
        test::smaltisci();
        // Ten costs become nine, and the first is no longer Affitto Sede.
        QCOMPARE(p.costi().size(), qsizetype{9});
        QVERIFY(!p.costi().front().startsWith(QStringLiteral("Affitto Sede")));
    }
};

CORVELLO_TEST_MAIN(TestCostiRicavi)
#include "test_costi_ricavi.moc"
