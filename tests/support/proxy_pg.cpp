/*
 * Listens on a kernel-chosen loopback port, with one accepting thread that starts a relay thread
 * per connection. Each relay opens the server's Unix socket and passes bytes both ways. It splits
 * them into length-prefixed protocol messages so it can count requests, delay them and cut the
 * link around a COMMIT. The settings are atomics that every relay reads on each pass, so a test
 * can change them while connections run. Destruction sets fine_, which each loop checks after
 * every poll of at most 50 ms, then joins every thread.
 */
#include "proxy_pg.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvello::test {

namespace {

// These are start-up codes: protocol 3.0 carries its major version in the high 16 bits (3 << 16),
// and the other two ask for TLS or GSS encryption.
constexpr std::uint32_t PROTOCOLLO_3 = 196608;
constexpr std::uint32_t RICHIESTA_SSL = 80877103;
constexpr std::uint32_t RICHIESTA_GSS = 80877104;

std::uint32_t intero32(const std::string& b, std::size_t da) {
    return (std::uint32_t(static_cast<unsigned char>(b[da])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(b[da + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(b[da + 2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(b[da + 3]));
}

bool invia_tutto(int fd, const std::string& dati) {
    std::size_t inviati = 0;
    while (inviati < dati.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // test process.
        const ssize_t n = ::send(fd, dati.data() + inviati, dati.size() - inviati, MSG_NOSIGNAL);
        if (n <= 0) return false;
        inviati += static_cast<std::size_t>(n);
    }
    return true;
}

// Appends what the socket has; false at its end.
bool ricevi(int fd, std::string& in) {
    char blocco[16384];
    const ssize_t n = ::recv(fd, blocco, sizeof blocco, 0);
    if (n <= 0) return false;
    in.append(blocco, static_cast<std::size_t>(n));
    return true;
}

// The text of a statement the program sends: a simple query's, or a prepared one's.
std::string testo_istruzione(const std::string& m) {
    if (m[0] == 'Q') return std::string(m.c_str() + 5);
    if (m[0] != 'P') return {};
    // In a Parse message the statement name comes first; an unnamed one is an empty string, so its
    // NUL sits at 5 and the text starts at 6.
    const std::size_t nome = m.find('\0', 5);
    return nome == std::string::npos ? std::string() : std::string(m.c_str() + nome + 1);
}

// Takes the first whole message off `in`, typed or (before the start-up) untyped.
bool prossimo(std::string& in, bool tipizzato, std::string& messaggio) {
    const std::size_t testa = tipizzato ? 1 : 0;
    if (in.size() < testa + 4) return false;
    // The length counts itself but not the type byte: a 'Q' whose length is 12 takes 13 bytes.
    const std::size_t lunghezza = testa + intero32(in, testa);
    if (in.size() < lunghezza) return false;
    messaggio = in.substr(0, lunghezza);
    in.erase(0, lunghezza);
    return true;
}

} // namespace

ProxyPg::ProxyPg(std::filesystem::path presa) : presa_(std::move(presa)) {
    ascolto_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in indirizzo{};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lunghezza = sizeof indirizzo;
    if (::bind(ascolto_, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo) != 0 ||
        ::listen(ascolto_, 16) != 0 ||
        ::getsockname(ascolto_, reinterpret_cast<sockaddr*>(&indirizzo), &lunghezza) != 0)
        throw std::runtime_error("the proxy cannot listen");
    porta_ = ntohs(indirizzo.sin_port);
    accettazione_ = std::thread([this] { accetta(); });
}

ProxyPg::~ProxyPg() {
    fine_ = true;
    accettazione_.join();
    std::lock_guard lock(fili_mutex_);
    for (std::thread& f : fili_)
        f.join();
    ::close(ascolto_);
}

std::string ProxyPg::connessione() const {
    return "host=127.0.0.1 port=" + std::to_string(porta_) +
           " dbname=corvello user=corvello sslmode=disable gssencmode=disable";
}

void ProxyPg::accetta() {
    while (!fine_) {
        pollfd p{ascolto_, POLLIN, 0};
        // The timeout is what lets fine_ be seen; a blocking accept would leave the destructor's
        // join waiting.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int cliente = ::accept(ascolto_, nullptr, nullptr);
        if (cliente < 0) continue;
        std::lock_guard lock(fili_mutex_);
        fili_.emplace_back([this, cliente] { collega(cliente); });
    }
}

void ProxyPg::collega(int cliente) {
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un indirizzo{};
    indirizzo.sun_family = AF_UNIX;
    presa_.string().copy(indirizzo.sun_path, sizeof indirizzo.sun_path - 1);
    if (::connect(server, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo) != 0) {
        ::close(server);
        ::close(cliente);
        return;
    }
    std::string dal_cliente, dal_server;
    bool avviato = false;
    int risposte_di_un_byte = 0; // to a request for TLS or GSS: 'N', untyped
    bool commit_passato = false; // a COMMIT to cut once the server confirmed it
    while (!fine_) {
        pollfd p[2] = {{cliente, POLLIN, 0}, {server, POLLIN, 0}};
        // While muto_ is set nothing is read, so data waits in the socket buffers with both ends
        // open.
        if (::poll(p, 2, 50) <= 0 || muto_) continue;
        if (p[0].revents) {
            if (!ricevi(cliente, dal_cliente)) break;
            std::string uscita, m;
            bool taglia_dopo_l_invio = false;
            while (prossimo(dal_cliente, avviato, m)) {
                if (!avviato) {
                    const std::uint32_t codice = intero32(m, 4);
                    avviato = codice == PROTOCOLLO_3;
                    if (codice == RICHIESTA_SSL || codice == RICHIESTA_GSS) ++risposte_di_un_byte;
                } else {
                    // A Sync or a simple query is what the program waits on, so a Parse, Bind,
                    // Execute, Sync batch counts once.
                    if (m[0] == 'S' || m[0] == 'Q') ++andate_;
                    if (testo_istruzione(m) == "COMMIT") {
                        // exchange clears the setting, so only the first COMMIT seen by any
                        // connection is cut; only the exact text COMMIT matches.
                        switch (taglio_.exchange(Taglio::nessuno)) {
                        case Taglio::nessuno:
                            break;
                        case Taglio::prima:
                            // Leaving before uscita is sent drops the COMMIT together with every
                            // message read with it.
                            goto chiudi;
                        case Taglio::dopo:
                            commit_passato = true;
                            break;
                        case Taglio::durante:
                            taglia_dopo_l_invio = true;
                            break;
                        }
                    }
                }
                uscita += m;
            }
            // The delay happens once per read that carried messages: a whole batch arriving in one
            // read waits once.
            if (const int attesa = ritardo_ms_; attesa > 0 && !uscita.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(attesa));
            if (!invia_tutto(server, uscita) || taglia_dopo_l_invio) break;
        }
        if (p[1].revents) {
            if (!ricevi(server, dal_server)) break;
            std::string uscita, m;
            for (; risposte_di_un_byte > 0 && !dal_server.empty(); --risposte_di_un_byte) {
                uscita += dal_server[0];
                dal_server.erase(0, 1);
            }
            while (prossimo(dal_server, true, m)) {
                // Everything in the read that holds ReadyForQuery is dropped unsent, so the
                // program never hears the COMMIT finish.
                if (commit_passato && m[0] == 'Z') goto chiudi;
                uscita += m;
            }
            if (!invia_tutto(cliente, uscita)) break;
        }
    }
chiudi:
    ::close(server);
    ::shutdown(cliente, SHUT_RDWR);
    ::close(cliente);
}

} // namespace corvello::test
