/*
 * Checks that apri_con_comando_open runs the `open` command found on PATH with the file as its one
 * argument and no shell in between, and that a command that cannot be started comes back as a
 * failure naming 'open'.
 */
#include "cartella_temporanea.h"
#include "documenti/visualizzatore.h"

#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// Puts a folder of its own first on PATH for one test.
class PathDiProva {
public:
    // Saves the current PATH and replaces it with the given folder alone, so only commands written
    // there can be found; the destructor puts the saved value back.
    explicit PathDiProva(const fs::path& cartella) : precedente_(::getenv("PATH")) {
        ::setenv("PATH", cartella.c_str(), 1);
    }
    ~PathDiProva() { ::setenv("PATH", precedente_.c_str(), 1); }
    PathDiProva(const PathDiProva&) = delete;
    PathDiProva& operator=(const PathDiProva&) = delete;

private:
    std::string precedente_;
};

// Writes bin/open as a shell script; owner_all gives it the execute bit that PATH lookup needs.
void comando_open(const std::string& corpo) {
    fs::create_directory("bin");
    std::ofstream("bin/open") << "#!/bin/sh\n" << corpo << "\n";
    fs::permissions("bin/open", fs::perms::owner_all);
}

} // namespace

TEST(Visualizzatore, IlComandoRiceveIlFileComeUnicoArgomentoSenzaShell) {
    test::CartellaTemporanea cartella;
    comando_open(R"(printf '%s|' "$#" "$@" > argomenti.txt; exit 3)");
    PathDiProva path(cartella.percorso() / "bin");
    // Spaces, quotes and a command substitution in the name: a shell reading it would split it or
    // create the file x.
    const fs::path file = "preventivo 12 $(touch x);'cliente'.pdf";
    const Esito e = apri_con_comando_open(file);
    EXPECT_TRUE(e.ok) << e.testo; // the command's exit status does not matter
    // The script prints its argument count, then each argument, each followed by '|', so "1|name|"
    // means one argument, passed unchanged.
    EXPECT_EQ(test::leggi_file("argomenti.txt"), "1|" + file.string() + "|");
    EXPECT_FALSE(fs::exists("x"));
}

TEST(Visualizzatore, UnComandoCheNonParteEUnFallimento) {
    test::CartellaTemporanea cartella;
    fs::create_directory("vuota");
    PathDiProva path(cartella.percorso() / "vuota");
    const Esito e = apri_con_comando_open("preventivo.pdf");
    EXPECT_FALSE(e.ok);
    EXPECT_NE(e.testo.find("'open'"), std::string::npos) << e.testo;
}
