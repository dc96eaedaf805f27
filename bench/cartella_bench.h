// A temporary working folder for one benchmark, with a fresh database.
#pragma once

#include "dati/database.h"

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace corvello::bench {

class CartellaBench {
public:
    // Saves the current directory before switching so the destructor can return to it. mkdtemp
    // replaces the trailing XXXXXX in a writable, NUL-terminated copy of the template.
    // setup_database then runs inside the new folder.
    CartellaBench() : precedente_(std::filesystem::current_path()) {
        std::string modello =
            (std::filesystem::temp_directory_path() / "corvello-bench-XXXXXX").string();
        std::vector<char> nome(modello.begin(), modello.end());
        nome.push_back('\0');
        percorso_ = ::mkdtemp(nome.data());
        std::filesystem::current_path(percorso_);
        setup_database();
    }
    // Both calls report through ec, so destruction never throws. The directory is left before it
    // is deleted.
    ~CartellaBench() {
        std::error_code ec;
        std::filesystem::current_path(precedente_, ec);
        std::filesystem::remove_all(percorso_, ec);
    }
    // Without copies, two objects can never remove the same folder.
    CartellaBench(const CartellaBench&) = delete;
    CartellaBench& operator=(const CartellaBench&) = delete;

private:
    std::filesystem::path precedente_;
    std::filesystem::path percorso_;
};

} // namespace corvello::bench
