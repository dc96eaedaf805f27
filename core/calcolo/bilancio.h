// The yearly balance of costs and revenues, and its monthly or yearly view.
#pragma once

#include "dati/valore.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvello {

struct BalanceLine {
    std::string voce;
    double importo = 0.0;
    friend bool operator==(const BalanceLine&, const BalanceLine&) = default;
};

struct BalanceTotals {
    double costi = 0.0;
    double ricavi = 0.0;
    double risultato = 0.0;
};

struct BilancioAnnuale {
    std::vector<BalanceLine> costi;
    std::vector<BalanceLine> ricavi;
};

struct VistaBilancio {
    std::vector<BalanceLine> costi;
    std::vector<BalanceLine> ricavi;
    BalanceTotals totali;
};

// What the balance reads from the registers. A read that failed counts as empty.
struct Registri {
    Rows costi_strutturali;
    Rows veicoli;
    Rows dipendenti;
    Rows ricavi_fissi;
    Rows giri_fissi; // as the joined read gives them, by name
    std::optional<Row> impostazioni;
};
Registri leggi_registri();

// The first vehicle "Produttivo" in table order and the first driver, each possibly missing.
std::pair<std::optional<Row>, std::optional<Row>> _get_default_veicolo_autista(const Registri& r);
std::pair<std::optional<Row>, std::optional<Row>> _get_default_veicolo_autista();

BilancioAnnuale calcola_bilancio_annuale(const Registri& registri);
BilancioAnnuale calcola_bilancio_annuale();

// The warning that the fixed routes are left out of the balance, income included, and why: a
// route is costed with the first "Produttivo" vehicle and the first driver. Nothing when there
// is no route or they are counted.
std::optional<std::string> giri_non_conteggiati(const Registri& registri);

// "Mensile" divides every yearly amount by 12; any other mode keeps the yearly amounts.
VistaBilancio calcola_vista_bilancio(const BilancioAnnuale& annuale, std::string_view modo);

} // namespace corvello
