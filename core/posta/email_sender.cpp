#include "posta/email_sender.h"

#include "testo/formato.h"
#include "posta/libreria_posta.h"
#include "posta/mime.h"
#include "posta/spiegazione_posta.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace corvello {

namespace fs = std::filesystem;

namespace {

constexpr const char* SUCCESSO = "Email inviata con successo!";
constexpr const char* ERRORE_TECNICO = "Errore tecnico invio: ";
constexpr int PORTA_TLS_IMPLICITO = 465;
// The order in which login is tried; libcurl would pick one and never fall back.
constexpr std::array<const char*, 3> MECCANISMI = {"CRAM-MD5", "PLAIN", "LOGIN"};

Esito errore_tecnico(std::string descrizione) {
    return {false, ERRORE_TECNICO + std::move(descrizione)};
}

bool spazio(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The port as a decimal integer; a text may have blanks around it.
std::optional<std::int64_t> porta_numerica(const Value& porta) {
    if (porta.e_intero()) return porta.intero();
    if (porta.e_reale()) {
        const double v = porta.reale();
        if (v == static_cast<double>(static_cast<std::int64_t>(v)))
            return static_cast<std::int64_t>(v);
        return std::nullopt;
    }
    if (!porta.e_testo()) return std::nullopt;
    std::string_view testo = porta.testo();
    while (!testo.empty() && spazio(testo.front()))
        testo.remove_prefix(1);
    while (!testo.empty() && spazio(testo.back()))
        testo.remove_suffix(1);
    const bool negativo = !testo.empty() && testo.front() == '-';
    if (!testo.empty() && (testo.front() == '+' || negativo)) testo.remove_prefix(1);
    if (testo.empty() || testo.front() == '-') return std::nullopt;
    std::int64_t numero = 0;
    const auto [fine, ec] = std::from_chars(testo.data(), testo.data() + testo.size(), numero);
    if (ec != std::errc() || fine != testo.data() + testo.size()) return std::nullopt;
    return negativo ? -numero : numero;
}

std::string descrivi_porta(const Value& porta) {
    if (porta.e_nullo()) return "porta mancante";
    return "porta non valida: \"" + testo_valore(porta) + "\"";
}

bool ha_controlli(std::string_view testo) {
    for (unsigned char c : testo)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// `testo` between `apertura` and `chiusura`: "[::1]", "<info@rossi.it>".
std::string racchiuso(std::string_view testo, char apertura, char chiusura) {
    std::string uscita;
    uscita.reserve(testo.size() + 2);
    uscita.push_back(apertura);
    uscita.append(testo);
    uscita.push_back(chiusura);
    return uscita;
}

// The file's bytes, or the reason they cannot be read.
std::optional<std::string> leggi_allegato(const fs::path& percorso, std::string& errore) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(percorso.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        errore = std::strerror(errno);
        return std::nullopt;
    }
    std::string contenuto;
    std::array<char, 65536> blocco;
    std::size_t letti = 0;
    while ((letti = std::fread(blocco.data(), 1, blocco.size(), file.get())) > 0)
        contenuto.append(blocco.data(), letti);
    if (std::ferror(file.get())) {
        errore = std::strerror(errno);
        return std::nullopt;
    }
    return contenuto;
}

void inizializza_curl(const FunzioniPosta& curl) {
    // Once per process: the first thread runs it, any other waits for it.
    static const CURLcode inizio = curl.curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)inizio;
}

struct LiberaCurl {
    const FunzioniPosta* curl;
    void operator()(CURL* h) const { curl->curl_easy_cleanup(h); }
    void operator()(CURLU* u) const { curl->curl_url_cleanup(u); }
    void operator()(curl_slist* l) const { curl->curl_slist_free_all(l); }
};
template <typename T> using CurlPtr = std::unique_ptr<T, LiberaCurl>;

// What the server answered, collected from libcurl's trace of incoming lines. Only incoming
// lines are kept: outgoing ones carry the credentials.
struct Dialogo {
    std::string riga_parziale;
    std::string risposta_in_corso;
    std::string ultimo_rifiuto; // the last reply with a 4xx or 5xx code
    bool autenticato = false;   // the server has accepted a login (reply 235)
    bool fermato_senza_login = false;
};

int traccia(CURL*, curl_infotype tipo, char* dati, std::size_t lunghezza, void* utente) {
    if (tipo != CURLINFO_HEADER_IN) return 0;
    auto& dialogo = *static_cast<Dialogo*>(utente);
    dialogo.riga_parziale.append(dati, lunghezza);
    std::size_t fine_riga = 0;
    while ((fine_riga = dialogo.riga_parziale.find('\n')) != std::string::npos) {
        std::string riga = dialogo.riga_parziale.substr(0, fine_riga);
        dialogo.riga_parziale.erase(0, fine_riga + 1);
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        if (!dialogo.risposta_in_corso.empty()) dialogo.risposta_in_corso += ' ';
        dialogo.risposta_in_corso += riga;
        // "250-..." continues a reply, "250 ..." or "250" ends it.
        if (riga.size() <= 3 || riga[3] != '-') {
            if (riga.rfind("235", 0) == 0) dialogo.autenticato = true;
            // libcurl may still send QUIT after a refusal: its "221 Bye" says nothing.
            if (riga[0] == '4' || riga[0] == '5')
                dialogo.ultimo_rifiuto = std::move(dialogo.risposta_in_corso);
            dialogo.risposta_in_corso.clear();
        }
    }
    return 0;
}

// Called after greeting, STARTTLS and login, before MAIL FROM. libcurl skips the login when the
// server offers no authentication at all; the message must not go out unauthenticated then.
int prima_della_busta(void* utente, char*, char*, int, int) {
    auto& dialogo = *static_cast<Dialogo*>(utente);
    if (dialogo.autenticato) return CURL_PREREQFUNC_OK;
    dialogo.fermato_senza_login = true;
    return CURL_PREREQFUNC_ABORT;
}

struct Lettura {
    std::string_view dati;
    std::size_t posizione = 0;
};

std::size_t leggi_messaggio(char* buffer, std::size_t dimensione, std::size_t quanti,
                            void* utente) {
    auto& lettura = *static_cast<Lettura*>(utente);
    const std::size_t n = std::min(dimensione * quanti, lettura.dati.size() - lettura.posizione);
    std::memcpy(buffer, lettura.dati.data() + lettura.posizione, n);
    lettura.posizione += n;
    return n;
}

struct Invio {
    const FunzioniPosta& curl;
    CURLU* indirizzo;
    const SmtpConfig& config;
    const std::string& utente; // the sender's address without a name: the login
    std::string mittente;      // "<sender's address>"
    curl_slist* destinatari;   // "<recipient's address>"
    std::string_view messaggio;
    const OpzioniInvio& opzioni;
};

struct Tentativo {
    CURLcode codice = CURLE_OK;
    std::string errore;                // libcurl's error buffer
    long codice_risposta = 0;          // the reply code libcurl reports
    std::string rifiuto;               // the text of its last refusal
    bool senza_autenticazione = false; // the server offered no login at all
};

std::string descrivi(const FunzioniPosta& curl, const Tentativo& t) {
    std::string descrizione = curl.curl_easy_strerror(t.codice);
    std::string dettaglio = t.errore;
    while (!dettaglio.empty() && spazio(dettaglio.back()))
        dettaglio.pop_back();
    if (!dettaglio.empty() && dettaglio != descrizione) descrizione += ": " + dettaglio;
    // Only a refusal says something the person can act on; a positive reply would mislead.
    if (t.codice_risposta >= 400 && !t.rifiuto.empty())
        descrizione += " (risposta del server: " + t.rifiuto + ")";
    return spiega_errore_posta(t.codice, descrizione);
}

// One whole dialogue with the login forced to `meccanismo`.
Tentativo tenta(const Invio& invio, const char* meccanismo) {
    const FunzioniPosta& curl = invio.curl;
    Tentativo esito;
    const CurlPtr<CURL> h(curl.curl_easy_init(), {&curl});
    if (!h) {
        esito.codice = CURLE_FAILED_INIT;
        return esito;
    }
    std::array<char, CURL_ERROR_SIZE> errore{};
    Dialogo dialogo;
    Lettura lettura{invio.messaggio};
    const std::string opzioni_login = std::string("AUTH=") + meccanismo;
    const std::string collegamento =
        invio.opzioni.porta_di_collegamento
            ? ":::" + std::to_string(*invio.opzioni.porta_di_collegamento)
            : std::string();
    const CurlPtr<curl_slist> collegamenti(
        collegamento.empty() ? nullptr : curl.curl_slist_append(nullptr, collegamento.c_str()),
        {&curl});
    CURL* c = h.get();

    curl.curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errore.data());
    curl.curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl.curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl.curl_easy_setopt(c, CURLOPT_CURLU, invio.indirizzo);
    if (collegamenti) curl.curl_easy_setopt(c, CURLOPT_CONNECT_TO, collegamenti.get());
    // Nothing may go out in the clear: without STARTTLS the dialogue stops after EHLO.
    curl.curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl.curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!invio.opzioni.certificati_ca.empty())
        curl.curl_easy_setopt(c, CURLOPT_CAINFO, invio.opzioni.certificati_ca.c_str());
    curl.curl_easy_setopt(c, CURLOPT_USERNAME, invio.utente.c_str());
    curl.curl_easy_setopt(c, CURLOPT_PASSWORD, invio.config.password.c_str());
    curl.curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, opzioni_login.c_str());
    curl.curl_easy_setopt(c, CURLOPT_MAIL_FROM, invio.mittente.c_str());
    curl.curl_easy_setopt(c, CURLOPT_MAIL_RCPT, invio.destinatari);
    curl.curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl.curl_easy_setopt(c, CURLOPT_READFUNCTION, &leggi_messaggio);
    curl.curl_easy_setopt(c, CURLOPT_READDATA, &lettura);
    curl.curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE,
                          static_cast<curl_off_t>(invio.messaggio.size()));
    curl.curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT,
                          static_cast<long>(invio.opzioni.attesa_connessione.count()));
    curl.curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                          static_cast<long>(invio.opzioni.attesa_risposta.count()));
    curl.curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                          static_cast<long>(invio.opzioni.attesa_risposta.count()));
    curl.curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &traccia);
    curl.curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogo);
    curl.curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, &prima_della_busta);
    curl.curl_easy_setopt(c, CURLOPT_PREREQDATA, &dialogo);
    curl.curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    esito.codice = curl.curl_easy_perform(c);
    esito.errore = errore.data();
    curl.curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &esito.codice_risposta);
    esito.rifiuto = dialogo.ultimo_rifiuto;
    esito.senza_autenticazione = dialogo.fermato_senza_login;
    return esito;
}

