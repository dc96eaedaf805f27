#include "fiscale/identificativi.h"

#include <array>
#include <cctype>

namespace corvello {

namespace {

bool cifra(char c) {
    return c >= '0' && c <= '9';
}

bool lettera(char c) {
    return c >= 'A' && c <= 'Z';
}

std::string senza_spazi_maiuscolo(std::string_view testo) {
    std::string pulito;
    for (const char c : testo)
        if (!std::isspace(static_cast<unsigned char>(c)))
            pulito += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return pulito;
}

// The check digit of a VAT number's first ten digits: the digits in odd places as they are,
// those in even places doubled (less 9 above 9), the complement of the sum's last digit.
int cifra_di_controllo_iva(std::string_view dieci) {
    int somma = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        int d = dieci[i] - '0';
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        somma += d;
    }
    return (10 - somma % 10) % 10;
}

// A person's codice fiscale: which places hold a letter, which a digit (or the letter that
// replaces it when two people would share the code), and the month's letters.
constexpr std::string_view MESI = "ABCDEHLMPRST";
constexpr std::string_view CIFRE_SOSTITUITE = "LMNPQRSTUV";
constexpr std::array<bool, 15> POSTO_DI_CIFRA = {false, false, false, false, false,
                                                 false, true,  true,  false, true,
                                                 true,  false, true,  true,  true};

// The value of each character in an odd place (1st, 3rd, …) for the check character; digits
// count as the letters of the same rank.
constexpr std::array<int, 26> VALORI_DISPARI = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

char carattere_di_controllo(std::string_view quindici) {
    int somma = 0;
    for (std::size_t i = 0; i < 15; ++i) {
        const char c = quindici[i];
        const int rango = cifra(c) ? c - '0' : c - 'A';
        somma += i % 2 == 0 ? VALORI_DISPARI[static_cast<std::size_t>(rango)] : rango;
    }
    return static_cast<char>('A' + somma % 26);
}

} // namespace

std::string normalizza_partita_iva(std::string_view testo) {
    std::string pulito = senza_spazi_maiuscolo(testo);
    if (pulito.starts_with("IT")) pulito.erase(0, 2);
    return pulito;
}

std::optional<std::string> errore_partita_iva(std::string_view testo) {
    const std::string p = normalizza_partita_iva(testo);
    if (p.empty()) return "La partita IVA è vuota.";
    for (const char c : p)
        if (!cifra(c)) return "La partita IVA deve contenere solo cifre.";
    if (p.size() != 11)
        return "La partita IVA deve avere 11 cifre (ne ha " + std::to_string(p.size()) + ").";
    if (cifra_di_controllo_iva(p) != p[10] - '0')
        return "La partita IVA non è valida: l'ultima cifra non corrisponde alle altre. "
               "Controlla di averla scritta bene.";
    return std::nullopt;
}

std::string normalizza_codice_fiscale(std::string_view testo) {
    return senza_spazi_maiuscolo(testo);
}

std::optional<std::string> errore_codice_fiscale(std::string_view testo) {
    const std::string cf = normalizza_codice_fiscale(testo);
    if (cf.empty()) return "Il codice fiscale è vuoto.";
    // A company's codice fiscale has the form of a VAT number.
    if (cf.size() == 11 && cifra(cf[0])) {
        if (errore_partita_iva(cf))
            return std::string("Il codice fiscale di 11 cifre non è valido: l'ultima cifra non "
                               "corrisponde alle altre.");
        return std::nullopt;
    }
    if (cf.size() != 16)
        return "Il codice fiscale deve avere 16 caratteri (o 11 cifre per una società); ne ha " +
               std::to_string(cf.size()) + ".";
    for (std::size_t i = 0; i < 15; ++i) {
        const char c = cf[i];
        const bool valido = POSTO_DI_CIFRA[i]
                                ? cifra(c) || CIFRE_SOSTITUITE.find(c) != std::string_view::npos
                                : lettera(c);
        if (!valido)
            return "Il codice fiscale non ha la forma giusta: il carattere " +
                   std::to_string(i + 1) + " («" + std::string(1, c) + "») dovrebbe essere " +
                   (POSTO_DI_CIFRA[i] ? "una cifra." : "una lettera.");
    }
    if (MESI.find(cf[8]) == std::string_view::npos)
        return "Il codice fiscale non ha la forma giusta: la nona lettera («" +
               std::string(1, cf[8]) + "») non indica un mese.";
    if (!lettera(cf[15]) || carattere_di_controllo(cf) != cf[15])
        return std::string("Il codice fiscale non è valido: l'ultimo carattere non corrisponde "
                           "agli altri. Controlla di averlo scritto bene.");
    return std::nullopt;
}

} // namespace corvello
