// Another program at work on the same database file, for the tests that need one: it uses the
// engine directly, as any other program would, and says on standard output what it did.
//
//   altro_programma blocca FILE SECONDI   holds the file's exclusive lock for SECONDI seconds,
//                                         after printing "bloccato"
//   altro_programma scrivi FILE           adds clients "scrittore N", N = 1, 2, ..., each on a
//                                         connection of its own, printing N once it is committed,
//                                         until it is ended
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

sqlite3* apri(const char* file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(db, 5000);
    return db;
}

int blocca(const char* file, int secondi) {
    sqlite3* db = apri(file);
    if (!db || sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::printf("errore: %s\n", db ? sqlite3_errmsg(db) : "apertura");
        return 1;
    }
    std::printf("bloccato\n");
    std::fflush(stdout);
    ::sleep(static_cast<unsigned>(secondi));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

int scrivi(const char* file) {
    for (long n = 1;; ++n) {
        sqlite3* db = apri(file);
        const std::string sql =
            "INSERT INTO clienti (ragione_sociale) VALUES ('scrittore " + std::to_string(n) + "')";
        if (db && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
            std::printf("%ld\n", n);
        else
            std::printf("errore: %s\n", db ? sqlite3_errmsg(db) : "apertura");
        std::fflush(stdout);
        sqlite3_close(db);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string azione = argc > 2 ? argv[1] : "";
    if (azione == "blocca" && argc == 4) return blocca(argv[2], std::stoi(argv[3]));
    if (azione == "scrivi") return scrivi(argv[2]);
    std::fprintf(stderr, "uso: altro_programma blocca FILE SECONDI | scrivi FILE\n");
    return 2;
}
