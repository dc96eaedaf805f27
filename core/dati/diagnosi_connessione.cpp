/*
 * Finds out why a PostgreSQL connection fails by repeating its first steps itself. It takes the
 * first host and port from the parameters, then connects either through the server's Unix socket
 * or over TCP. Over TCP it sends the protocol's TLS request and, when the server agrees, makes the
 * handshake with the functions libreria_ssl provides, checking the certificate when sslmode asks
 * for verification. Last, a start-up message sent through risposta_all_avvio, in clear or through
 * TLS, yields the server's own refusal. Each step that fails returns its own Italian sentence, and
 * Presa closes the socket on every path out.
 */
#include "dati/diagnosi_connessione.h"

#include "dati/libreria_ssl.h"
#include "dati/risposta_all_avvio.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <netdb.h>
#include <openssl/x509_vfy.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvello {

namespace {

// The request a client sends to ask a PostgreSQL server for TLS: its length and its code.
constexpr std::array<unsigned char, 8> RICHIESTA_TLS = {0, 0, 0, 8, 0x04, 0xd2, 0x16, 0x2f};

// Passed to motivo_dalla_risposta as the text for a refused access.
const std::string ACCESSO_RIFIUTATO =
    "il server ha rifiutato l'accesso: controlla l'utente, la password e il nome del database";

// Owns a socket and closes it on destruction when it is not negative, so the -1 of a failed
// connection can be held as well; it cannot be copied, so the socket is closed once.
class Presa {
public:
    explicit Presa(int fd) : fd_(fd) {}
    ~Presa() {
        if (fd_ >= 0) ::close(fd_);
    }
    Presa(const Presa&) = delete;
    Presa& operator=(const Presa&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// A TCP connection to `host`:`porta` within the connection's wait, with the same wait on every
// read and write afterwards; -1 when none of the host's addresses answers.
int collega(const std::string& host, const std::string& porta) {
    // ai_family is left at zero (AF_UNSPEC), so IPv4 and IPv6 addresses are both tried, in the
    // order getaddrinfo returns them.
    addrinfo richiesta{};
    richiesta.ai_socktype = SOCK_STREAM;
    addrinfo* indirizzi = nullptr;
    if (::getaddrinfo(host.c_str(), porta.c_str(), &richiesta, &indirizzi) != 0) return -1;
    // Frees the address list on every return, including the one inside the loop.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> tutti(indirizzi, ::freeaddrinfo);
    for (const addrinfo* a = indirizzi; a; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int esito = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // While the connection is in progress, the socket is waited on for writability for up to
        // ATTESA_CONNESSIONE_S seconds, and SO_ERROR then tells whether it succeeded; a timeout, a
        // poll failure or any error moves on to the next address.
        if (esito != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int errore = 0;
            socklen_t lunghezza = sizeof errore;
            esito = ::poll(&p, 1, ATTESA_CONNESSIONE_S * 1000) == 1 &&
                            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &errore, &lunghezza) == 0 &&
                            errore == 0
                        ? 0
                        : -1;
        }
        if (esito == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            timeval attesa{ATTESA_CONNESSIONE_S, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &attesa, sizeof attesa);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &attesa, sizeof attesa);
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

bool e_indirizzo_ip(const std::string& host) {
    // Sixteen bytes hold an IPv6 address; a literal address must be matched as an IP rather than
    // as a host name.
    std::array<unsigned char, 16> buffer{};
    return ::inet_pton(AF_INET, host.c_str(), buffer.data()) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), buffer.data()) == 1;
}

// A TLS session of the program's own on a connected socket: the certificate's verification as
// the engine of TLS reports it, then the start-up message through it.
class SessioneTls {
public:
    // The handshake; false when it could not be made.
    bool avvia(int fd, const std::string& host, const std::string& autorita, bool nome) {
        const LibreriaSsl& libreria = libreria_ssl();
        // False when the TLS functions are not available.
        if (!libreria.funzioni) return false;
        f_ = &*libreria.funzioni;
        contesto_ = {f_->SSL_CTX_new(f_->TLS_client_method()), f_->SSL_CTX_free};
        if (!contesto_) return false;
        // An authority that cannot be loaded does not stop the handshake: verifica then reports a
        // missing issuer, which tells the user to give the CA certificate.
        autorita_letta_ =
            f_->SSL_CTX_load_verify_locations(contesto_.get(), autorita.c_str(), nullptr) == 1;
        tls_ = {f_->SSL_new(contesto_.get()), f_->SSL_free};
        if (!tls_ || f_->SSL_set_fd(tls_.get(), fd) != 1) return false;
        // The name is checked only when asked, for verify-full; otherwise verification covers the
        // chain alone.
        if (nome) {
            if (e_indirizzo_ip(host))
                f_->X509_VERIFY_PARAM_set1_ip_asc(f_->SSL_get0_param(tls_.get()), host.c_str());
            else
                f_->SSL_set1_host(tls_.get(), host.c_str());
        }
        // The name the server's certificate is asked for, as libpq asks it.
        f_->SSL_ctrl(tls_.get(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                     const_cast<char*>(host.c_str()));
        // Without a verifying callback the handshake goes through whatever the certificate, and
        // the result tells why it would not be trusted.
        return f_->SSL_connect(tls_.get()) == 1;
    }
    // X509_V_OK, or why the certificate would not be trusted.
    long verifica() const {
        return autorita_letta_ ? f_->SSL_get_verify_result(tls_.get())
                               : X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY;
    }
    CanaleAvvio canale() {
        return {[this](const std::string& dati) {
                    // A write counts only when a single call writes every byte.
                    return f_->SSL_write(tls_.get(), dati.data(), static_cast<int>(dati.size())) ==
                           static_cast<int>(dati.size());
                },
                [this](char* dove, std::size_t quanti) {
                    // Reads until exactly `quanti` bytes have arrived; an end of stream or an
                    // error returns false.
                    while (quanti > 0) {
                        const int letti = f_->SSL_read(tls_.get(), dove, static_cast<int>(quanti));
                        if (letti <= 0) return false;
                        dove += letti;
                        quanti -= static_cast<std::size_t>(letti);
                    }
                    return true;
                }};
    }

private:
    // Set by avvia: verifica and canale use it, so they may follow only an avvia that succeeded.
    const FunzioniSsl* f_ = nullptr;
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> contesto_{nullptr, nullptr};
    std::unique_ptr<SSL, void (*)(SSL*)> tls_{nullptr, nullptr};
    bool autorita_letta_ = false;
};

CanaleAvvio canale_semplice(int fd) {
    return {[fd](const std::string& dati) {
                // MSG_NOSIGNAL makes a peer that closed its end give an error rather than SIGPIPE.
                return ::send(fd, dati.data(), dati.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(dati.size());
            },
            [fd](char* dove, std::size_t quanti) {
                while (quanti > 0) {
                    const ssize_t letti = ::recv(fd, dove, quanti, 0);
                    if (letti <= 0) return false;
                    dove += letti;
                    quanti -= static_cast<std::size_t>(letti);
                }
                return true;
            }};
}

// A connection to the server's socket on this PC, with the connection's wait on reads.
int collega_localmente(const std::filesystem::path& presa) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un indirizzo{};
    indirizzo.sun_family = AF_UNIX;
    const std::string percorso = presa.string();
    // sun_path must hold the path and its terminating NUL; a longer path fails without connecting.
    if (percorso.size() >= sizeof indirizzo.sun_path) {
        ::close(fd);
        return -1;
    }
    std::memcpy(indirizzo.sun_path, percorso.c_str(), percorso.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo) != 0) {
        ::close(fd);
        return -1;
    }
    timeval attesa{ATTESA_CONNESSIONE_S, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &attesa, sizeof attesa);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &attesa, sizeof attesa);
    return fd;
}

// The user and the database a connection asks for, as libpq fills them in when not given.
std::pair<std::string, std::string> utente_e_database(const ParametriConnessione& parametri) {
    std::string utente = valore_parametro(parametri, "user");
    // With no user given, the effective user's login name; with no database given, the user's
    // name.
    if (utente.empty())
        if (const passwd* p = ::getpwuid(::geteuid())) utente = p->pw_name;
    std::string database = valore_parametro(parametri, "dbname");
    if (database.empty()) database = utente;
    return {utente, database};
}

std::string certificato_non_valido(long codice, const std::string& host) {
    // Self-signed certificates and missing issuers share one message, pointing to the «Certificato
    // CA» field; codes not listed are shown by number.
    switch (codice) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return "il certificato del server non è per il nome «" + host +
               "»: indica il nome del server come è scritto nel suo certificato";
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "il certificato del server è scaduto: l'amministratore deve rinnovarlo";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "il certificato del server non è ancora valido: controlla la data di questo PC";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return "il certificato del server non è firmato da un'autorità che questo PC conosce: "
               "indica in «Certificato CA» il certificato dell'autorità che lo ha firmato";
    default:
        return "il certificato del server non si è potuto verificare (codice " +
               std::to_string(codice) + ")";
    }
}

} // namespace

