// The database file taken away while the program runs: every view still opens, showing errors
// and empty lists instead of crashing.
#include "App.h"
#include "InterazioneFinta.h"
#include "cartella_temporanea.h"
#include "database.h"
#include "principale.h"

#include <QTest>

using namespace corvello;
namespace fs = std::filesystem;

class TestGuasti : public QObject {
    Q_OBJECT
private slots:
    void databaseCancellatoMentreIlProgrammaGira() {
        test::CartellaTemporanea cartella;
        App app(std::make_unique<test::InterazioneFinta>());
        app.show();
        add_cliente(Row{{"ragione_sociale", "Alfa Trasporti"}});
        fs::remove(DATABASE_NAME);
        for (auto mostra :
             {&App::mostra_dashboard, &App::mostra_preventivatore, &App::mostra_archivio,
              &App::mostra_giri_fissi, &App::mostra_clienti, &App::mostra_flotta,
              &App::mostra_autisti, &App::mostra_costi_ricavi, &App::mostra_azienda}) {
            (app.*mostra)();
            QCoreApplication::processEvents();
            QVERIFY(app.vista() != nullptr);
        }
    }
};

CORVELLO_TEST_MAIN(TestGuasti)
#include "test_guasti.moc"
