#include "App.h"
#include "tema.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication applicazione(argc, argv);
    applicazione.setStyle(QStringLiteral("Fusion"));
    applicazione.setStyleSheet(corvello::foglio_di_stile());
    corvello::App finestra;
    finestra.show();
    return applicazione.exec();
}
