/*
 * Fills a database with a repeatable, lifelike company for benchmarks: clients, vehicles with
 * maintenance records, drivers, structural costs, fixed revenues, fixed routes and quotes.
 * popola_azienda runs the builders in a fixed order over one SequenzaFissa, so equal dimensions
 * give equal data except for dates, which are measured from today and now. Quotes come last
 * because they read back the vehicles, drivers, settings and costs inserted before them.
 * copia_azienda keeps one built database per dimensions and day in a shared cache folder. It
 * builds the file through scrivi_in_cache when it is missing and copies it into the current
 * directory as DATABASE_NAME.
 */
#include "dati_realistici.h"

#include "calcolo/calcoli.h"
#include "calcolo/documento.h"
#include "calcolo/preventivo.h"
#include "calcolo/utils.h"
#include "dati/database.h"
#include "sequenza_fissa.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace corvello::bench {

namespace {

using namespace std::chrono;

using Caso = test::SequenzaFissa;

// Writes valore in decimal and left-pads it with zeros to larghezza, but never cuts it. For
// example, cifre(7, 2) gives "07" and cifre(123, 2) gives "123". Sixteen chars hold any int.
std::string cifre(int valore, int larghezza) {
    char testo[16];
    const auto fine = std::to_chars(testo, testo + sizeof testo, valore).ptr;
    std::string s(testo, fine);
    if (static_cast<int>(s.size()) < larghezza) s.insert(0, larghezza - s.size(), '0');
    return s;
}

// Whole euros or cents, as a user types them.
double arrotonda(double valore, double passo) {
    // Rounds to the nearest multiple of passo. For example, arrotonda(1966.67, 10) gives 1970 and
    // arrotonda(363.2, 0.5) gives 363.
    return std::round(valore / passo) * passo;
}

// DD/MM/YYYY, as the forms store a date.
std::string data_italiana(sys_days giorno) {
    // Day and month pass through unsigned because that is how year_month_day exposes them. They
    // are padded to two digits and the year to four.
    const year_month_day g{giorno};
    return cifre(static_cast<int>(static_cast<unsigned>(g.day())), 2) + "/" +
           cifre(static_cast<int>(static_cast<unsigned>(g.month())), 2) + "/" +
           cifre(static_cast<int>(g.year()), 4);
}

// YYYY-MM-DD HH:MM:SS, as the engine stamps a new quote.
std::string istante_sql(sys_seconds istante) {
    // floor<days> gives the start of the same system-clock day. hh_mm_ss splits the remainder into
    // hours, minutes and seconds.
    const sys_days giorno = floor<days>(istante);
    const year_month_day g{giorno};
    const hh_mm_ss ora{istante - giorno};
    return cifre(static_cast<int>(g.year()), 4) + "-" +
           cifre(static_cast<int>(static_cast<unsigned>(g.month())), 2) + "-" +
           cifre(static_cast<int>(static_cast<unsigned>(g.day())), 2) + " " +
           cifre(static_cast<int>(ora.hours().count()), 2) + ":" +
           cifre(static_cast<int>(ora.minutes().count()), 2) + ":" +
           cifre(static_cast<int>(ora.seconds().count()), 2);
}

// The pool sizes set the counts in clienti and autisti. 525 is 25 × 21 (surnames × sectors), and
// 100 is the least common multiple of 20 names and 25 surnames. Resizing a pool changes where
// names would start to repeat.
constexpr std::array<std::string_view, 25> COGNOMI = {
    "Rossi",    "Bianchi", "Colombo",  "Ferrari", "Esposito", "Ricci",   "Marino",
    "Greco",    "Bruno",   "Gallo",    "Conti",   "De Luca",  "Mancini", "Costa",
    "Giordano", "Rizzo",   "Lombardi", "Moretti", "Barbieri", "Fontana", "Santoro",
    "Mariani",  "Rinaldi", "Caruso",   "Ferrara"};
constexpr std::array<std::string_view, 20> NOMI = {
    "Mario",      "Giuseppe", "Luca",    "Paolo",   "Andrea", "Marco",  "Francesco",
    "Alessandro", "Stefano",  "Roberto", "Davide",  "Simone", "Matteo", "Giovanni",
    "Antonio",    "Fabio",    "Claudio", "Massimo", "Sergio", "Daniele"};
constexpr std::array<std::string_view, 21> SETTORI = {
    "Trasporti",     "Logistica",   "Alimentari", "Costruzioni", "Ferramenta",   "Caseificio",
    "Distribuzione", "Arredamenti", "Vini",       "Elettronica", "Meccanica",    "Plastiche",
    "Tessile",       "Carta",       "Legnami",    "Ortofrutta",  "Farmaceutica", "Surgelati",
    "Ceramiche",     "Imballaggi",  "Acciai"};
constexpr std::array<std::string_view, 4> FORME = {"S.r.l.", "S.p.A.", "S.n.c.", "& C. S.a.s."};
constexpr std::array<std::string_view, 16> CITTA = {
    "Bergamo", "Milano",   "Brescia", "Verona", "Genova",  "Torino", "Bologna", "Padova",
    "Parma",   "Piacenza", "Como",    "Lecco",  "Cremona", "Novara", "Trento",  "Venezia"};
constexpr std::array<std::string_view, 10> MERCI = {
    "bancali di mattoni", "rotoli di carta",    "forme di formaggio", "arredi da ufficio",
    "casse di vino",      "pallet misti",       "travi in acciaio",   "elettrodomestici",
    "sacchi di cemento",  "materiale elettrico"};
// costo is the purchase price in euros and consumo is litres per 100 km, as veicoli stores them.
struct Modello {
    std::string_view nome;
    double costo, consumo;
};
constexpr std::array<Modello, 6> MODELLI = {{{"Iveco Stralis", 118000.0, 31.5},
                                             {"Scania R450", 132000.0, 30.0},
                                             {"Volvo FH", 125000.0, 32.0},
                                             {"DAF XF", 121000.0, 31.0},
                                             {"Fiat Ducato", 38000.0, 10.5},
                                             {"Iveco Daily", 45000.0, 12.0}}};
constexpr std::array<std::string_view, 6> INTERVENTI = {
    "Tagliando completo", "Sostituzione pneumatici", "Freni anteriori",
    "Cambio frizione",    "Revisione impianto aria", "Sostituzione batterie"};

// A deadline as a company has them: most far ahead, a few expired or due this month.
std::string scadenza(Caso& caso, sys_days oggi) {
    // When su_cento(8) holds, the deadline falls between 20 days ago and 30 days ahead. Otherwise
    // it falls 31 to 900 days ahead.
    const int giorni = caso.su_cento(8) ? caso.intero(-20, 30) : caso.intero(31, 900);
    return data_italiana(oggi + days(giorni));
}

// Appends each new id to ids in insertion order. It stops at the first failed insert, keeping the
// ids gathered so far. The piva has 7 drawn digits padded to 11, so 1234567 becomes "00001234567".
bool clienti(Caso& caso, int quanti, std::vector<std::int64_t>& ids) {
    for (int i = 0; i < quanti; ++i) {
        // Surname and sector together are unique for the first 525 clients; the index keeps
        // any further name unique.
        std::string nome = std::string(COGNOMI[i % COGNOMI.size()]) + " " +
                           std::string(SETTORI[i % SETTORI.size()]) + " " +
                           std::string(FORME[i % FORME.size()]);
        // For example, i = 525 gives "Rossi Trasporti S.p.A. 525", because 525 % 4 picks the
        // second legal form.
        if (i >= 525) nome.append(" ").append(cifre(i, 1));
        const std::string citta(caso.uno(CITTA));
        const auto id = add_cliente(
            Row{{"ragione_sociale", nome},
                {"indirizzo", "Via Roma " + cifre(caso.intero(1, 180), 1) + ", " + citta},
                {"piva", cifre(caso.intero(1000000, 9999999), 11)},
                {"email", "ordini" + cifre(i, 1) + "@esempio.it"},
                {"telefono", "035 " + cifre(caso.intero(100000, 999999), 6)}});
        if (!id) return false;
        ids.push_back(*id);
    }
    return true;
}

// Each vehicle is owned when su_cento(60) holds, else leased. Owned ones carry price, residual
// value and depreciation; leased ones carry only the monthly fee. The vehicle is followed by
// manutenzioni records dated up to 730 days back.
bool veicoli(Caso& caso, int quanti, int manutenzioni, sys_days oggi) {
    for (int i = 0; i < quanti; ++i) {
        const Modello& modello = caso.uno(MODELLI);
        const bool proprio = caso.su_cento(60);
        // For example, i = 27 gives "BB 451 CB". cifre does not cut, so from i = 70 the middle
        // number has four digits (100 + 70 × 13 = 1010).
        const std::string targa = std::string{static_cast<char>('A' + i % 26), 'B'} + " " +
                                  cifre(100 + i * 13, 3) + " " +
                                  std::string{'C', static_cast<char>('A' + (i / 26) % 26)};
        // A braced list evaluates left to right, so the draws from caso follow the field order,
        // and reordering fields changes every value after them. For a Scania R450, the lease fee
        // is 132000 / 60 = 2200, the residual value is 26400 rounded to 26000 and the tyres cost
        // 3960.
        const auto id = add_veicolo(
            Row{{"nome_profilo", targa + " - " + std::string(modello.nome)},
                {"stato", caso.su_cento(90) ? "Produttivo" : "Fermo"},
                {"tipo_acquisizione", proprio ? "Proprietà" : "Leasing/Noleggio"},
                {"costo_mensile_canone", proprio ? 0.0 : arrotonda(modello.costo / 60, 10)},
                {"costo_mezzo", proprio ? modello.costo : 0.0},
                {"valore_residuo", proprio ? arrotonda(modello.costo * 0.2, 1000) : 0.0},
                {"km_vita_utile", proprio ? 900000.0 : 0.0},
                {"anni_ammortamento", proprio ? 6 : 0},
                {"costo_bollo_annuale", arrotonda(caso.reale(300, 900), 0.5)},
                {"costo_assicurazione_annuale", arrotonda(caso.reale(1800, 5200), 10)},
                {"costo_gomme", arrotonda(modello.costo * 0.03, 10)},
                {"km_gomme", 120000.0},
                {"costo_manutenzione", arrotonda(caso.reale(400, 1200), 10)},
                {"km_manutenzione", 60000.0},
                {"consumo_l_100km", modello.consumo},
                {"scadenza_bollo", scadenza(caso, oggi)},
                {"scadenza_assicurazione", scadenza(caso, oggi)},
                {"scadenza_revisione", scadenza(caso, oggi)},
                {"scadenza_tachigrafo", scadenza(caso, oggi)}});
        if (!id) return false;
        for (int m = 0; m < manutenzioni; ++m)
            if (!add_manutenzione(Row{{"id_veicolo", *id},
                                      {"data", data_italiana(oggi - days(caso.intero(1, 730)))},
                                      {"descrizione", std::string(caso.uno(INTERVENTI))},
                                      {"km_al_momento", arrotonda(caso.reale(20000, 600000), 100)},
                                      {"costo", arrotonda(caso.reale(150, 4000), 0.5)}}))
                return false;
    }
    return true;
}

// Stops at the first failed insert.
bool autisti(Caso& caso, int quanti, sys_days oggi) {
    for (int i = 0; i < quanti; ++i) {
        // First name and surname together are unique for the first 100 drivers.
        std::string nome =
            std::string(NOMI[i % NOMI.size()]) + " " + std::string(COGNOMI[i % COGNOMI.size()]);
        if (i >= 100) nome.append(" ").append(cifre(i, 1));
        Row riga{{"nome_dipendente", nome},
                 {"costo_aziendale_annuale", arrotonda(caso.reale(36000, 52000), 100)},
                 {"giorni_lavorativi_annui", 220},
                 {"ore_lavorative_giornaliere", 8.0}};
        // Each of the nine columns draws su_cento(85) and, only when it holds, a deadline;
        // otherwise the column gets an empty string. The number of draws per driver therefore
        // varies.
        for (const char* colonna :
             {"scadenza_patente", "scadenza_cqc", "scadenza_medica", "scadenza_tachi",
              "scadenza_sicurezza", "scadenza_primo_soccorso", "scadenza_rls",
              "scadenza_antincendio", "scadenza_muletto"})
            riga.set(colonna, caso.su_cento(85) ? scadenza(caso, oggi) : std::string());
        if (!add_dipendente(riga)) return false;
    }
    return true;
}

// Sets the annual cost of structural-cost ids 1 to 10 and fails on the first result that is not
// ok. It then adds six fixed revenues. It takes no draws from caso, so it leaves the sequence
// untouched.
bool costi_e_ricavi() {
    constexpr double COSTI[] = {14400.0, 3600.0, 1200.0, 4800.0, 9600.0,
                                1800.0,  2400.0, 900.0,  1500.0, 2000.0};
    for (int i = 0; i < 10; ++i)
        if (!update_costo_strutturale(i + 1, Row{{"costo_annuale", COSTI[i]}}).ok) return false;
    constexpr std::pair<const char*, double> RICAVI[] = {
        {"Contratto Caseificio Val Brembana", 96000.0},
        {"Distribuzione Gelati Riviera", 54000.0},
        {"Navetta Edilnord", 28500.0},
        {"Logistica Ortomercato", 41000.0},
        {"Consegne Farmaceutica Lombarda", 36500.0},
        {"Ritiri Cartiera del Serio", 22800.0}};
    for (const auto& [voce, importo] : RICAVI)
        if (!add_ricavo_fisso(Row{{"voce_ricavo", voce}, {"importo_annuale", importo}}))
            return false;
    return true;
}

// clienti must not be empty, since the client is picked as index (i × 7) modulo its size; with 50
// clients, route 8 gets index 6. A 220 km route gets 220 / 55 + 1 = 5 hours.
bool giri(Caso& caso, int quanti, const std::vector<std::int64_t>& clienti) {
    for (int i = 0; i < quanti; ++i) {
        const double km = arrotonda(caso.reale(40, 420), 5);
        const std::string nome = "Linea " + cifre(i + 1, 3) + " " + std::string(caso.uno(CITTA)) +
                                 " - " + std::string(caso.uno(CITTA));
        if (!add_giro_fisso(
                Row{{"nome_giro", nome},
                    {"id_cliente", clienti[static_cast<std::size_t>(i * 7) % clienti.size()]},
                    {"km_totali", km},
                    {"ore_stimate", arrotonda(km / 55 + 1, 0.5)},
                    {"costi_accessori", arrotonda(km * caso.reale(0, 0.15), 0.5)},
                    {"prezzo_cliente", arrotonda(km * caso.reale(2.2, 3.4), 5)},
                    {"giri_mensili", caso.intero(1, 20)}}))
            return false;
    }
    return true;
}

// Draws 1 to 100. For quotes under 60 days old the split is 30 drafts, 40 sent, 20 accepted and 10
// refused. Older quotes split 5, 10, 55 and 30.
const char* stato_preventivo(Caso& caso, bool recente) {
    const int x = caso.intero(1, 100);
    if (recente)
        return x <= 30 ? "Bozza" : x <= 70 ? "Inviato" : x <= 90 ? "Accettato" : "Rifiutato";
    return x <= 5 ? "Bozza" : x <= 15 ? "Inviato" : x <= 70 ? "Accettato" : "Rifiutato";
}

// The quotes, oldest first so that numbers grow with time, each with the calculation document
// the quote editor writes.
bool preventivi(Caso& caso, int quanti, const std::vector<std::int64_t>& clienti,
                sys_seconds adesso) {
    // Loaded once before the loop. The function fails if any load fails or no vehicle exists; an
    // empty driver list is allowed.
    const auto veicoli = get_all_veicoli();
    const auto autisti = get_all_dipendenti();
    const auto impostazioni = get_impostazioni();
    const auto costi = get_all_costi_strutturali();
    if (!veicoli || veicoli->empty() || !autisti || !impostazioni || !costi) return false;
    // The daily structural cost is the same for every quote, so it is computed once.
    const double struttura = calcola_costi_strutturali_giornalieri(&*costi, &*impostazioni);
    const seconds due_anni = duration_cast<seconds>(years(2));
    for (int i = 0; i < quanti; ++i) {
        // Spreads the quotes evenly over the last two years, then adds 0 to 59 minutes. With
        // quanti = 3, the quotes fall 18, 12 and 6 months before adesso.
        const sys_seconds quando =
            adesso - due_anni + due_anni * (i + 1) / (quanti + 1) + minutes(caso.intero(0, 59));
        const Row& veicolo = (*veicoli)[static_cast<std::size_t>(
            caso.intero(0, static_cast<int>(veicoli->size()) - 1))];
        // One quote in twenty has no driver, and so does every quote when the table is empty. In
        // that case the short-circuit skips both draws.
        const Row* autista = autisti->empty() || caso.su_cento(5)
                                 ? nullptr
                                 : &(*autisti)[static_cast<std::size_t>(
                                       caso.intero(0, static_cast<int>(autisti->size()) - 1))];
        const double km = arrotonda(caso.reale(25, 950), 1);
        // Driving time at 60 km/h plus one to three hours, rounded to the half hour.
        const double ore = arrotonda(km / 60 + caso.reale(1, 3), 0.5);
        // Three quotes in ten have no tolls; the rest pay 0.05 to 0.14 euros per km.
        const double pedaggi =
            caso.su_cento(30) ? 0.0 : arrotonda(km * caso.reale(0.05, 0.14), 0.1);
        // The costs start empty and are filled from calcola_totale_viaggio before the document is
        // serialised.
        DocumentoCalcolo documento{veicolo.testo("nome_profilo"),
                                   autista ? autista->testo("nome_dipendente") : "", km, ore,
                                   std::nullopt};
        documento.costi =
            calcola_totale_viaggio(km, ore, pedaggi, &veicolo, autista, struttura, &*impostazioni);
        // The price is 8% to 45% above the computed total, rounded to 5 euros; a total of 1000
        // with factor 1.2 gives 1200.
        const double prezzo = arrotonda(documento.costi->totale * caso.reale(1.08, 1.45), 5);
        // The two cities are drawn in declaration order and may be the same.
        const std::string partenza(caso.uno(CITTA)), arrivo(caso.uno(CITTA));
        const Row riga{
            {"id_cliente", clienti[static_cast<std::size_t>(
                               caso.intero(0, static_cast<int>(clienti.size()) - 1))]},
            {"descrizione_lavoro", "Trasporto " + std::string(caso.uno(MERCI)) + " da " + partenza +
                                       " a " + arrivo + ", carico con sponda " +
                                       "idraulica e consegna entro le ore 12"},
            {"note_cliente", NOTE_PREDEFINITE},
            {"dati_calcolo_json", scrivi_documento_calcolo(documento)},
            {"prezzo_finale", prezzo},
            // The program leaves these two to the engine and to the archive's status box.
            {"data_creazione", istante_sql(quando)},
            {"stato", stato_preventivo(caso, adesso - quando < days(60))}};
        if (!add_preventivo(riga)) return false;
    }
    return true;
}

// Joins the six counts in a fixed order, so for example "corvello-azienda-50-20-30-1000-40-3-".
// The trailing dash keeps a count of 5 from matching a prefix with 50.
std::string nome_in_cache(const Dimensioni& d) {
    std::string nome = "corvello-azienda";
    for (int conteggio :
         {d.clienti, d.veicoli, d.autisti, d.preventivi, d.giri, d.manutenzioni_per_veicolo})
        nome.append("-").append(cifre(conteggio, 1));
    return nome + "-";
}

// Written in a folder of its own and renamed into place, so that a run killed part-way never
// leaves half a company under the name.
bool scrivi_in_cache(const Dimensioni& d, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    // The process id keeps two concurrent runs from sharing a working folder. create_directory
    // fails if the folder already exists.
    const fs::path di_lavoro = file.string() + ".in-corso-" + cifre(static_cast<int>(getpid()), 1);
    const fs::path precedente = fs::current_path();
    std::error_code ec;
    if (!fs::create_directory(di_lavoro, ec)) return false;
    // setup_database and popola_azienda work in the current directory, so the database appears as
    // DATABASE_NAME inside di_lavoro.
    fs::current_path(di_lavoro);
    setup_database();
    const bool scritta = popola_azienda(d);
    fs::current_path(precedente);
    // The rename stays within the cache folder. On failure, ec makes the result false, and
    // remove_all still clears the working folder.
    if (scritta) fs::rename(di_lavoro / DATABASE_NAME, file, ec);
    fs::remove_all(di_lavoro);
    return scritta && !ec;
}

} // namespace

