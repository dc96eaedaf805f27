// The yardstick for start-up: a bare Qt Widgets window with one label, shown.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication applicazione(argc, argv);
    QMainWindow finestra;
    finestra.setCentralWidget(new QLabel(QStringLiteral("Finestra vuota"), &finestra));
    finestra.resize(1500, 950);
    finestra.show();
    return applicazione.exec();
}
