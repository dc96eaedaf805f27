// Regenerates one screen size's screenshots under docs/screenshots: the main views, the record
// forms, the maintenance log and the route analysis, on the registers of a small haulage firm
// (500 clients, 80 drivers, 50 vehicles, 10,000 quotes over three years). The data come from
// fixed lists and a seeded sequence, and "today" is a fixed day: every run draws the same
// pictures.
// Usage: schermate OUTPUT_FOLDER
#include "App.h"
#include "EditWindow.h"
#include "FinestraManutenzioni.h"
#include "Interazione.h"
#include "InterazioneFinta.h"
#include "SceltaProtetta.h"
#include "calcolo/calcoli.h"
#include "calcolo/documento.h"
#include "calcolo/preventivo.h"
#include "cartella_temporanea.h"
#include "dati/attesa_del_server.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "dati/invii_preventivi.h"
#include "sequenza_fissa.h"
#include "tema.h"
#include "testo/formato.h"
#include "traduzioni.h"
#include "views/AnalisiGiroWindow.h"
#include "views/VistaArchivio.h"
#include "views/VistaPreventivatore.h"
#include "views/record_aperto.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace corvello;
using namespace std::chrono;

namespace {

// Sizes of the registers popola fills. The loops for clients, drivers and vehicles each run until
// this many distinct names or plates are held, so rejected draws are replaced rather than lost.
constexpr int CLIENTI = 500;
constexpr int AUTISTI = 80;
constexpr int VEICOLI = 50;
// Total number of quotes. The historical loop writes four fewer, and popola_preventivi_recenti
// adds the last four.
constexpr int PREVENTIVI = 10000;

// The day the pictures are taken on, whatever the machine's clock, so that the deadlines on the
// dashboard and the quotes' dates do not move between runs.
constexpr sys_days OGGI = 2025y / November / 17;

using Sequenza = test::SequenzaFissa;

// Left-pads with zeros up to `larghezza` and leaves a longer text whole. For example, cifre(7, 2)
// gives "07" and cifre(2025, 4) gives "2025"; a width of 1 only converts the number to text.
std::string cifre(std::int64_t valore, std::size_t larghezza) {
    std::string s = formatta_intero(valore);
    if (s.size() < larghezza) s.insert(0, larghezza - s.size(), '0');
    return s;
}

// Returns the nearest multiple of `passo`, with halves rounded away from zero as std::round does.
// For example, arrotonda(1234.5, 100) is 1200, and arrotonda(612.25, 0.5) is 1224.5 rounded to
// 1225, times 0.5, so 612.5.
double arrotonda(double valore, double passo) {
    return std::round(valore / passo) * passo;
}

// Gives "dd/mm/yyyy", the form every deadline and date column here is written in, with day and
// month padded to two digits.
std::string data_italiana(sys_days giorno) {
    const year_month_day g{giorno};
    return cifre(static_cast<unsigned>(g.day()), 2) + "/" +
           cifre(static_cast<unsigned>(g.month()), 2) + "/" + cifre(static_cast<int>(g.year()), 4);
}

// As the engine stamps a new quote: UTC, "YYYY-MM-DD HH:MM:SS".
std::string istante_sql(sys_seconds istante) {
    // Midnight of the instant's day, so the remainder handed to hh_mm_ss is the time of day and
    // always lies within one day.
    const sys_days giorno = floor<days>(istante);
    const year_month_day g{giorno};
    const hh_mm_ss ora{istante - giorno};
    return cifre(static_cast<int>(g.year()), 4) + "-" + cifre(static_cast<unsigned>(g.month()), 2) +
           "-" + cifre(static_cast<unsigned>(g.day()), 2) + " " + cifre(ora.hours().count(), 2) +
           ":" + cifre(ora.minutes().count(), 2) + ":" + cifre(ora.seconds().count(), 2);
}

// ISO numbering runs from Monday as 1 to Sunday as 7, so only Monday to Friday pass. Public
// holidays are not taken into account.
bool feriale(sys_days giorno) {
    const unsigned n = weekday{giorno}.iso_encoding();
    return n <= 5;
}

// The postal code, province, telephone prefix and tax-office code go into client addresses, phone
// numbers and VAT numbers. The coordinates, in degrees, go into distanza_km.
struct Citta {
    std::string_view nome, cap, provincia, prefisso, ufficio_iva;
    double latitudine, longitudine;
};

// Where the clients are (the first CITTA_CLIENTI, the firm's own province first) and where the
// goods go.
constexpr std::array<Citta, 38> CITTA = {{
    {"Bergamo", "24121", "BG", "035", "016", 45.695, 9.670},
    {"Dalmine", "24044", "BG", "035", "016", 45.650, 9.600},
    {"Treviglio", "24047", "BG", "0363", "016", 45.521, 9.593},
    {"Seriate", "24068", "BG", "035", "016", 45.685, 9.722},
    {"Ponte San Pietro", "24036", "BG", "035", "016", 45.700, 9.589},
    {"Brescia", "25121", "BS", "030", "017", 45.541, 10.212},
    {"Chiari", "25032", "BS", "030", "017", 45.536, 9.930},
    {"Lumezzane", "25065", "BS", "030", "017", 45.649, 10.264},
    {"Milano", "20121", "MI", "02", "015", 45.464, 9.190},
    {"Sesto San Giovanni", "20099", "MI", "02", "015", 45.535, 9.236},
    {"Monza", "20900", "MB", "039", "108", 45.584, 9.274},
    {"Lecco", "23900", "LC", "0341", "097", 45.853, 9.390},
    {"Como", "22100", "CO", "031", "013", 45.808, 9.085},
    {"Varese", "21100", "VA", "0332", "012", 45.820, 8.825},
    {"Sondrio", "23100", "SO", "0342", "014", 46.170, 9.870},
    {"Cremona", "26100", "CR", "0372", "019", 45.133, 10.022},
    {"Lodi", "26900", "LO", "0371", "098", 45.314, 9.503},
    {"Pavia", "27100", "PV", "0382", "018", 45.185, 9.160},
    {"Mantova", "46100", "MN", "0376", "020", 45.156, 10.791},
    {"Verona", "37121", "VR", "045", "023", 45.438, 10.992},
    {"Vicenza", "36100", "VI", "0444", "024", 45.545, 11.535},
    {"Padova", "35121", "PD", "049", "028", 45.406, 11.877},
    {"Trento", "38121", "TN", "0461", "022", 46.070, 11.121},
    {"Piacenza", "29121", "PC", "0523", "033", 45.052, 9.693},
    {"Parma", "43121", "PR", "0521", "034", 44.801, 10.328},
    {"Reggio Emilia", "42121", "RE", "0522", "035", 44.698, 10.630},
    {"Modena", "41121", "MO", "059", "036", 44.647, 10.925},
    {"Bologna", "40121", "BO", "051", "037", 44.494, 11.343},
    {"Genova", "16121", "GE", "010", "010", 44.407, 8.934},
    {"Torino", "10121", "TO", "011", "001", 45.070, 7.686},
    {"Novara", "28100", "NO", "0321", "003", 45.446, 8.622},
    {"Firenze", "50121", "FI", "055", "048", 43.770, 11.255},
    {"Roma", "00184", "RM", "06", "058", 41.902, 12.496},
    {"Ancona", "60121", "AN", "071", "042", 43.616, 13.519},
    {"Udine", "33100", "UD", "0432", "030", 46.063, 13.235},
    {"Bolzano", "39100", "BZ", "0471", "021", 46.498, 11.354},
    {"Venezia", "30171", "VE", "041", "027", 45.490, 12.240},
    {"Savona", "17100", "SV", "019", "009", 44.309, 8.481},
}};
// Random clients are placed only at indices 0 to 30 (Bergamo to Novara). The later cities are only
// destinations, apart from the regular client set at ANCONA by index.
constexpr std::size_t CITTA_CLIENTI = 31;
// Indices into CITTA for the regular clients, the firm's seat (DALMINE) and the routes. Reordering
// the array without updating these points them at other cities.
constexpr std::size_t BERGAMO = 0, DALMINE = 1, BRESCIA = 5, SERIATE = 3, CHIARI = 6, VERONA = 19,
                      PADOVA = 21, GENOVA = 28, ANCONA = 33;

// By road: the straight line and a quarter more.
double distanza_km(const Citta& a, const Citta& b) {
    // Haversine formula with a mean earth radius of 6371 km. h is the squared half-chord and
    // 2·R·asin(√h) the great-circle distance, then multiplied by 1.25. Bergamo to Dalmine, about
    // 7.4 km in a straight line, comes to about 9.2 km.
    constexpr double GRADI = std::numbers::pi / 180;
    const double dlat = (b.latitudine - a.latitudine) * GRADI;
    const double dlon = (b.longitudine - a.longitudine) * GRADI;
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(a.latitudine * GRADI) * std::cos(b.latitudine * GRADI) *
                         std::sin(dlon / 2) * std::sin(dlon / 2);
    return 1.25 * 2 * 6371 * std::asin(std::sqrt(h));
}

// Lists drawn from with caso.uno. Their length and order decide what each draw yields for the
// fixed seed, so editing any of them changes every value drawn after it.
constexpr std::array<std::string_view, 60> COGNOMI = {
    "Rossi",   "Ferrari",   "Russo",      "Bianchi",    "Romano",     "Colombo",  "Ricci",
    "Marino",  "Greco",     "Bruno",      "Gallo",      "Conti",      "De Luca",  "Mancini",
    "Costa",   "Giordano",  "Rizzo",      "Lombardi",   "Moretti",    "Barbieri", "Fontana",
    "Santoro", "Mariani",   "Rinaldi",    "Caruso",     "Ferrara",    "Galli",    "Martini",
    "Leone",   "Longo",     "Gentile",    "Martinelli", "Vitale",     "Lombardo", "Serra",
    "Coppola", "De Santis", "D'Angelo",   "Marchetti",  "Parisi",     "Villa",    "Conte",
    "Ferraro", "Ferri",     "Fabbri",     "Bianco",     "Marini",     "Grasso",   "Valentini",
    "Messina", "Sala",      "De Angelis", "Gatti",      "Pellegrini", "Palumbo",  "Sanna",
    "Farina",  "Rizzi",     "Monti",      "Cattaneo"};
constexpr std::array<std::string_view, 44> NOMI = {
    "Mario",    "Giuseppe", "Luca",   "Paolo",   "Andrea",   "Marco",    "Francesco", "Alessandro",
    "Stefano",  "Roberto",  "Davide", "Simone",  "Matteo",   "Giovanni", "Antonio",   "Fabio",
    "Claudio",  "Massimo",  "Sergio", "Daniele", "Riccardo", "Lorenzo",  "Emanuele",  "Gianluca",
    "Alberto",  "Enrico",   "Pietro", "Nicola",  "Federico", "Walter",   "Ivan",      "Mirko",
    "Cristian", "Diego",    "Angelo", "Franco",  "Bruno",    "Giorgio",  "Vittorio",  "Silvio",
    "Elena",    "Laura",    "Sara",   "Monica"};
constexpr std::array<std::string_view, 30> SETTORI = {
    "Autotrasporti", "Logistica",         "Caseificio",  "Salumificio",
    "Pastificio",    "Mobilificio",       "Cartiera",    "Officine Meccaniche",
    "Edilizia",      "Ferramenta",        "Cantina",     "Distribuzione",
    "Ortofrutta",    "Acciaierie",        "Tipografia",  "Ceramiche",
    "Imballaggi",    "Materie Plastiche", "Surgelati",   "Elettroforniture",
    "Legnami",       "Tessitura",         "Arredamenti", "Colorificio",
    "Serramenti",    "Fonderia",          "Minuterie",   "Vetreria",
    "Molino",        "Birrificio"};
constexpr std::array<std::string_view, 14> LUOGHI = {
    "Val Seriana", "Val Brembana", "Valcamonica",   "Valtellina", "del Garda",
    "dell'Adda",   "del Serio",    "della Brianza", "dell'Oglio", "Franciacorta",
    "di Dalmine",  "del Sebino",   "Valle Imagna",  "del Lario"};
constexpr std::array<std::string_view, 24> VIE = {"Via Roma",
                                                  "Via Garibaldi",
                                                  "Via Mazzini",
                                                  "Via dell'Industria",
                                                  "Via dell'Artigianato",
                                                  "Via Marconi",
                                                  "Via Kennedy",
                                                  "Via dei Mille",
                                                  "Via XX Settembre",
                                                  "Via Papa Giovanni XXIII",
                                                  "Via Europa",
                                                  "Via Provinciale",
                                                  "Via del Lavoro",
                                                  "Via Cesare Battisti",
                                                  "Via Matteotti",
                                                  "Via San Marco",
                                                  "Viale Italia",
                                                  "Viale delle Industrie",
                                                  "Via Galileo Galilei",
                                                  "Via Leonardo da Vinci",
                                                  "Piazza della Libertà",
                                                  "Corso Vittorio Emanuele",
                                                  "Via Bergamo",
                                                  "Via Milano"};
// Mailbox names put before the @ of client email addresses.
constexpr std::array<std::string_view, 5> CASELLE = {"info", "ordini", "amministrazione",
                                                     "logistica", "spedizioni"};

// The Italian VAT number: seven digits, the tax office of the province, the check digit.
std::string partita_iva(Sequenza& caso, const Citta& citta) {
    // Seven random digits, zero-padded, followed by the three-digit office code make ten digits;
    // the loop below derives the eleventh.
    const std::string base = cifre(caso.intero(1, 9999999), 7) + std::string(citta.ufficio_iva);
    int somma = 0;
    // Digits at odd zero-based positions are doubled, with 9 subtracted when the double exceeds 9,
    // and everything is summed. Example base "1234567016": even positions sum to 17, the doubled
    // odd ones to 4+8+3+0+3 = 18, total 35, check (10 − 5) % 10 = 5, result "12345670165".
    for (std::size_t i = 0; i < base.size(); ++i) {
        int c = base[i] - '0';
        if (i % 2 == 1) c = c * 2 > 9 ? c * 2 - 9 : c * 2;
        somma += c;
    }
    // The outer % 10 turns a sum that is already a multiple of ten into the check digit 0 rather
    // than 10.
    return base + static_cast<char>('0' + (10 - somma % 10) % 10);
}

// The company's name as a web domain: "Trasporti Val d'Oglio" → "trasportivaldoglio".
std::string dominio(std::string_view nome) {
    // Only ASCII letters and digits survive, with capitals lowered. Spaces, dots, ampersands,
    // apostrophes and the bytes of accented letters are dropped, so "Alta Val 2" gives "altaval2".
    std::string d;
    for (const char c : nome)
        if (c >= 'a' && c <= 'z')
            d += c;
        else if (c >= 'A' && c <= 'Z')
            d += static_cast<char>(c - 'A' + 'a');
        else if (c >= '0' && c <= '9')
            d += c;
    return d;
}

// A client the database accepted. The id goes into quotes and routes, the name into fixed-revenue
// labels, and `citta` is its index in CITTA, where its trips may start.
struct Cliente {
    std::int64_t id;
    std::string nome;
    std::size_t citta;
};

// The seven letters and digits of a client's mailbox at the exchange system.
std::string codice_destinatario(Sequenza& caso) {
    constexpr std::string_view SIMBOLI = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
    std::string codice;
    for (int i = 0; i < 7; ++i)
        codice += SIMBOLI[static_cast<std::size_t>(caso.intero(0, SIMBOLI.size() - 1))];
    return codice;
}

// Writes one client with its record and its fiscal data in one call. It draws phone number, street
// number, VAT number, mailbox and recipient code from `caso` in that order, so the order of these
// expressions fixes the data.
void scrivi_cliente(Sequenza& caso, std::string_view nome, std::string_view radice,
                    std::size_t citta, std::string_view via, std::vector<Cliente>& clienti) {
    const Citta& c = CITTA[citta];
    // Two-digit prefixes get a longer number range than longer prefixes, so prefix and number
    // together stay a plausible length.
    const std::string numero = cifre(caso.intero(c.prefisso.size() == 2 ? 1000000 : 200000,
                                                 c.prefisso.size() == 2 ? 99999999 : 9999999),
                                     1);
    const std::string civico = cifre(caso.intero(1, 160), 1);
    const auto id = add_cliente_con_dati_fiscali(
        Row{{"ragione_sociale", nome},
            {"indirizzo", std::string(via) + " " + civico + ", " + std::string(c.cap) + " " +
                              std::string(c.nome) + " (" + std::string(c.provincia) + ")"},
            {"piva", partita_iva(caso, c)},
            {"email", std::string(caso.uno(CASELLE)) + "@" + dominio(radice) + ".it"},
            {"telefono", std::string(c.prefisso) + " " + numero}},
        Row{{"via", std::string(via)},
            {"civico", civico},
            {"cap", std::string(c.cap)},
            {"comune", std::string(c.nome)},
            {"provincia", std::string(c.provincia)},
            {"codice_destinatario", codice_destinatario(caso)}});
    // Only a client with an id joins the list. After a failed write, popola_clienti's loop simply
    // draws another.
    if (id) clienti.push_back({*id, std::string(nome), citta});
}

// The firm's regular clients first, as the screens show them near the top, then the others:
// most in Bergamo and Brescia, the rest across the north.
std::vector<Cliente> popola_clienti(Sequenza& caso) {
    // A regular client: legal name, the root its email domain is made from, street, and city
    // index.
    struct Abituale {
        const char* nome;
        const char* radice;
        const char* via;
        std::size_t citta;
    };
    std::vector<Cliente> clienti;
    // Every name used so far, the regulars included, so that no random client repeats one.
    std::set<std::string> nomi;
    for (const Abituale& a :
         {Abituale{"Alfa Trasporti S.r.l.", "Alfa Trasporti", "Via Provinciale", DALMINE},
          Abituale{"Bianchi Logistica S.p.A.", "Bianchi Logistica", "Via dell'Artigianato", VERONA},
          Abituale{"Caseificio Val Brembana", "Caseificio Val Brembana", "Via Roma", BERGAMO},
          Abituale{"Distribuzione Adriatica S.r.l.", "Distribuzione Adriatica", "Via Flaminia",
                   ANCONA},
          Abituale{"Edilnord Costruzioni", "Edilnord", "Via Europa", SERIATE},
          Abituale{"Ferramenta Lombarda S.n.c.", "Ferramenta Lombarda", "Via Milano", CHIARI},
          Abituale{"Gelati Riviera S.r.l.", "Gelati Riviera", "Via Aurelia", GENOVA},
          Abituale{"Vini Colli Euganei", "Vini Colli Euganei", "Via dei Colli", PADOVA}}) {
        nomi.insert(a.nome);
        scrivi_cliente(caso, a.nome, a.radice, a.citta, a.via, clienti);
    }
    // Counts clients actually written, so duplicate names and failed writes are both made up by
    // further draws.
    while (clienti.size() < CLIENTI) {
        // About 65% are sector plus surname, with a legal form split 60/15/15/10; 20% are sector
        // plus place, mostly S.r.l.; 15% are family firms as S.n.c.
        const int schema = caso.intero(1, 100);
        const std::string settore(caso.uno(SETTORI)), cognome(caso.uno(COGNOMI));
        std::string radice, forma;
        if (schema <= 65) {
            radice = settore + " " + cognome;
            const int f = caso.intero(1, 100);
            forma = f <= 60 ? "S.r.l." : f <= 75 ? "S.p.A." : f <= 90 ? "S.n.c." : "S.a.s.";
        } else if (schema <= 85) {
            radice = settore + " " + std::string(caso.uno(LUOGHI));
            forma = caso.su_cento(80) ? "S.r.l." : "S.p.A.";
        } else {
            radice = (caso.su_cento(50) ? "F.lli " + cognome : cognome + " & Figli");
            forma = "S.n.c.";
        }
        const std::string nome = radice + " " + forma;
        // A duplicate is dropped after its draws were consumed. Runs stay identical all the same,
        // because the sequence itself is fixed.
        if (!nomi.insert(nome).second) continue;
        // Half the random clients go to indices 0 to 7, the Bergamo and Brescia towns; the other
        // half anywhere among the first CITTA_CLIENTI.
        const std::size_t citta = static_cast<std::size_t>(
            caso.su_cento(50) ? caso.intero(0, 7)
                              : caso.intero(0, static_cast<int>(CITTA_CLIENTI) - 1));
        scrivi_cliente(caso, nome, radice, citta, caso.uno(VIE), clienti);
    }
    return clienti;
}

// Most deadlines far ahead; a few expired or due within the month, as in any working week.
std::string scadenza(Sequenza& caso) {
    // 3% of deadlines fall between 20 days past and 30 days ahead of OGGI, the ones the dashboard
    // shows as expired or due. The rest fall 31 to 1100 days ahead.
    const int giorni = caso.su_cento(3) ? caso.intero(-20, 30) : caso.intero(31, 1100);
    return data_italiana(OGGI + days(giorni));
}

// Five fixed drivers with identical costs and dates come first, then random ones until AUTISTI
// distinct names. The fixed five get the safety course only, none of the other courses.
void popola_autisti(Sequenza& caso) {
    std::set<std::string> nomi;
    for (const char* nome :
         {"Mario Rossi", "Giuseppe Verdi", "Luca Bianchi", "Paolo Esposito", "Andrea Colombo"}) {
        nomi.insert(nome);
        add_dipendente(Row{{"nome_dipendente", nome},
                           {"costo_aziendale_annuale", 42000.0},
                           {"giorni_lavorativi_annui", 220},
                           {"ore_lavorative_giornaliere", 8.0},
                           {"scadenza_patente", "12/09/2027"},
                           {"scadenza_cqc", "03/05/2026"},
                           {"scadenza_medica", "18/02/2027"},
                           {"scadenza_tachi", "07/07/2029"},
                           {"scadenza_sicurezza", "30/09/2026"}});
    }
    // Driven by the name set, which already holds the five fixed names, so the total written
    // reaches AUTISTI.
    while (nomi.size() < AUTISTI) {
        const std::string nome = std::string(caso.uno(NOMI)) + " " + std::string(caso.uno(COGNOMI));
        if (!nomi.insert(nome).second) continue;
        // Yearly cost between 37,000 and 49,000, rounded to hundreds. 80% work 220 days a year,
        // and 85% work eight hours a day.
        Row riga{{"nome_dipendente", nome},
                 {"costo_aziendale_annuale", arrotonda(caso.reale(37000, 49000), 100)},
                 {"giorni_lavorativi_annui", caso.su_cento(80) ? 220 : 226},
                 {"ore_lavorative_giornaliere", caso.su_cento(85) ? 8.0 : 8.5}};
        // Every driver holds a licence, a CQC, a medical and a tachograph card; the courses
        // only some of them.
        for (const char* colonna :
             {"scadenza_patente", "scadenza_cqc", "scadenza_medica", "scadenza_tachi"})
            riga.set(colonna, scadenza(caso));
        // Each course is held with its percentage. Drivers without it get an empty date rather
        // than no column.
        for (const auto& [colonna, quanti] :
             {std::pair{"scadenza_sicurezza", 90}, std::pair{"scadenza_primo_soccorso", 20},
              std::pair{"scadenza_rls", 5}, std::pair{"scadenza_antincendio", 20},
              std::pair{"scadenza_muletto", 40}})
            riga.set(colonna, caso.su_cento(quanti) ? scadenza(caso) : std::string());
        add_dipendente(riga);
    }
}

// A vehicle model: purchase cost and fuel use in litres per 100 km. Below 15 is what the quote
// generator treats as a van.
struct Modello {
    std::string_view nome;
    double costo, consumo;
};
// Indices 0 to 10 are tractors, 11 to 12 trucks and 13 to 15 vans, as the ranges drawn in
// popola_veicoli assume.
constexpr std::array<Modello, 16> MODELLI = {{{"Iveco S-Way 490", 128000.0, 30.5},
                                              {"Iveco Stralis 460", 118000.0, 31.5},
                                              {"Scania R450", 132000.0, 30.0},
                                              {"Scania S500", 145000.0, 31.0},
                                              {"Volvo FH 500", 139000.0, 31.5},
                                              {"Volvo FM 420", 122000.0, 32.0},
                                              {"DAF XF 480", 125000.0, 30.5},
                                              {"DAF CF 450", 112000.0, 29.0},
                                              {"Mercedes Actros 1845", 136000.0, 30.0},
                                              {"MAN TGX 18.510", 131000.0, 30.5},
                                              {"Renault T 480", 121000.0, 31.0},
                                              {"Iveco Eurocargo 120E", 62000.0, 18.0},
                                              {"Mercedes Atego 1224", 68000.0, 19.0},
                                              {"Fiat Ducato Maxi", 38000.0, 10.5},
                                              {"Iveco Daily 35S", 45000.0, 12.0},
                                              {"Renault Master", 36000.0, 10.0}}};
// The plate series registered from 2015 on.
constexpr std::array<std::string_view, 26> SERIE_TARGHE = {
    "EX", "EZ", "FA", "FB", "FC", "FD", "FE", "FF", "FG", "FH", "FJ", "FK", "FL",
    "FM", "FN", "FP", "FR", "FS", "FT", "FV", "FW", "FX", "FY", "GA", "GB", "GC"};
// Letters for the plates' final pair; I, O, Q and U are left out.
constexpr std::string_view LETTERE_TARGHE = "ABCDEFGHJKLMNPRSTVWXYZ";

// A maintenance job and the range its cost is drawn from.
struct Intervento {
    std::string_view descrizione;
    double da, a;
};
constexpr std::array<Intervento, 8> INTERVENTI = {{{"Tagliando completo", 450, 1100},
                                                   {"Sostituzione pneumatici", 1800, 3900},
                                                   {"Freni anteriori", 380, 900},
                                                   {"Cambio frizione", 1200, 2600},
                                                   {"Revisione impianto aria", 300, 750},
                                                   {"Sostituzione batterie", 350, 620},
                                                   {"Ricarica climatizzatore", 120, 260},
                                                   {"Riparazione sponda idraulica", 400, 1500}}};

// Owned vehicles carry purchase cost, a residual of 20% rounded to thousands, 900,000 km and six
// years of depreciation. Leased ones zero these and pay cost/60 a month, rounded to tens. A
// 132,000 model: residual 26,400 → 26,000, lease 2,200 a month, tyres at 3% = 3,960.
Row dati_veicolo(std::string_view nome, const char* stato, bool proprio, const Modello& m) {
    return Row{{"nome_profilo", nome},
               {"stato", stato},
               {"tipo_acquisizione", proprio ? "Proprietà" : "Leasing/Noleggio"},
               {"costo_mezzo", proprio ? m.costo : 0.0},
               {"valore_residuo", proprio ? arrotonda(m.costo * 0.2, 1000) : 0.0},
               {"km_vita_utile", proprio ? 900000.0 : 0.0},
               {"anni_ammortamento", proprio ? 6 : 0},
               {"costo_mensile_canone", proprio ? 0.0 : arrotonda(m.costo / 60, 10)},
               {"consumo_l_100km", m.consumo},
               {"costo_gomme", arrotonda(m.costo * 0.03, 10)},
               {"km_gomme", 120000.0},
               {"km_manutenzione", 60000.0}};
}

void popola_veicoli(Sequenza& caso) {
    struct Mezzo {
        const char* targa;
        std::size_t modello;
        const char* stato;
        bool proprio;
    };
    std::set<std::string> targhe;
    // Five fixed vehicles whose plates and figures are the same on every run.
    for (const Mezzo& m :
         {Mezzo{"FG 482 KL", 1, "Produttivo", true}, Mezzo{"GA 117 RT", 2, "Produttivo", false},
          Mezzo{"EZ 903 PB", 4, "Fermo", true}, Mezzo{"FT 250 MN", 6, "Produttivo", false},
          Mezzo{"DX 771 CC", 13, "Fermo", true}}) {
        // Recorded so that no random plate repeats them.
        targhe.insert(m.targa);
        const Modello& modello = MODELLI[m.modello];
        Row riga = dati_veicolo(std::string(m.targa) + " - " + std::string(modello.nome), m.stato,
                                m.proprio, modello);
        for (const auto& [colonna, valore] :
             {std::pair{"costo_bollo_annuale", Value(612.5)},
              std::pair{"costo_assicurazione_annuale", Value(4200.0)},
              std::pair{"costo_manutenzione", Value(850.0)},
              std::pair{"scadenza_bollo", Value("31/01/2026")},
              std::pair{"scadenza_assicurazione", Value("15/06/2026")},
              std::pair{"scadenza_revisione", Value("10/10/2026")},
              std::pair{"scadenza_tachigrafo", Value("20/11/2027")}})
            riga.set(colonna, valore);
        add_veicolo(riga);
    }
    // Three fixed maintenance entries, written against vehicle id 1.
    for (const Row& spesa : {Row{{"id_veicolo", 1},
                                 {"data", "12/03/2025"},
                                 {"descrizione", "Tagliando completo"},
                                 {"km_al_momento", 184500.0},
                                 {"costo", 850.0}},
                             Row{{"id_veicolo", 1},
                                 {"data", "05/11/2024"},
                                 {"descrizione", "Sostituzione pneumatici"},
                                 {"km_al_momento", 162300.0},
                                 {"costo", 3580.5}},
                             Row{{"id_veicolo", 1},
                                 {"data", "28/06/2024"},
                                 {"descrizione", "Freni anteriori"},
                                 {"km_al_momento", 151000.0},
                                 {"costo", 640.0}}})
        add_manutenzione(spesa);

    // Runs until VEICOLI distinct plates, the fixed ones included. A vehicle the database refuses
    // still keeps its plate in the set and counts.
    while (targhe.size() < VEICOLI) {
        const auto lettera = [&] {
            return LETTERE_TARGHE[static_cast<std::size_t>(
                caso.intero(0, static_cast<int>(LETTERE_TARGHE.size()) - 1))];
        };
        // Series, a zero-padded three-digit number and two letters, for example "FK 042 TR".
        const std::string targa = std::string(caso.uno(SERIE_TARGHE)) + " " +
                                  cifre(caso.intero(0, 999), 3) + " " + lettera() + lettera();
        if (!targhe.insert(targa).second) continue;
        // Mostly tractors, a few trucks and vans for city deliveries.
        const int tipo = caso.intero(1, 100);
        // About 75% tractors, 12% trucks and 13% vans.
        const Modello& modello =
            MODELLI[static_cast<std::size_t>(tipo <= 75   ? caso.intero(0, 10)
                                             : tipo <= 87 ? caso.intero(11, 12)
                                                          : caso.intero(13, 15))];
        // 92% are in service and 60% are owned; the rest are stopped or leased.
        Row riga =
            dati_veicolo(targa + " - " + std::string(modello.nome),
                         caso.su_cento(92) ? "Produttivo" : "Fermo", caso.su_cento(60), modello);
        riga.set("costo_bollo_annuale", arrotonda(caso.reale(300, 900), 0.5));
        riga.set("costo_assicurazione_annuale", arrotonda(caso.reale(1800, 5200), 10));
        riga.set("costo_manutenzione", arrotonda(caso.reale(400, 1200), 10));
        for (const char* colonna : {"scadenza_bollo", "scadenza_assicurazione",
                                    "scadenza_revisione", "scadenza_tachigrafo"})
            riga.set(colonna, scadenza(caso));
        // Without an id there is nothing to attach a maintenance history to.
        const auto id = add_veicolo(riga);
        if (!id) continue;
        // Odometer reading of the first job, raised by 15,000 to 70,000 km after each one. The
        // dates are drawn separately, anywhere over the last 900 days.
        double km = arrotonda(caso.reale(30000, 120000), 100);
        // Two to five jobs per vehicle, drawn once when the loop starts.
        for (int n = caso.intero(2, 5), i = 0; i < n; ++i) {
            const Intervento& intervento = caso.uno(INTERVENTI);
            add_manutenzione(
                Row{{"id_veicolo", *id},
                    {"data", data_italiana(OGGI - days(caso.intero(5, 900)))},
                    {"descrizione", intervento.descrizione},
                    {"km_al_momento", km},
                    {"costo", arrotonda(caso.reale(intervento.da, intervento.a), 0.5)}});
            km += arrotonda(caso.reale(15000, 70000), 100);
        }
    }
}

// A firm of this size lives on regular work: yearly contracts and fixed routes for its main
// clients, so that the dashboard's balance stands as a real one would.
void popola_bilancio(Sequenza& caso, const std::vector<Cliente>& clienti) {
    // Yearly amounts written to structural-cost rows 1 to 10, by id in order.
    const double costi[] = {48000.0, 14400.0, 4800.0, 18000.0, 36000.0,
                            9600.0,  24000.0, 3600.0, 6000.0,  12000.0};
    for (int i = 0; i < 10; ++i)
        update_costo_strutturale(i + 1, Row{{"costo_annuale", costi[i]}});
    add_ricavo_fisso(
        Row{{"voce_ricavo", "Contratto Caseificio Val Brembana"}, {"importo_annuale", 96000.0}});
    add_ricavo_fisso(
        Row{{"voce_ricavo", "Distribuzione Gelati Riviera"}, {"importo_annuale", 54000.0}});
    add_ricavo_fisso(Row{{"voce_ricavo", "Navetta Edilnord"}, {"importo_annuale", 28500.0}});
    // Eight framework contracts, for the clients at indices 8, 12 … 36. These are the first random
    // clients after the eight regulars, so at least 37 clients must exist.
    for (std::size_t i = 8; i < 40; i += 4)
        add_ricavo_fisso(Row{{"voce_ricavo", "Contratto quadro " + clienti[i].nome},
                             {"importo_annuale", arrotonda(caso.reale(60000, 180000), 500)}});

    // A fixed route: name, client id, round-trip km, hours, extra costs, price per run and runs a
    // month.
    struct Giro {
        const char* nome;
        int cliente;
        double km, ore, accessori, prezzo, giri;
    };
    std::set<std::string> nomi;
    // A client value of 0 writes a null client; any other value is written as the client's id.
    for (const Giro& g : {Giro{"Bergamo - Milano Ortomercato", 3, 110, 4, 18, 420, 8},
                          Giro{"Brescia - Verona", 2, 140, 5, 22.5, 520, 4},
                          Giro{"Dalmine - Genova Porto", 0, 380, 9, 64, 1250, 2}}) {
        nomi.insert(g.nome);
        add_giro_fisso(Row{{"nome_giro", g.nome},
                           {"id_cliente", g.cliente ? Value(g.cliente) : Value()},
                           {"km_totali", g.km},
                           {"ore_stimate", g.ore},
                           {"costi_accessori", g.accessori},
                           {"prezzo_cliente", g.prezzo},
                           {"giri_mensili", g.giri}});
    }
    // Every random route starts and ends at the seat.
    const Citta& sede = CITTA[DALMINE];
    // Runs until there are 40 route names in all, the three fixed ones included. `i` only picks
    // the client.
    for (std::size_t i = 0; nomi.size() < 40; ++i) {
        // Cycles over 20 clients, indices 0, 3, … 57.
        const Cliente& cliente = clienti[(i * 3) % 60];
        const Citta& da = CITTA[cliente.citta];
        const Citta& a = caso.uno(CITTA);
        // A route to the client's own city, or one whose name already exists, is skipped. Its
        // destination draw has still been consumed.
        if (&a == &da || !nomi.insert(std::string(da.nome) + " - " + std::string(a.nome)).second)
            continue;
        // Seat to client, client to destination, destination back to seat, rounded to whole km.
        const double km =
            std::round(distanza_km(sede, da) + distanza_km(da, a) + distanza_km(a, sede));
        // Hours at 60 km/h plus two, to the half hour, so 300 km gives 7. Extras are 8 to 12 cents
        // per km to 50 cents; the price is 1.90 to 2.40 per km, rounded to 5.
        add_giro_fisso(Row{{"nome_giro", std::string(da.nome) + " - " + std::string(a.nome)},
                           {"id_cliente", cliente.id},
                           {"km_totali", km},
                           {"ore_stimate", arrotonda(km / 60 + 2, 0.5)},
                           {"costi_accessori", arrotonda(km * caso.reale(0.08, 0.12), 0.5)},
                           {"prezzo_cliente", arrotonda(km * caso.reale(1.9, 2.4), 5)},
                           {"giri_mensili", caso.uno(std::array{4, 8, 12, 16, 20, 22})}});
    }
    // The firm's own record and its fiscal data.
    update_azienda(Row{{"ragione_sociale", "Corvello Trasporti S.r.l."},
                       {"indirizzo", "Via dell'Industria 8, 24044 Dalmine (BG)"},
                       {"piva", "03456780166"},
                       {"email", "info@corvellotrasporti.it"},
                       {"telefono", "035 561234"},
                       {"iban", "IT60X0542811101000000123456"},
                       {"email_smtp_server", "smtps.aruba.it"},
                       {"email_smtp_port", 465},
                       {"email_username", "preventivi@corvellotrasporti.it"}});
    update_dati_fiscali_azienda(Row{{"via", "Via dell'Industria"},
                                    {"civico", "8"},
                                    {"cap", "24044"},
                                    {"comune", "Dalmine"},
                                    {"provincia", "BG"},
                                    {"codice_fiscale", "03456780166"},
                                    {"banca", "Banca Popolare di Bergamo"}});
}

// Goods named in quote descriptions.
constexpr std::array<std::string_view, 20> MERCI = {"laterizi",
                                                    "carta in bobine",
                                                    "formaggi stagionati",
                                                    "arredi da ufficio",
                                                    "vino in cartoni",
                                                    "pallet misti",
                                                    "travi in acciaio",
                                                    "elettrodomestici",
                                                    "sacchi di cemento",
                                                    "materiale elettrico",
                                                    "prodotti surgelati",
                                                    "pasta secca",
                                                    "ricambi meccanici",
                                                    "piastrelle",
                                                    "imballaggi in cartone",
                                                    "granulo plastico",
                                                    "legname da costruzione",
                                                    "serramenti in alluminio",
                                                    "vernici",
                                                    "ortofrutta"};
// Tails appended to descriptions. The first is empty, so some descriptions end at the destination
// city.
constexpr std::array<std::string_view, 9> CONDIZIONI = {"",
                                                        ", scarico con sponda idraulica",
                                                        ", consegna entro le ore 12",
                                                        ", carico su appuntamento",
                                                        ", scarico con gru",
                                                        ", consegna al piano con transpallet",
                                                        ", ritorno a vuoto",
                                                        ", doppio autista",
                                                        ", mezzo telonato"};

// Recent quotes split 30% draft, 40% sent, 20% accepted and 10% refused. Older ones split 4%, 8%,
// 58% and 30%, so few old quotes stay open.
const char* stato_preventivo(Sequenza& caso, bool recente) {
    const int x = caso.intero(1, 100);
    if (recente)
        return x <= 30 ? "Bozza" : x <= 70 ? "Inviato" : x <= 90 ? "Accettato" : "Rifiutato";
    return x <= 4 ? "Bozza" : x <= 12 ? "Inviato" : x <= 70 ? "Accettato" : "Rifiutato";
}

// The quotes of three years' working days, oldest first so that numbers grow with time, each
// with the calculation document the quote editor writes. The first clients ask most often.
void popola_preventivi_storici(Sequenza& caso, const std::vector<Cliente>& clienti, int quanti,
                               sys_days fine) {
    // Read once. Every quote draws its vehicle and driver from these rows, and the daily
    // structural cost is computed a single time from costs and settings.
    const auto veicoli = get_all_veicoli().value_or(Rows{});
    const auto autisti = get_all_dipendenti().value_or(Rows{});
    const auto impostazioni = get_impostazioni().value_or(Row{});
    const auto costi = get_all_costi_strutturali().value_or(Rows{});
    const double struttura = calcola_costi_strutturali_giornalieri(&costi, &impostazioni);
    // Weekdays from three years before `fine` up to the day before it. `fine` itself is left for
    // popola_preventivi_recenti.
    std::vector<sys_days> giorni;
    for (sys_days g = sys_days{year_month_day{fine} - years(3)}; g < fine; g += days(1))
        if (feriale(g)) giorni.push_back(g);
    const Citta& sede = CITTA[DALMINE];
    const auto n = static_cast<std::int64_t>(giorni.size());
    for (std::int64_t g = 0; g < n; ++g) {
        // Day g takes quotes from g·quanti/n up to, but excluding, (g+1)·quanti/n. Integer
        // division spreads exactly `quanti` over n days, each day getting the floor or ceiling of
        // the mean. With 9,996 quotes on 783 days, day 0 takes 12 and day 1 takes 25 − 12 = 13.
        const std::int64_t primo = g * quanti / n, oltre = (g + 1) * quanti / n;
        // Working hours in UTC, spread over the day in order.
        const int passo = 540 / static_cast<int>(std::max<std::int64_t>(oltre - primo, 1));
        for (std::int64_t i = primo; i < oltre; ++i) {
            // Starts at 06:30 UTC, giving each quote its own slot plus a random offset inside it.
            // With 12 quotes `passo` is 45, so the one with index 3 lands between 08:45 and 09:29.
            const auto minuto =
                390 + static_cast<int>(i - primo) * passo + caso.intero(0, passo - 1);
            const sys_seconds quando =
                giorni[static_cast<std::size_t>(g)] + minutes(minuto) + seconds(caso.intero(0, 59));
            // Squaring a uniform draw favours low indices. Half of all quotes go to the first
            // quarter of clients, since r < 0.5 gives r² < 0.25; the min keeps r = 1 inside the
            // list.
            const double r = caso.reale(0, 1);
            const Cliente& cliente = clienti[std::min(
                clienti.size() - 1, static_cast<std::size_t>(r * r * clienti.size()))];
            // 60% leave from the client's city, the rest from the seat.
            const Citta& partenza = caso.su_cento(60) ? CITTA[cliente.citta] : sede;
            const Citta* arrivo = &caso.uno(CITTA);
            // A destination equal to the departure is replaced by the city seven places after the
            // client's, wrapping around the array.
            if (arrivo == &partenza) arrivo = &CITTA[(cliente.citta + 7) % CITTA.size()];
            // Round trip from and back to the seat, never under 25 km.
            const double km = std::max(25.0, std::round(distanza_km(sede, partenza) +
                                                        distanza_km(partenza, *arrivo) +
                                                        distanza_km(*arrivo, sede)));
            // Any vehicle, stopped ones included.
            const Row& veicolo = veicoli[static_cast<std::size_t>(
                caso.intero(0, static_cast<int>(veicoli.size()) - 1))];
            const double consumo = veicolo.numero("consumo_l_100km");
            // 3% of quotes have no driver; the calculation then gets a null driver and the
            // document an empty name.
            const Row* autista = caso.su_cento(3) ? nullptr
                                                  : &autisti[static_cast<std::size_t>(caso.intero(
                                                        0, static_cast<int>(autisti.size()) - 1))];
            // Driving at 62 km/h plus one to three hours, rounded to the half hour.
            const double ore = arrotonda(km / 62 + caso.reale(1, 3), 0.5);
            // su_cento(40) is drawn only when km < 120, so reordering this condition shifts every
            // later draw. Short trips are toll-free 40% of the time; otherwise the rate is 4 to 7
            // cents per km under 15 L/100 km and 9 to 14 cents above, rounded to ten cents.
            const double pedaggi = km < 120 && caso.su_cento(40)
                                       ? 0.0
                                       : arrotonda(km * (consumo < 15 ? caso.reale(0.04, 0.07)
                                                                      : caso.reale(0.09, 0.14)),
                                                   0.1);
            DocumentoCalcolo documento{veicolo.testo("nome_profilo"),
                                       autista ? autista->testo("nome_dipendente") : "", km, ore,
                                       std::nullopt};
            documento.costi = calcola_totale_viaggio(km, ore, pedaggi, &veicolo, autista, struttura,
                                                     &impostazioni);
            // Falls back to 1.60 per km when the calculation gives no cost breakdown.
            const double totale = documento.costi ? documento.costi->totale : km * 1.6;
            // Pallets by vehicle class: 1 to 5 for vans, 4 to 14 under 22 L/100 km, 10 to 33
            // above.
            const int colli = consumo < 15   ? caso.intero(1, 5)
                              : consumo < 22 ? caso.intero(4, 14)
                                             : caso.intero(10, 33);
            const std::string descrizione =
                (caso.su_cento(50) ? "Trasporto " + cifre(colli, 1) + " bancali di "
                                   : std::string("Ritiro ")) +
                std::string(caso.uno(MERCI)) + " da " + std::string(partenza.nome) + " a " +
                std::string(arrivo->nome) + std::string(caso.uno(CONDIZIONI));
            // The price is the cost times a markup of 8% to 38%, rounded to 5. The status uses the
            // recent split when the quote's day lies within 45 days of OGGI.
            add_preventivo(Row{
                {"id_cliente", cliente.id},
                {"descrizione_lavoro", descrizione},
                {"note_cliente", NOTE_PREDEFINITE},
                {"dati_calcolo_json", scrivi_documento_calcolo(documento)},
                {"prezzo_finale", arrotonda(totale * caso.reale(1.08, 1.38), 5)},
                {"data_creazione", istante_sql(quando)},
                {"stato",
                 stato_preventivo(caso, OGGI - giorni[static_cast<std::size_t>(g)] < days(45))}});
        }
    }
}

// The newest quotes, written as the editor writes them, on the last working day. Gives the id
// of the one the editor's picture opens.
std::int64_t popola_preventivi_recenti(sys_days giorno) {
    // One job as its fields are typed into the editor, as text with decimal commas.
    struct Lavoro {
        const char* cliente;
        const char* descrizione;
        const char* veicolo;
        const char* autista;
        const char* km;
        const char* ore;
        const char* pedaggi;
        const char* prezzo;
        const char* stato;
    };
    const Lavoro lavori[] = {
        {"Bianchi Logistica S.p.A.", "Navetta settimanale magazzino di Verona",
         "GA 117 RT - Scania R450", "Paolo Esposito", "140", "5", "22,50", "480", "Rifiutato"},
        {"Gelati Riviera S.r.l.", "Distribuzione estiva Liguria: Genova, Savona, Imperia",
         "FT 250 MN - DAF XF 480", "Luca Bianchi", "420", "10", "58", "1650", "Bozza"},
        {"Edilnord Costruzioni",
         "Trasporto 18 bancali di laterizi da Dalmine al cantiere di "
         "Brescia, scarico con gru",
         "GA 117 RT - Scania R450", "Giuseppe Verdi", "62", "3", "9,80", "260", "Inviato"},
        {"Caseificio Val Brembana",
         "Ritiro formaggi a Branzi e consegna a Milano Ortomercato, "
         "mezzo refrigerato",
         "FG 482 KL - Iveco Stralis 460", "Mario Rossi", "118", "4", "24,50", "390", "Accettato"},
    };
    // Stays 0 if no job is a draft.
    std::int64_t editor = 0;
    // Starts at 15:30 and is raised by 17 before each use, giving 15:47, 16:04, 16:21 and 16:38,
    // in the UTC form istante_sql writes.
    int minuto = 15 * 60 + 30;
    for (const Lavoro& l : lavori) {
        CampiPreventivo c;
        c.cliente = l.cliente;
        c.descrizione = l.descrizione;
        c.veicolo = l.veicolo;
        c.autista = l.autista;
        c.km = l.km;
        c.ore = l.ore;
        c.pedaggi = l.pedaggi;
        c.prezzo = l.prezzo;
        c.note = NOTE_PREDEFINITE;
        // std::get throws std::bad_variant_access if collecting the fields yields the variant's
        // other alternative, so every job here must pass the editor's checks.
        Row riga = std::get<Row>(raccogli_dati_preventivo(c));
        riga.set("data_creazione", istante_sql(giorno + minutes(minuto += 17)));
        const auto id = add_preventivo(riga);
        update_stato_preventivo(*id, l.stato);
        // Only the second job is a draft, so its id is the one returned.
        if (std::string_view(l.stato) == "Bozza") editor = *id;
    }
    return editor;
}

// The accepted quotes of the last weeks invoiced on their day, oldest first, issued but the
// newest, still a draft; the older ones delivered, and a credit note for one of them.
void popola_fatture() {
    // Up to 400 quotes, reversed so that invoices are added oldest first.
    auto preventivi = get_elenco_preventivi(400).value_or(Rows{});
    std::reverse(preventivi.begin(), preventivi.end());
    std::vector<std::int64_t> emesse;
    for (const Row& p : preventivi) {
        const auto giorno = giorno_locale_di_utc(p.testo("data_creazione"));
        // Only accepted quotes whose local day can be read and falls in OGGI's year.
        if (p.testo("stato") != "Accettato" || !giorno ||
            giorno->year() != year_month_day(OGGI).year())
            continue;
        // Each invoice is dated on its quote's day; only successful inserts are kept.
        if (const auto id = add_fattura(
                fattura_da_preventivo(*get_preventivo_completo(p["id"].intero()), *giorno)))
            emesse.push_back(*id);
    }
    // All but the newest invoice get a number. The newest stays a draft, and main opens it.
    for (std::size_t i = 0; i + 1 < emesse.size(); ++i)
        numera_fattura(emesse[i]);
    // All but the three newest are marked as sent.
    for (std::size_t i = 0; i + 3 < emesse.size(); ++i)
        update_stato_fattura(emesse[i], INVIATA);
    // With more than four invoices, the second oldest gets a credit note dated OGGI, numbered at
    // once.
    if (emesse.size() > 4)
        if (const auto fattura = get_fattura(emesse[1]))
            if (const auto nota = add_fattura(nota_di_credito_da(*fattura, year_month_day(OGGI))))
                numera_fattura(*nota);
}

// Gives the id of the quote the editor's picture opens.
std::int64_t popola() {
    // A fixed seed. Each popola_* call draws from this one sequence in turn, so changing their
    // order, or the draws inside them, alters all the data that follows.
    Sequenza caso(20251117u);
    const auto clienti = popola_clienti(caso);
    popola_autisti(caso);
    popola_veicoli(caso);
    popola_bilancio(caso, clienti);
    // OGGI falls on a Monday, so this steps back to the Friday before. The historical quotes end
    // the day before it, and the recent ones are written on it.
    sys_days ultimo_feriale = OGGI - days(1);
    while (!feriale(ultimo_feriale))
        ultimo_feriale -= days(1);
    // 9,996 historical quotes plus the four recent ones make PREVENTIVI.
    popola_preventivi_storici(caso, clienti, PREVENTIVI - 4, ultimo_feriale);
    const std::int64_t da_modificare = popola_preventivi_recenti(ultimo_feriale);
    // Reads back the quotes written above, so it must come after both calls.
    popola_fatture();
    return da_modificare;
}

void scatta(QWidget* finestra, const QString& file) {
    // 50 ms of event processing, so the view is laid out and painted before the grab. A failed
    // save is reported and the run goes on.
    QTest::qWait(50);
    if (!finestra->grab().save(file))
        std::cerr << "impossibile scrivere " << file.toStdString() << "\n";
}

// The whole screen, as the user sees the windows over the main window.
void scatta_schermo(const QString& file) {
    // A longer wait than scatta, for the window system to show top-level windows. Window id 0
    // grabs the whole primary screen.
    QTest::qWait(300);
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file))
        std::cerr << "impossibile scrivere " << file.toStdString() << "\n";
}

