/*
 * Opens the file with SQLite directly and runs the whole text through sqlite3_exec. Any error text
 * is copied and freed, and the connection is closed before the assertion, so a failed statement
 * leaves the file closed.
 */
#include "file_altrui.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace corvello::test {

void scrivi_come_altro_programma(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK) << file;
    char* errore = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &errore);
    const std::string messaggio = errore ? errore : "";
    sqlite3_free(errore);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << messaggio;
}

} // namespace corvello::test
