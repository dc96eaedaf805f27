#include "App.h"
#include "tema.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication applicazione(argc, argv);
    corvello::applica_tema(applicazione);
    corvello::App finestra;
    finestra.show();
    return applicazione.exec();
}
