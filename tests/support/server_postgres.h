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
    // A second one that also listens on 127.0.0.1 with TLS, its certificate for "localhost"
    // signed by `certificato_ca()`.
    static ServerPostgres& con_tls();
    ~ServerPostgres();
    ServerPostgres(const ServerPostgres&) = delete;
    ServerPostgres& operator=(const ServerPostgres&) = delete;

    // The libpq URI of its database "corvello", user "corvello".
    const std::string& uri() const { return uri_; }
    // With TLS: its port on 127.0.0.1, and the certificates made for it (certificati.sh).
    int porta() const { return porta_; }
    // The Unix socket it listens on.
    std::filesystem::path presa() const {
        return cartella_ / (".s.PGSQL." + std::to_string(porta_));
    }
    std::filesystem::path certificato(const char* nome) const { return cartella_ / "cert" / nome; }
    // Stops it, at once as a crash would (`immediato`) or after closing its sessions, and starts
    // it again; false when it did not come back.
    bool riavvia(bool immediato);

private:
    explicit ServerPostgres(bool tls);

    std::filesystem::path cartella_;
    std::string uri_;
    int porta_ = 5432;
};

} // namespace corvello::test
