#include "App.h"
#include "cartella_temporanea.h"
#include "database.h"

#include <QApplication>
#include <QTest>
#include <fstream>

using namespace corvello;
namespace fs = std::filesystem;

class TestAvvio : public QObject {
    Q_OBJECT
private slots:
    void creaEPopolaIlFileMancante() {
        test::CartellaTemporanea cartella;
        App finestra;
        QVERIFY(fs::exists(DATABASE_NAME));
        QCOMPARE(get_all_costi_strutturali()->size(), std::size_t{10});
        QCOMPARE(finestra.windowTitle(), QStringLiteral("Corvello"));
        QCOMPARE(finestra.size(), QSize(1500, 950));
    }

    void unFileEsistenteResta() {
        test::CartellaTemporanea cartella;
        _execute_query("CREATE TABLE altro (x)");
        const std::string prima = test::leggi_file(DATABASE_NAME);
        App finestra;
        QCOMPARE(test::leggi_file(DATABASE_NAME), prima);
    }

    void cancellaSoloIPdfTemporanei() {
        test::CartellaTemporanea cartella;
        fs::create_directory("sotto");
        for (const char* nome : {"preventivo_7_cliente.pdf", "bilancio_1700000000.pdf",
                                 "preventivo_12_1700000000.pdf", "fattura.pdf",
                                 "preventivo_7_cliente.pdf.bak", "sotto/preventivo_1_cliente.pdf",
                                 "Preventivo_1.pdf"})
            std::ofstream(nome) << "x";
        App finestra;
        QVERIFY(!fs::exists("preventivo_7_cliente.pdf"));
        QVERIFY(!fs::exists("bilancio_1700000000.pdf"));
        QVERIFY(!fs::exists("preventivo_12_1700000000.pdf"));
        QVERIFY(fs::exists("fattura.pdf"));
        QVERIFY(fs::exists("preventivo_7_cliente.pdf.bak"));
        QVERIFY(fs::exists("sotto/preventivo_1_cliente.pdf"));
        QVERIFY(fs::exists("Preventivo_1.pdf"));
    }
};

QTEST_MAIN(TestAvvio)
#include "test_avvio.moc"
