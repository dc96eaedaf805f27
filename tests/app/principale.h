// The main of every GUI test: a fixed environment (offscreen platform, C locale with UTF-8, the
// Rome time zone, a settings folder of its own) whatever the shell had, then Qt's Italian texts
// and the program's own look, then the test object.
#pragma once

#include "tema.h"
#include "traduzioni.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvello::test {

// Settings written by one run (the window's size and place) never reach another.
inline void impostazioni_proprie() {
    static char cartella[] = "/tmp/corvello-impostazioni-XXXXXX";
    if (::mkdtemp(cartella)) ::setenv("XDG_CONFIG_HOME", cartella, 1);
}

// An offscreen screen of the given size (the platform's own is 800×600).
inline void schermo_offscreen(int larghezza, int altezza) {
    static char file[] = "/tmp/corvello-schermo-XXXXXX";
    const int fd = ::mkstemp(file);
    if (fd < 0) return;
    const std::string json =
        "{\"screens\": [{\"name\": \"schermo\", \"x\": 0, \"y\": 0, \"width\": " +
        std::to_string(larghezza) + ", \"height\": " + std::to_string(altezza) +
        ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    if (FILE* f = ::fdopen(fd, "w")) {
        std::fputs(json.c_str(), f);
        std::fclose(f);
    }
    ::setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + file).c_str(), 1);
}

} // namespace corvello::test

#define CORVELLO_TEST_MAIN_SCHERMO(Classe, larghezza, altezza)                                     \
    int main(int argc, char* argv[]) {                                                             \
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);                                               \
        if ((larghezza) > 0) corvello::test::schermo_offscreen((larghezza), (altezza));            \
        ::setenv("TZ", "Europe/Rome", 1);                                                          \
        ::setenv("LANG", "C.UTF-8", 1);                                                            \
        ::unsetenv("LC_ALL");                                                                      \
        corvello::test::impostazioni_proprie();                                                    \
        QApplication applicazione(argc, argv);                                                     \
        corvello::carica_traduzioni(applicazione);                                                 \
        corvello::applica_tema(applicazione);                                                      \
        Classe prova;                                                                              \
        return QTest::qExec(&prova, argc, argv);                                                   \
    }

#define CORVELLO_TEST_MAIN(Classe) CORVELLO_TEST_MAIN_SCHERMO(Classe, 0, 0)
