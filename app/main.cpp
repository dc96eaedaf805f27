#include "App.h"
#include "memoria.h"
#include "tema.h"
#include "traduzioni.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    corvello::trattieni_memoria_liberata();
    QApplication applicazione(argc, argv);
    corvello::carica_traduzioni(applicazione);
    corvello::applica_tema(applicazione);
    corvello::App finestra;
    finestra.show();
    return applicazione.exec();
}
