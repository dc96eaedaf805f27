/*
 * Reads a number typed Italian style. leggi_numero_digitato first accepts text equal to what the
 * program itself showed, then trims blanks and splits off one sign. If a comma is present it is
 * the decimal separator, and any points before it must form thousands groups. Without a comma,
 * punti_migliaia sorts the points: text that is not grouped goes to leggi_numero as it is, exactly
 * one group is ambiguous, and two or more groups are stripped. spiega_numero_ambiguo words both
 * readings for the user.
 */
#include "testo/numero_digitato.h"

#include "testo/formato.h"

#include <algorithm>

namespace corvello {

namespace {

constexpr std::string_view BLANCHI = " \t\n\r\f\v";

std::string_view senza_blanchi(std::string_view t) {
    const std::size_t primo = t.find_first_not_of(BLANCHI);
    if (primo == std::string_view::npos) return {};
    // find_last_not_of cannot be npos here, because a non-blank was found at primo.
    return t.substr(primo, t.find_last_not_of(BLANCHI) - primo + 1);
}

bool solo_cifre(std::string_view t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How many points an integer written with thousands groups has ("1.234.567": 2), or -1 when
// `t` (without its sign) is not written so. The first group has no leading zero.
int punti_migliaia(std::string_view t) {
    const std::size_t primo_punto = t.find('.');
    if (primo_punto == std::string_view::npos) return -1;
    const std::string_view testa = t.substr(0, primo_punto);
    // solo_cifre fails on an empty head before front() runs, so ".500" gives -1 safely.
    if (!solo_cifre(testa) || testa.size() > 3 || testa.front() == '0') return -1;
    int punti = 0;
    // Tracing "1.234.567": the head is "1"; the point at 1 is followed by "234" and the one at 5
    // by "567"; i becomes 9, so punti is 2. In "12.5", i+4 exceeds the size, so it gives -1.
    for (std::size_t i = primo_punto; i < t.size(); i += 4, ++punti)
        if (t[i] != '.' || i + 4 > t.size() || !solo_cifre(t.substr(i + 1, 3))) return -1;
    return punti;
}

std::string senza_punti(std::string_view t) {
    std::string r;
    std::copy_if(t.begin(), t.end(), std::back_inserter(r), [](char c) { return c != '.'; });
    return r;
}

// Maps a failed leggi_numero to the default Esito, non_valido.
NumeroDigitato numero(std::optional<double> v) {
    if (!v) return {};
    return {NumeroDigitato::Esito::numero, *v};
}

} // namespace

NumeroDigitato leggi_numero_digitato(std::string_view testo, std::string_view testo_mostrato) {
    // Without this step, a stored real shown as "1.125" would come back ambiguous.
    if (!testo_mostrato.empty() && testo == testo_mostrato) return numero(leggi_numero(testo));
    const std::string_view t = senza_blanchi(testo);
    const std::string_view segno =
        !t.empty() && (t.front() == '+' || t.front() == '-') ? t.substr(0, 1) : std::string_view{};
    const std::string_view corpo = t.substr(segno.size());

    const std::size_t virgola = corpo.find(',');
    if (virgola != std::string_view::npos) {
        if (corpo.find(',', virgola + 1) != std::string_view::npos) return {};
        std::string_view intera = corpo.substr(0, virgola);
        std::string intera_letta(intera);
        if (intera.find('.') != std::string_view::npos) {
            // Counts below 1 include -1, so "1.5,2" and "01.234,5" are refused.
            if (punti_migliaia(intera) < 1) return {};
            intera_letta = senza_punti(intera);
        }
        const std::string_view decimali = corpo.substr(virgola + 1);
        if (decimali.find('.') != std::string_view::npos) return {};
        return numero(
            leggi_numero(std::string(segno) + intera_letta + "." + std::string(decimali)));
    }
    switch (punti_migliaia(corpo)) {
    case -1:
        // Passes t with its sign, so "12.5", "1e3" and "-7" are read by leggi_numero unchanged.
        return numero(leggi_numero(t));
    case 1:
        return {NumeroDigitato::Esito::ambiguo, 0.0};
    default:
        // Only counts of 2 or more reach here: "-1.234.567" becomes "-1234567".
        return numero(leggi_numero(std::string(segno) + senza_punti(corpo)));
    }
}

std::string spiega_numero_ambiguo(std::string_view etichetta, std::string_view testo) {
    const std::string_view t = senza_blanchi(testo);
    std::string decimale(t);
    // For "30.000", this gives "30,000" for the decimal reading, while senza_punti gives "30000".
    std::replace(decimale.begin(), decimale.end(), '.', ',');
    return "Il numero \"" + std::string(t) + "\" nel campo '" + std::string(etichetta) +
           "' si può leggere in due modi: per le migliaia scrivi " + senza_punti(t) +
           ", per i decimali usa la virgola (" + decimale + ").";
}

} // namespace corvello
