// A link between the program and the tests' PostgreSQL server, on 127.0.0.1, that reads the
// protocol as it passes: it counts the round trips the program makes, adds a delay to each, and
// cuts the connection around a COMMIT the way a network or a crash does.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvello::test {

class ProxyPg {
public:
    // Where the next COMMIT is cut: not at all; before it reaches the server (nothing saved);
    // after the server confirmed it (saved, but the program never hears so); right after passing
    // it on (either, as the race goes).
    enum class Taglio { nessuno, prima, dopo, durante };

    // Forwards to the server listening on the Unix socket `presa`.
    explicit ProxyPg(std::filesystem::path presa);
    ~ProxyPg();
    ProxyPg(const ProxyPg&) = delete;
    ProxyPg& operator=(const ProxyPg&) = delete;

    // A connection string to the server through this link, in clear: the link reads the protocol.
    std::string connessione() const;

    void al_prossimo_commit(Taglio taglio) { taglio_ = taglio; }
    // Added before each request the program sends, so each round trip takes that much longer.
    void ritardo(std::chrono::milliseconds attesa) {
        ritardo_ms_ = static_cast<int>(attesa.count());
    }
    // Stops passing anything on, the connections left open: a network that went silent.
    void muto(bool muto) { muto_ = muto; }

    // Requests the program sent and waited for (each statement is one) since the last call.
    int andate_e_ritorni() { return andate_.exchange(0); }

private:
    void accetta();
    void collega(int cliente);

    std::filesystem::path presa_;
    int ascolto_ = -1;
    int porta_ = 0;
    std::atomic<bool> fine_{false};
    std::atomic<Taglio> taglio_{Taglio::nessuno};
    std::atomic<int> ritardo_ms_{0};
    std::atomic<bool> muto_{false};
    std::atomic<int> andate_{0};
    std::thread accettazione_;
    std::mutex fili_mutex_;
    std::vector<std::thread> fili_;
};

} // namespace corvello::test
