#include "dati/risposta_all_avvio.h"

#include <cstdint>

namespace corvello {

namespace {

constexpr std::uint32_t PROTOCOLLO_3 = 196608;
// An answer longer than this is not a start-up's.
constexpr std::uint32_t RISPOSTA_MASSIMA = 64 * 1024;
// More messages than a start-up sends before it is ready.
constexpr int MESSAGGI_MASSIMI = 100;

void aggiungi_intero(std::string& dati, std::uint32_t n) {
    for (int spostamento : {24, 16, 8, 0})
        dati.push_back(static_cast<char>((n >> spostamento) & 0xff));
}

std::uint32_t leggi_intero(const char* dati) {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n = (n << 8) | static_cast<unsigned char>(dati[i]);
    return n;
}

} // namespace

RispostaAllAvvio risposta_all_avvio(const CanaleAvvio& canale, const std::string& utente,
                                    const std::string& database) {
    std::string corpo;
    aggiungi_intero(corpo, PROTOCOLLO_3);
    for (const std::string* testo : {&utente, &database}) {
        corpo += testo == &utente ? "user" : "database";
        corpo.push_back('\0');
        corpo += *testo;
        corpo.push_back('\0');
    }
    corpo.push_back('\0');
    std::string messaggio;
    aggiungi_intero(messaggio, static_cast<std::uint32_t>(corpo.size() + 4));
    messaggio += corpo;
    if (!canale.scrivi(messaggio)) return NessunaRisposta{};

    // A server that lets the user in without a password still refuses afterwards (a database
    // that is not there): its messages are read until the refusal or the readiness.
    for (int messaggi = 0; messaggi < MESSAGGI_MASSIMI; ++messaggi) {
        char testata[5];
        if (!canale.leggi(testata, sizeof testata)) return NessunaRisposta{};
        const std::uint32_t lunghezza = leggi_intero(testata + 1);
        if (lunghezza < 4 || lunghezza > RISPOSTA_MASSIMA) return NessunaRisposta{};
        std::string resto(lunghezza - 4, '\0');
        if (!resto.empty() && !canale.leggi(resto.data(), resto.size())) return NessunaRisposta{};
        switch (testata[0]) {
        case 'R':
            if (resto.size() < 4) return NessunaRisposta{};
            if (leggi_intero(resto.data()) != 0) return ChiedeAutenticazione{false};
            continue;
        case 'S': // a parameter of the session
        case 'K': // the key to cancel its statements
        case 'N': // a notice
            continue;
        case 'Z':
            return ChiedeAutenticazione{true};
        case 'E':
            // Fields: a code byte and a text each, the last followed by a zero byte.
            for (std::size_t i = 0; i < resto.size() && resto[i] != '\0';) {
                const char campo = resto[i++];
                const std::size_t fine = resto.find('\0', i);
                if (fine == std::string::npos) break;
                if (campo == 'C') return RifiutoAllAvvio{resto.substr(i, fine - i)};
                i = fine + 1;
            }
            return NessunaRisposta{};
        default:
            return NessunaRisposta{};
        }
    }
    return NessunaRisposta{};
}

std::string motivo_dalla_risposta(const RispostaAllAvvio& risposta, const std::string& database,
                                  const std::string& accesso_rifiutato) {
    if (const auto* chiede = std::get_if<ChiedeAutenticazione>(&risposta))
        return chiede->accettato ? "il server non ha accettato la connessione, ma ora risponde: "
                                   "riprova"
                                 : accesso_rifiutato;
    const auto* rifiuto = std::get_if<RifiutoAllAvvio>(&risposta);
    // A server that closes without a word is not refusing a password: it asks for one first.
    if (!rifiuto)
        return "il server ha chiuso la connessione senza dire perché: riprova tra qualche "
               "secondo, e se si ripete chiedi all'amministratore";
    if (rifiuto->codice == "57P03")
        return "il server si sta avviando o si sta fermando: riprova tra qualche secondo";
    if (rifiuto->codice == "53300")
        return "il server ha già tutte le connessioni che accetta: riprova tra poco, o chiedi "
               "all'amministratore di aumentarle";
    if (rifiuto->codice == "3D000")
        return "sul server non c'è il database «" + database + "»: controlla il nome del database";
    if (rifiuto->codice == "28000")
        return "il server non accetta questo utente da questo PC: chiedi all'amministratore di "
               "consentirlo";
    return accesso_rifiutato;
}

} // namespace corvello