// Tries each login mechanism in turn. A mechanism that the server does not offer fails
// before anything is sent; one that it refuses fails with its reply.
Esito invia(const Invio& invio) {
    const std::string non_offerta =
        "Il server di posta non offre l'autenticazione CRAM-MD5, PLAIN o LOGIN. Dettaglio "
        "tecnico: " +
        std::string(invio.curl.curl_easy_strerror(CURLE_LOGIN_DENIED));
    std::optional<Tentativo> rifiuto;
    for (const char* meccanismo : MECCANISMI) {
        Tentativo t = tenta(invio, meccanismo);
        if (t.codice == CURLE_OK) return {true, SUCCESSO};
        if (t.senza_autenticazione) return errore_tecnico(non_offerta);
        if (t.codice != CURLE_LOGIN_DENIED) return errore_tecnico(descrivi(invio.curl, t));
        if (t.codice_risposta >= 400) rifiuto = std::move(t);
    }
    return errore_tecnico(rifiuto ? descrivi(invio.curl, *rifiuto) : non_offerta);
}

// `mittente` and `destinatario` are the addresses alone, for the envelope; the headers show
// the texts as given.
Esito invia_messaggio(const SmtpConfig& config, std::int64_t porta, const std::string& mittente,
                      const std::string& destinatario, std::string_view to_email,
                      std::string_view subject, std::string_view body,
                      const fs::path& attachment_path, const OpzioniInvio& opzioni) {
    if (porta < 1 || porta > 65535) return errore_tecnico(descrivi_porta(config.port));
    // A line end in an address would let it add commands of its own to the dialogue.
    if (ha_controlli(config.username) || ha_controlli(to_email))
        return errore_tecnico("indirizzo con caratteri di controllo");

    Messaggio messaggio{config.username, std::string(to_email), std::string(subject),
                        std::string(body), std::nullopt};
    std::error_code ec;
    if (!attachment_path.empty() && fs::exists(attachment_path, ec)) {
        std::string errore;
        auto contenuto = leggi_allegato(attachment_path, errore);
        if (!contenuto)
            return errore_tecnico("impossibile leggere l'allegato " + attachment_path.string() +
                                  ": " + errore);
        messaggio.allegato = Allegato{attachment_path.filename().string(), std::move(*contenuto)};
    }
    const std::string testo = componi_messaggio(messaggio);

    const LibreriaPosta& libreria = libreria_posta();
    if (!libreria.funzioni) return errore_tecnico(libreria.errore);
    const FunzioniPosta& curl = *libreria.funzioni;
    inizializza_curl(curl);
    const CurlPtr<CURLU> indirizzo(curl.curl_url(), {&curl});
    if (!indirizzo) return errore_tecnico("memoria esaurita");
    std::string host = config.server;
    // An IPv6 address goes between brackets in a URL.
    const bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
    if (ipv6) host = racchiuso(host, '[', ']');
    const std::string porta_testo = std::to_string(porta);
    const std::string percorso = std::string("/").append(dominio_mittente(mittente));
    CURLUcode uc = curl.curl_url_set(indirizzo.get(), CURLUPART_SCHEME,
                                     porta == PORTA_TLS_IMPLICITO ? "smtps" : "smtp", 0);
    if (!uc) uc = curl.curl_url_set(indirizzo.get(), CURLUPART_HOST, host.c_str(), 0);
    if (uc)
        return errore_tecnico("server non valido \"" + config.server +
                              "\": " + curl.curl_url_strerror(uc));
    uc = curl.curl_url_set(indirizzo.get(), CURLUPART_PORT, porta_testo.c_str(), 0);
    if (!uc) uc = curl.curl_url_set(indirizzo.get(), CURLUPART_PATH, percorso.c_str(), 0);
    if (uc) return errore_tecnico(curl.curl_url_strerror(uc));

    const CurlPtr<curl_slist> destinatari(
        curl.curl_slist_append(nullptr, racchiuso(destinatario, '<', '>').c_str()), {&curl});
    return invia({curl, indirizzo.get(), config, mittente, racchiuso(mittente, '<', '>'),
                  destinatari.get(), testo, opzioni});
}

} // namespace

Esito send_email_with_attachment(const SmtpConfig& smtp_config, std::string_view to_email,
                                 std::string_view subject, std::string_view body,
                                 const fs::path& attachment_path, const OpzioniInvio& opzioni) {
    try {
        const auto porta = porta_numerica(smtp_config.port);
        if (!porta) return errore_tecnico(descrivi_porta(smtp_config.port));
        // "Nome <indirizzo>" is accepted on both sides: only the address goes in the envelope.
        const std::string mittente = scomponi_indirizzo(smtp_config.username).casella;
        const std::string destinatario = scomponi_indirizzo(to_email).casella;
        if (mittente.find('@') == std::string::npos || destinatario.find('@') == std::string::npos)
            return {false, "Indirizzo email non valido. Mittente: " + smtp_config.username +
                               ", Destinatario: " + std::string(to_email)};
        return invia_messaggio(smtp_config, *porta, mittente, destinatario, to_email, subject, body,
                               attachment_path, opzioni);
    } catch (const std::exception& e) {
        return errore_tecnico(e.what());
    }
}

} // namespace corvello
