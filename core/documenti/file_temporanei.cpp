#include "documenti/file_temporanei.h"

#include "dati/file_atomico.h"
#include "posta/cartella_di_lavoro.h"

#include <fnmatch.h>
#include <string>
#include <vector>

namespace corvello {

namespace fs = std::filesystem;

void pulisci_file_temporanei(const fs::path& cartella) {
    std::error_code ec;
    for (const char* modello :
         {"preventivo_*.pdf", "bilancio_*.pdf", "fattura_*.pdf", "nota_di_credito_*.pdf"}) {
        std::vector<fs::path> trovati;
        for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec)) {
            if (it->is_regular_file(ec) &&
                ::fnmatch(modello, it->path().filename().c_str(), FNM_PERIOD) == 0)
                trovati.push_back(it->path());
        }
        for (const auto& file : trovati)
            fs::remove(file, ec);
    }
    for (const std::string_view prefisso :
         {PREFISSO_INVIO_PREVENTIVO, PREFISSO_INVIO_FATTURA, PREFISSO_PROVA_EMAIL})
        rimuovi_cartelle_abbandonate(cartella, std::string(prefisso) + "??????");
    rimuovi_temporanei_abbandonati(cartella, "*");
}

} // namespace corvello
