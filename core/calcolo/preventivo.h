// The quote editor's rules: the cost preview, collecting the quote record, and the texts of a
// stored quote when it is opened again. The views hand over what the user typed.
#pragma once

#include "dati/valore.h"

#include <optional>
#include <string>
#include <variant>

namespace corvello {

inline constexpr const char* NOTE_PREDEFINITE =
    "Eventuali tempi di attesa al carico/scarico verranno addebitati al costo di € 30,00/ora "
    "(franchigia 1 ora).\nModalità di pagamento: Solito";

// The editor's inputs as texts, exactly as typed.
struct CampiPreventivo {
    std::string cliente;
    std::string tipo_veicolo;
    std::string descrizione;
    std::string veicolo;
    std::string autista;
    std::string km;
    std::string ore;
    std::string pedaggi;
    std::string prezzo;
    std::string note;

    bool operator==(const CampiPreventivo&) const = default;
};

struct Anteprima {
    bool errore = false; // the text is the red error message
    std::string testo;
};

// Numbers are read as Italians type them (numero_digitato.h). `mostrati` are the texts an edited
// quote was opened with: a number entry still showing its stored value reads as that value.

// The suggested price and the expected profit, or the error message for a bad number.
Anteprima calcola_anteprima(const CampiPreventivo& campi,
                            const std::optional<CampiPreventivo>& mostrati = std::nullopt);

// The five columns a save writes (id_cliente, descrizione_lavoro, note_cliente,
// dati_calcolo_json, prezzo_finale), or the message that tells the user what is wrong. A new
// quote needs a client; an edited quote that was opened without one (its client was deleted)
// keeps a null client while the box stays empty.
std::variant<Row, std::string>
raccogli_dati_preventivo(const CampiPreventivo& campi,
                         const std::optional<CampiPreventivo>& mostrati = std::nullopt);

// The texts an archived quote (a row of the joined read) shows when it is edited. A stored
// document that cannot be read leaves vehicle, driver, km, hours and tolls empty.
CampiPreventivo campi_da_preventivo(const Row& preventivo);

} // namespace corvello
