#include "App.h"
#include "avvio_anticipato.h"
#include "memoria.h"
#include "portachiavi_qt.h"
#include "scelta_database.h"
#include "tema.h"
#include "traduzioni.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    corvello::trattieni_memoria_liberata();
    const corvello::SceltaDatabase scelta = corvello::scelta_database();
    // The file is read on another core while Qt starts; a server only once it has answered,
    // since its password comes from the credential store, which needs the QApplication.
    std::future<corvello::PrimaLettura> anticipata;
    if (scelta.origine == corvello::SceltaDatabase::Origine::file)
        anticipata = corvello::anticipa_avvio();
    QApplication applicazione(argc, argv);
    corvello::carica_traduzioni(applicazione);
    corvello::applica_tema(applicazione);
    auto interazione = std::make_unique<corvello::InterazioneQt>();
    corvello::PortachiaviQt portachiavi;
    const auto in_uso = corvello::verifica_database(scelta, *interazione, portachiavi);
    if (!in_uso) return 0;
    if (!in_uso->connessione.empty()) corvello::usa_database_condiviso(in_uso->connessione);
    corvello::App finestra(std::move(interazione), {}, std::move(anticipata));
    if (!in_uso->descrizione.isEmpty())
        finestra.setWindowTitle(QStringLiteral("Corvello — %1").arg(in_uso->descrizione));
    finestra.avvia_backup_automatico();
    finestra.show();
    return applicazione.exec();
}
