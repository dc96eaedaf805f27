// A database file as another program writes it: statements run on it directly, outside the
// program's store (no defensive configuration, its triggers firing), for the tests of files the
// program meets from elsewhere.
#pragma once

#include <filesystem>
#include <string>

namespace corvello::test {

// Runs `sql` on `file`, made when missing; a statement that fails fails the test.
void scrivi_come_altro_programma(const std::filesystem::path& file, const std::string& sql);

} // namespace corvello::test
