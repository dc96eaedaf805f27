/*
 * Deletes the PDFs the program printed in one folder, matching their names strictly, then has the
 * working folders and temporary files of killed runs removed. Matching files are collected first
 * and deleted afterwards, so the folder does not change while it is being listed. Every filesystem
 * error goes into one error_code and is ignored: listing stops, and a file that cannot be removed
 * stays.
 */
#include "documenti/file_temporanei.h"

#include "dati/file_atomico.h"
#include "posta/cartella_di_lavoro.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvello {

namespace fs = std::filesystem;

namespace {

bool cifre(std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// A quote's number in a file name: "2026-0001", or its id before it had one.
bool numero_di_preventivo(std::string_view t) {
    const auto trattino = t.find('-');
    if (trattino == std::string_view::npos) return cifre(t);
    return trattino == 4 && cifre(t.substr(0, 4)) && t.size() - trattino - 1 >= 4 &&
           cifre(t.substr(trattino + 1));
}

// A name the program prints a quote or the balance under, exactly.
bool stampa_del_programma(std::string_view nome) {
    constexpr std::string_view PDF = ".pdf";
    if (!nome.ends_with(PDF)) return false;
    nome.remove_suffix(PDF.size());
    // 9 is the length of "bilancio_". "bilancio_.pdf" does not match, because cifre rejects an
    // empty text.
    if (nome.starts_with("bilancio_")) return cifre(nome.substr(9));
    if (!nome.starts_with("preventivo_")) return false;
    nome.remove_prefix(11);
    // The number has no underscore, so the first one separates it from the type. For example,
    // "2026-0001_inviato_12" splits at 9, and "inviato_12" matches.
    const auto separatore = nome.find('_');
    if (separatore == std::string_view::npos || !numero_di_preventivo(nome.substr(0, separatore)))
        return false;
    const std::string_view tipo = nome.substr(separatore + 1);
    return tipo == "cliente" || tipo == "interno" || cifre(tipo) ||
           (tipo.starts_with("inviato_") && cifre(tipo.substr(8)));
}

} // namespace

void pulisci_file_temporanei(const fs::path& cartella) {
    std::error_code ec;
    std::vector<fs::path> trovati;
    // Errors end the listing instead of throwing, and an entry whose type cannot be read counts as
    // not a regular file.
    for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec))
        if (it->is_regular_file(ec) && stampa_del_programma(it->path().filename().string()))
            trovati.push_back(it->path());
    for (const auto& file : trovati)
        fs::remove(file, ec);
    for (const std::string_view prefisso :
         {PREFISSO_INVIO_PREVENTIVO, PREFISSO_INVIO_FATTURA, PREFISSO_PROVA_EMAIL})
        rimuovi_cartelle_abbandonate(cartella, std::string(prefisso) + "??????");
    rimuovi_temporanei_abbandonati(cartella, "*");
}

} // namespace corvello