std::string diagnosi_connessione(const ParametriConnessione& parametri) {
    // Named apart: a lambda may not capture a structured binding's names with every compiler.
    const auto chi = utente_e_database(parametri);
    const std::string& utente = chi.first;
    const std::string& database = chi.second;
    // What the server answers to a start-up: why it refused, from the code it gives.
    auto dal_server = [&](const CanaleAvvio& canale) {
        return motivo_dalla_risposta(risposta_all_avvio(canale, utente, database), database,
                                     ACCESSO_RIFIUTATO);
    };
    std::string host = valore_parametro(parametri, "host");
    // Only the first entry of a list is checked: "db1,db2" gives "db1", and an empty port gives
    // 5432.
    host = host.substr(0, host.find(','));
    std::string porta = valore_parametro(parametri, "port");
    porta = porta.empty() ? "5432" : porta.substr(0, porta.find(','));
    // An empty host, or one that is a directory path, means the server's socket on this PC, such
    // as /var/run/postgresql/.s.PGSQL.5432.
    if (host.empty() || host.starts_with('/')) {
        // A server on this PC, through its socket: encryption does not apply.
        const std::filesystem::path presa =
            std::filesystem::path(host.empty() ? "/var/run/postgresql" : host) /
            (".s.PGSQL." + porta);
        std::error_code ec;
        // The error_code form makes an unreadable path count as missing rather than throw.
        if (!std::filesystem::exists(presa, ec))
            return "il server non è in esecuzione su questo PC (manca «" + presa.string() + "»)";
        const Presa locale(collega_localmente(presa));
        if (locale.fd() < 0)
            return "il server su questo PC non accetta connessioni (su «" + presa.string() + "»)";
        return dal_server(canale_semplice(locale.fd()));
    }
    const Presa presa(collega(host, porta));
    if (presa.fd() < 0)
        return "il server «" + host + "» non risponde sulla porta " + porta +
               ": controlla il nome, la porta e la rete";
    char risposta = 0;
    // The server answers the TLS request with a single byte; failing to send it or to get that
    // byte back means this is not a PostgreSQL server.
    if (::send(presa.fd(), RICHIESTA_TLS.data(), RICHIESTA_TLS.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(RICHIESTA_TLS.size()) ||
        ::recv(presa.fd(), &risposta, 1, 0) != 1)
        return "il server «" + host + "» sulla porta " + porta +
               " non risponde come un database PostgreSQL";
    const std::string modo = valore_parametro(parametri, "sslmode");
    // require, verify-ca and verify-full need encryption; any other mode, or none, falls back to
    // plain.
    const bool richiesta = modo == "require" || modo.starts_with("verify-");
    // When encryption is required and the server refuses it, the start-up, and so the password, is
    // never sent; otherwise it continues in clear on the same socket.
    if (risposta != 'S')
        return richiesta ? "il server non offre una connessione cifrata, e la password non gli "
                           "è stata mandata: chiedi all'amministratore di attivare la "
                           "cifratura (ssl = on), oppure, se il server è in una rete locale "
                           "fidata, spunta «Rete locale fidata: connessione non cifrata»"
                         : dal_server(canale_semplice(presa.fd()));
    const std::string autorita = valore_parametro(parametri, "sslrootcert");
    SessioneTls tls;
    // The server's name is checked only for verify-full; the authority is sslrootcert when given,
    // else the system's.
    if (!tls.avvia(presa.fd(), host, autorita.empty() ? AUTORITA_DI_SISTEMA : autorita,
                   modo == "verify-full"))
        return "la connessione cifrata con il server non si è potuta stabilire";
    // With require, the certificate's verdict is not looked at; only the verify- modes act on it.
    if (modo.starts_with("verify-"))
        if (const long verificato = tls.verifica(); verificato != X509_V_OK)
            return certificato_non_valido(verificato, host);
    // The handshake succeeded, so the start-up goes through the encrypted channel.
    return dal_server(tls.canale());
}

} // namespace corvello
