#include "testo/utf8.h"

namespace corvello {

namespace {

// Whether the sequence at `i` is valid; `i` moves past what prossimo_carattere reads.
bool sequenza_valida(std::string_view t, std::size_t& i) {
    const std::size_t inizio = i;
    const char32_t c = prossimo_carattere(t, i);
    // U+FFFD itself is three bytes; a byte skipped alone was not a sequence.
    return c != 0xFFFD || i - inizio == 3;
}

} // namespace

bool utf8_valido(std::string_view t) {
    for (std::size_t i = 0; i < t.size();)
        if (!sequenza_valida(t, i)) return false;
    return true;
}

std::string utf8_riparato(std::string_view t) {
    std::string uscita;
    uscita.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t inizio = i;
        if (sequenza_valida(t, i))
            uscita.append(t.substr(inizio, i - inizio));
        else
            uscita.append("\xEF\xBF\xBD");
    }
    return uscita;
}

} // namespace corvello
