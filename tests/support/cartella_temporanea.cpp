/*
 * Creates a unique folder under the system temporary directory with mkdtemp, makes it the working
 * directory, and undoes both on destruction; leggi_file returns a whole file's bytes.
 */
#include "cartella_temporanea.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <vector>

namespace corvello::test {

namespace fs = std::filesystem;

CartellaTemporanea::CartellaTemporanea() : precedente_(fs::current_path()) {
    std::string modello = (fs::temp_directory_path() / "corvello-test-XXXXXX").string();
    std::vector<char> nome(modello.begin(), modello.end());
    nome.push_back('\0');
    if (!::mkdtemp(nome.data())) throw std::runtime_error("mkdtemp failed");
    percorso_ = nome.data();
    fs::current_path(percorso_);
}

CartellaTemporanea::~CartellaTemporanea() {
    std::error_code ec;
    fs::current_path(precedente_, ec);
    // Owner rights come back before removal, so a test that took them away still leaves nothing
    // behind.
    fs::permissions(percorso_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(percorso_, ec);
}

std::string leggi_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace corvello::test
