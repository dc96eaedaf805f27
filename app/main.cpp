#include "App.h"
#include "avvio_anticipato.h"
#include "memoria.h"
#include "tema.h"
#include "traduzioni.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    corvello::trattieni_memoria_liberata();
    std::future<corvello::PrimaLettura> anticipata = corvello::anticipa_avvio();
    QApplication applicazione(argc, argv);
    corvello::carica_traduzioni(applicazione);
    corvello::applica_tema(applicazione);
    corvello::App finestra(nullptr, {}, std::move(anticipata));
    finestra.avvia_backup_automatico();
    finestra.show();
    return applicazione.exec();
}
