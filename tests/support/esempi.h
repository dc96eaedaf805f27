// Example records for the tests, written the way they read:
//     veicolo("Città 1").produttivo().di_proprieta(120000, 20000, 1000000, 5)
// and the two worked examples that the calculation, the editor and the dashboard are checked
// against: the reference trip and the balance. Stored words are written out, not taken from
// the program, so that a changed word shows in the tests.
#pragma once

#include "dati/fatture.h"
#include "dati/valore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvello::test {

class EsempioVeicolo {
public:
    explicit EsempioVeicolo(std::string nome);

    EsempioVeicolo& produttivo();
    EsempioVeicolo& fermo();
    // Owned: purchase cost, residual value, kilometres of useful life, years of depreciation.
    EsempioVeicolo& di_proprieta(double costo, double residuo, double km_vita, int anni);
    EsempioVeicolo& a_noleggio(double canone_mensile);
    EsempioVeicolo& bollo_e_assicurazione(double bollo, double assicurazione);
    EsempioVeicolo& gomme(double costo, double ogni_km);
    EsempioVeicolo& manutenzione(double costo, double ogni_km);
    EsempioVeicolo& consumo(double litri_100km);
    EsempioVeicolo& con(std::string_view colonna, Value valore);

    operator const Row&() const { return riga_; }
    const Row& riga() const { return riga_; }

private:
    Row riga_;
};

class EsempioAutista {
public:
    explicit EsempioAutista(std::string nome);

    // The yearly cost to the company, the working days of a year and the hours of a day.
    EsempioAutista& costo(double annuale, int giorni, double ore);
    EsempioAutista& con(std::string_view colonna, Value valore);

    operator const Row&() const { return riga_; }
    const Row& riga() const { return riga_; }

private:
    Row riga_;
};

inline EsempioVeicolo veicolo(std::string nome) {
    return EsempioVeicolo(std::move(nome));
}
inline EsempioAutista autista(std::string nome) {
    return EsempioAutista(std::move(nome));
}

// The reference trip: "Città 1", owned and productive, driven by "Autista A", in a company of
// 200 working days, fuel at 2.00 €/l and 48,000 € of structural costs a year.
EsempioVeicolo veicolo_di_riferimento();
EsempioAutista autista_di_riferimento();
// Writes the reference trip's company into the seeded database: the settings, the structural
// cost, the client "Logistica Esempio", the vehicle and the driver.
void scrivi_viaggio_di_riferimento();

// The company "Trasporti Rossi Srl" of Bologna and its client "Bianchi Logistica" of Milano,
// with what the electronic invoice needs; the client's id.
std::int64_t scrivi_azienda_e_cliente_per_fatture();

// `dati` saved as a draft and issued with the next number of its year, as "Emetti" does once
// everything is checked; the document's id, or 0 after a failed expectation.
std::int64_t fattura_emessa(const DatiFattura& dati);

// Writes the balance example: 12,000 € of rent, a leased productive vehicle, a stopped one
// whose costs must not count, a driver, a fixed revenue and the route "Giro Nord" four times a
// month.
void scrivi_bilancio_di_esempio();

} // namespace corvello::test
