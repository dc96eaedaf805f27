// The tests' own PostgreSQL server (tests/servizi/postgres.sh): a cluster in a temporary folder,
// reached only through a Unix socket there, started once per test program at its first use and
// stopped, with its folder removed, at the program's end.
#pragma once

#include <filesystem>
#include <string>

namespace corvello::test {

class ServerPostgres {
public:
    static ServerPostgres& avviato();
    ~ServerPostgres();
    ServerPostgres(const ServerPostgres&) = delete;
    ServerPostgres& operator=(const ServerPostgres&) = delete;

    // The libpq URI of its database "corvello", user "corvello".
    const std::string& uri() const { return uri_; }

private:
    ServerPostgres();

    std::filesystem::path cartella_;
    std::string uri_;
};

} // namespace corvello::test