// Returns the last visible top-level widget of type T in Qt's list, or nullptr when there is none.
// Callers here dereference it at once, so the window must already be open.
template <typename T> T* ultima_finestra() {
    T* trovata = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) trovata = t;
    return trovata;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication applicazione(argc, argv);
    carica_traduzioni(applicazione);
    applica_tema(applicazione);
    // Application, translations and theme are set up before the argument check, which exits with
    // 2.
    if (argc != 2) {
        std::cerr << "uso: schermate CARTELLA\n";
        return 2;
    }
    // Made absolute and created, parents included, before any picture is saved.
    const QString uscita = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(uscita);

    // Kept until main returns, spanning the database setup and every view below.
    test::CartellaTemporanea cartella;
    setup_database();
    const auto inizio = steady_clock::now();
    const std::int64_t da_modificare = popola();
    std::cerr << "dati scritti in "
              << formatta_intero(duration_cast<milliseconds>(steady_clock::now() - inizio).count())
              << " ms\n";

    // The clock is fixed at 09:00 on OGGI, so the dashboard deadlines match the data. The fake
    // interaction takes every box the views would show.
    App finestra(std::make_unique<test::InterazioneFinta>(),
                 [] { return IstanteLocale(OGGI + hours(9)); });
    finestra.show();
    // The pointer away from the windows: no card or button shown as hovered.
    QCursor::setPos(0, 0);
    scatta_schermo(uscita + "/schermo_principale.png");

    finestra.mostra_dashboard();
    scatta(&finestra, uscita + "/dashboard.png");
    // Opens the draft returned by popola. The preview is computed directly so that the picture
    // shows it.
    finestra.mostra_preventivatore(*get_preventivo_completo(da_modificare));
    if (auto* editor = qobject_cast<VistaPreventivatore*>(finestra.vista()))
        editor->_calcola_anteprima();
    scatta(&finestra, uscita + "/preventivatore.png");
    // The newest quote as it went to its client this morning.
    if (const auto ultimo = get_elenco_preventivi(1); ultimo && !ultimo->empty())
        registra_invio({*get_preventivo_completo(ultimo->front()["id"].intero()),
                        OGGI + hours(8) + minutes(12), "ufficio@cliente.it",
                        Esito{true, "Email inviata con successo!"}, "preventivo.pdf", "%PDF"});
    finestra.mostra_archivio();
    scatta(&finestra, uscita + "/archivio.png");
    // A search, a state and a period, in order of price.
    if (auto* archivio = qobject_cast<VistaArchivio*>(finestra.vista())) {
        archivio->scelta_stato()->setCurrentIndex(1);
        emit archivio->scelta_stato()->scelto(archivio->scelta_stato()->currentText());
        archivio->scelta_periodo()->setCurrentIndex(3);
        emit archivio->scelta_periodo()->scelto(archivio->scelta_periodo()->currentText());
        archivio->scelta_ordine()->setCurrentIndex(3);
        emit archivio->scelta_ordine()->scelto(archivio->scelta_ordine()->currentText());
        archivio->refresh_list(QStringLiteral("Milano"));
    }
    scatta(&finestra, uscita + "/archivio_filtri.png");
    finestra.mostra_fatture();
    scatta(&finestra, uscita + "/fatture.png");
    // Opens the first draft of type TIPO_FATTURA, the invoice popola_fatture leaves unnumbered.
    for (const Row& f : get_elenco_fatture().value_or(Rows{}))
        if (f.testo("stato") == BOZZA && f.testo("tipo") == TIPO_FATTURA) {
            finestra.apri_fattura(f["id"].intero());
            break;
        }
    scatta(&finestra, uscita + "/fattura.png");
    finestra.mostra_giri_fissi();
    scatta(&finestra, uscita + "/giri_fissi.png");
    const auto giri = get_giri_fissi_completi().value_or(Rows{});
    // at(0) throws if there are no routes. The costs are computed before the grab, and the window
    // is closed so later screen grabs do not show it.
    finestra.apri_analisi_giro(giri.at(0));
    ultima_finestra<AnalisiGiroWindow>()->calcola_costi();
    scatta(ultima_finestra<AnalisiGiroWindow>(), uscita + "/analisi_giro.png");
    scatta_schermo(uscita + "/schermo_analisi_giro.png");
    ultima_finestra<AnalisiGiroWindow>()->close();
    finestra.mostra_costi_ricavi();
    scatta(&finestra, uscita + "/costi_ricavi.png");
    finestra.mostra_azienda();
    scatta(&finestra, uscita + "/impostazioni.png");
    // The shared database's frame, at the view's end.
    if (auto* riquadro = finestra.findChild<QWidget*>(QStringLiteral("riquadroDatabase")))
        for (QScrollArea* area : finestra.findChildren<QScrollArea*>())
            if (area->isVisible() && area->isAncestorOf(riquadro))
                area->ensureWidgetVisible(riquadro, 0, 0);
    scatta(&finestra, uscita + "/impostazioni_database.png");

    finestra.mostra_clienti();
    scatta(&finestra, uscita + "/clienti.png");
    // A save that waits for a slow server: the note over the window.
    QTimer::singleShot(700, &finestra, [&] { scatta(&finestra, uscita + "/attesa_server.png"); });
    attendi_server([] { std::this_thread::sleep_for(milliseconds(1000)); });
    // Another workstation changed the phone number this PC changed too: the question.
    if (const auto clienti = get_all_clienti(); clienti && !clienti->empty()) {
        const Row& cliente = clienti->front();
        const std::int64_t id = cliente["id"].intero();
        RecordAperto aperto(Tabella::clienti, id, cliente);
        update_cliente(id, Row{{"telefono", Value("02 4455 120")}});
        Row valori = cliente;
        valori.set("telefono", Value("02 4455 199"));
        // Grabs the screen with the question on it after 300 ms and rejects the box, so that
        // unisci returns and the run continues.
        QTimer::singleShot(300, &finestra, [&] {
            scatta_schermo(uscita + "/domanda_altra_postazione.png");
            if (auto* domanda = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                domanda->reject();
        });
        // A real interaction, unlike the window's fake one, so the question appears as an actual
        // dialog.
        InterazioneQt vera;
        aperto.unisci(&finestra, vera, valori,
                      [](std::string_view) { return QStringLiteral("Telefono"); });
    }
    finestra.mostra_autisti();
    scatta(&finestra, uscita + "/autisti.png");
    const auto autisti = get_all_dipendenti().value_or(Rows{});
    // Edit form for the first driver; it is closed once its picture is taken.
    finestra.popup_autista(&autisti.at(0));
    scatta(ultima_finestra<EditWindow>(), uscita + "/modulo_autista.png");
    ultima_finestra<EditWindow>()->close();

    finestra.mostra_flotta();
    scatta(&finestra, uscita + "/flotta.png");
    const auto veicoli = get_all_veicoli().value_or(Rows{});
    // Edit form for the first vehicle, grabbed alone and then over the main window.
    finestra.popup_veicolo(&veicoli.at(0));
    scatta(ultima_finestra<EditWindow>(), uscita + "/modulo_veicolo.png");
    scatta_schermo(uscita + "/schermo_modulo.png");
    ultima_finestra<EditWindow>()->close();
    // Maintenance log of the first vehicle, grabbed the same two ways.
    finestra.popup_manutenzioni(veicoli.at(0));
    scatta(ultima_finestra<FinestraManutenzioni>(), uscita + "/manutenzioni.png");
    scatta_schermo(uscita + "/schermo_manutenzioni.png");
    ultima_finestra<FinestraManutenzioni>()->close();
    return 0;
}
