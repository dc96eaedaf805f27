/*
 * Starts the test SMTP servers once per program and lets tests read and clear what each server
 * logged, and build account settings and connection options aimed at a named server. The
 * constructor makes a temporary folder, has certificati.sh write certificates into it, launches
 * server_smtp.py with that folder and the test account, and waits for its first output line: a
 * JSON object mapping each server name to its port. Each server logs one JSON event per line to
 * <name>.log in the same folder, which eventi reads and azzera empties.
 */
#include "server_posta.h"

#include <fstream>
#include <stdexcept>
#include <stdlib.h>

namespace corvello::test {

namespace fs = std::filesystem;

namespace {

// rfind at position 0 tests only the prefix, so any name starting with "tls" counts as implicit
// TLS.
bool tls_implicito(const std::string& nome) {
    return nome.rfind("tls", 0) == 0;
}

} // namespace

ServerPosta& ServerPosta::avviato() {
    // Function-local static: built on the first call, shared by every later test, destroyed at
    // program exit.
    static ServerPosta server;
    return server;
}

ServerPosta::Cartella::Cartella() {
    std::string modello = (fs::temp_directory_path() / "corvello-smtp-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string's own buffer, so percorso receives the folder
    // actually created.
    if (!::mkdtemp(modello.data())) throw std::runtime_error("mkdtemp failed");
    percorso = modello;
}

ServerPosta::Cartella::~Cartella() {
    std::error_code ec;
    fs::remove_all(percorso, ec);
}

ServerPosta::ServerPosta() {
    const std::string servizi = CORVELLO_SERVIZI_TEST;
    if (!esegui({"/bin/sh", servizi + "/certificati.sh", cartella_.percorso.string()}))
        throw std::runtime_error("certificati.sh failed");
    // Debian's interpreter: the one first on PATH may lack aiosmtpd.
    processo_ = std::make_unique<ProcessoFiglio>(
        std::vector<std::string>{"/usr/bin/python3", servizi + "/server_smtp.py",
                                 cartella_.percorso.string(), UTENTE_PROVA, PASSWORD_PROVA});
    // Members are destroyed in reverse declaration order, so if this throws, processo_ goes before
    // cartella_ removes the folder.
    const auto pronto = processo_->leggi_riga(std::chrono::seconds(30));
    if (!pronto) throw std::runtime_error("the test SMTP servers did not start");
    const auto porte = nlohmann::json::parse(*pronto);
    for (const auto& voce : porte.items())
        porte_[voce.key()] = voce.value().get<int>();
}

std::vector<nlohmann::json> ServerPosta::eventi(const std::string& nome) const {
    // A log that cannot be opened leaves the loop unrun, giving an empty list.
    std::ifstream registro(cartella_.percorso / (nome + ".log"));
    std::vector<nlohmann::json> eventi;
    for (std::string riga; std::getline(registro, riga);)
        eventi.push_back(nlohmann::json::parse(riga));
    return eventi;
}

std::vector<std::string> ServerPosta::nomi_eventi(const std::string& nome) const {
    std::vector<std::string> nomi;
    for (const auto& e : eventi(nome))
        nomi.push_back(e.at("evento").get<std::string>());
    return nomi;
}

void ServerPosta::azzera() const {
    for (const auto& [nome, porta] : porte_)
        std::ofstream(cartella_.percorso / (nome + ".log"), std::ios::trunc);
}

OpzioniInvio ServerPosta::opzioni(const std::string& nome) const {
    OpzioniInvio o;
    o.certificati_ca = cartella_.percorso / "ca.pem";
    // For tls* servers the account names port 465 while this sends the connection to the server's
    // real port instead.
    if (tls_implicito(nome)) o.porta_di_collegamento = porta(nome);
    o.attesa_connessione = std::chrono::seconds(10);
    o.attesa_risposta = std::chrono::seconds(10);
    return o;
}

SmtpConfig ServerPosta::account(const std::string& nome) const {
    return {"localhost", tls_implicito(nome) ? Value(465) : Value(porta(nome)), UTENTE_PROVA,
            PASSWORD_PROVA};
}

} // namespace corvello::test