// On Linux, /dev/shm is memory-backed, so it is used when writable; otherwise the system temp
// folder is used.
std::filesystem::path cartella_cache() {
    const std::filesystem::path shm = "/dev/shm";
    if (access(shm.c_str(), W_OK) == 0) return shm;
    return std::filesystem::temp_directory_path();
}

bool copia_azienda(const Dimensioni& d, const std::filesystem::path& cache) {
    namespace fs = std::filesystem;
    const std::string prefisso = nome_in_cache(d);
    // The first ten chars of the stamp are YYYY-MM-DD, so the file name changes each local day.
    const std::string oggi = istante_sql(floor<days>(adesso_locale())).substr(0, 10);
    const fs::path file = cache / (prefisso + oggi + ".db");
    // Only finished copies: a folder still being written may belong to another benchmark.
    for (const fs::directory_entry& voce : fs::directory_iterator(cache)) {
        const fs::path& altro = voce.path();
        // rfind with position 0 tests for a prefix. Copies for the same dimensions from other days
        // are removed, and today's file is kept.
        if (altro.filename().string().rfind(prefisso, 0) == 0 && altro.extension() == ".db" &&
            altro != file)
            fs::remove(altro);
    }
    // The file is built only when missing. The copy overwrites DATABASE_NAME in the current
    // directory.
    if (!fs::exists(file) && !scrivi_in_cache(d, file)) return false;
    std::error_code ec;
    fs::copy_file(file, DATABASE_NAME, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool popola_azienda(const Dimensioni& d) {
    // The fixed seed makes every run draw the same sequence.
    Caso caso(20240601u);
    // Deadlines are measured from the local day, while quote stamps use the system clock.
    const sys_days oggi = floor<days>(adesso_locale());
    const sys_seconds adesso = floor<seconds>(system_clock::now());
    std::vector<std::int64_t> ids_clienti;
    // The chain stops at the first failure, and its order fixes which draws each builder gets. The
    // empty-ids check guards giri and preventivi, which index the client list by its size.
    return clienti(caso, d.clienti, ids_clienti) && !ids_clienti.empty() &&
           veicoli(caso, d.veicoli, d.manutenzioni_per_veicolo, oggi) &&
           autisti(caso, d.autisti, oggi) && costi_e_ricavi() && giri(caso, d.giri, ids_clienti) &&
           preventivi(caso, d.preventivi, ids_clienti, adesso);
}

} // namespace corvello::bench
