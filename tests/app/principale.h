// The main of every GUI test: a fixed environment (offscreen platform, C locale with UTF-8, the
// Rome time zone) whatever the shell had, then the program's own look, then the test object.
#pragma once

#include "tema.h"

#include <QApplication>
#include <QTest>
#include <cstdlib>

#define CORVELLO_TEST_MAIN(Classe)                                                                 \
    int main(int argc, char* argv[]) {                                                             \
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);                                               \
        ::setenv("TZ", "Europe/Rome", 1);                                                          \
        ::setenv("LANG", "C.UTF-8", 1);                                                            \
        ::unsetenv("LC_ALL");                                                                      \
        QApplication applicazione(argc, argv);                                                     \
        corvello::applica_tema(applicazione);                                                      \
        Classe prova;                                                                              \
        return QTest::qExec(&prova, argc, argv);                                                   \
    }
