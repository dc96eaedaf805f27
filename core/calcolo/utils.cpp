/*
 * Parses and formats dates and instants and builds the deadline warnings. leggi_data reads user
 * dates in DD/MM/YYYY form through the digit reader leggi_campo. Stored instants are UTC
 * "YYYY-MM-DD HH:MM:SS" texts: locale_di_utc turns them into local calendar fields, and
 * istante_utc writes them. controlla_scadenze walks the vehicle and employee rows and passes each
 * deadline column to controlla. controlla parses the date and compares it with one local instant,
 * adding an expired or due-soon warning.
 */
#include "calcolo/utils.h"

#include "testo/formato.h"

#include <array>
#include <ctime>

namespace corvello {

namespace {

using namespace std::chrono;

constexpr bool cifra(char c) {
    return c >= '0' && c <= '9';
}

// Reads one or two digits at the front of `t`; a single blank may stand for a leading zero
// when `blank_ammesso`. Gives the number and consumes what it read.
std::optional<int> leggi_campo(std::string_view& t, bool blank_ammesso) {
    // Two digits are tried first, so "05" and "12" both read, while "5/" falls through to the
    // one-digit case.
    if (t.size() >= 2 && cifra(t[0]) && cifra(t[1])) {
        const int v = (t[0] - '0') * 10 + (t[1] - '0');
        t.remove_prefix(2);
        return v;
    }
    // A blank followed by 1 to 9 reads as that digit, so " 7/01/2026" gives day 7. A blank
    // followed by 0 is refused.
    if (blank_ammesso && t.size() >= 2 && t[0] == ' ' && cifra(t[1]) && t[1] != '0') {
        const int v = t[1] - '0';
        t.remove_prefix(2);
        return v;
    }
    // A single 0 is refused. "00" still reads as 0 above and is rejected later by ok().
    if (!t.empty() && cifra(t[0]) && t[0] != '0') {
        const int v = t[0] - '0';
        t.remove_prefix(1);
        return v;
    }
    // When nothing is read, t is left unchanged.
    return std::nullopt;
}

struct Scadenza {
    std::string_view etichetta;
    std::string_view colonna;
};

// Each entry pairs the label shown in the warning with the column read from the row.
constexpr std::array SCADENZE_VEICOLO = {
    Scadenza{"Bollo", "scadenza_bollo"},
    Scadenza{"Assicurazione", "scadenza_assicurazione"},
    Scadenza{"Revisione", "scadenza_revisione"},
    Scadenza{"Tachigrafo", "scadenza_tachigrafo"},
};

constexpr std::array SCADENZE_AUTISTA = {
    Scadenza{"Patente", "scadenza_patente"},
    Scadenza{"CQC", "scadenza_cqc"},
    Scadenza{"Visita Medica", "scadenza_medica"},
    Scadenza{"Carta Tachigrafica", "scadenza_tachi"},
    Scadenza{"Corso Sicurezza", "scadenza_sicurezza"},
    Scadenza{"Primo Soccorso", "scadenza_primo_soccorso"},
    Scadenza{"RLS", "scadenza_rls"},
    Scadenza{"Antincendio", "scadenza_antincendio"},
    Scadenza{"Patentino Muletto", "scadenza_muletto"},
};

// Empty, non-text and unreadable dates produce no warning.
void controlla(std::vector<std::string>& avvisi, const std::string& nome,
               std::string_view etichetta, const Value& data, IstanteLocale adesso) {
    if (!data.e_testo() || data.testo().empty()) return;
    const auto giorno = leggi_data(data.testo());
    if (!giorno) return;
    // The deadline counts from local midnight, and floor rounds toward the past. A deadline dated
    // today, seen at 10:00, gives -10 hours, which floors to -1 day, so it shows as expired.
    // Tomorrow's deadline gives +14 hours, which floors to 0, so it shows as due in 0 days.
    const auto differenza = sys_days(*giorno) - adesso;
    const auto giorni_rimasti = floor<days>(differenza).count();
    const std::string& testo = data.testo();
    if (giorni_rimasti < 0) {
        avvisi.push_back("SCADUTO: " + std::string(etichetta) + " di " + nome + " (il " + testo +
                         ")");
    } else if (giorni_rimasti <= GIORNI_PREAVVISO) {
        avvisi.push_back("IN SCADENZA: " + std::string(etichetta) + " di " + nome + " tra " +
                         formatta_intero(giorni_rimasti) + " gg (" + testo + ")");
    }
}

bool non_vuoto(const Value& v) {
    return !testo_valore(v).empty();
}

} // namespace

// Puts the local wall-clock reading on the UTC axis. The calendar fields from localtime_r are
// counted again from the epoch, and the sub-second part of now is added back.
IstanteLocale adesso_locale() {
    const auto ora = system_clock::now();
    const std::time_t t = system_clock::to_time_t(ora);
    std::tm locale{};
    localtime_r(&t, &locale);
    const auto giorno = year{locale.tm_year + 1900} / (locale.tm_mon + 1) / locale.tm_mday;
    const auto frazione = duration_cast<microseconds>(ora - system_clock::from_time_t(t));
    return sys_days(giorno) + hours(locale.tm_hour) + minutes(locale.tm_min) +
           seconds(locale.tm_sec) + frazione;
}

std::optional<year_month_day> leggi_data(std::string_view t) {
    const auto giorno = leggi_campo(t, true);
    // The day may have a leading blank, but the month may not.
    if (!giorno || t.empty() || t.front() != '/') return std::nullopt;
    t.remove_prefix(1);
    const auto mese = leggi_campo(t, false);
    if (!mese || t.empty() || t.front() != '/') return std::nullopt;
    t.remove_prefix(1);
    // The year must be exactly the four remaining characters, so any text after it is refused.
    if (t.size() != 4) return std::nullopt;
    int anno = 0;
    for (char c : t) {
        if (!cifra(c)) return std::nullopt;
        anno = anno * 10 + (c - '0');
    }
    const year_month_day data{year{anno}, month{static_cast<unsigned>(*mese)},
                              day{static_cast<unsigned>(*giorno)}};
    // ok() rejects impossible days: 31/04/2026 and 29/02/2025 give nothing, while 29/02/2024
    // reads.
    if (anno < 1 || !data.ok()) return std::nullopt;
    return data;
}

bool validare_data(std::string_view data_str) {
    return leggi_data(data_str).has_value();
}

namespace {

// The local calendar fields of a stored UTC instant.
std::optional<std::tm> locale_di_utc(std::string_view t) {
    // Each 9 in the pattern stands for a digit, and every other character must match exactly.
    // Characters after the first 19 are not checked.
    constexpr std::string_view forma = "9999-99-99 99:99:99";
    if (t.size() < forma.size()) return std::nullopt;
    for (std::size_t i = 0; i < forma.size(); ++i)
        if (forma[i] == '9' ? !cifra(t[i]) : t[i] != forma[i]) return std::nullopt;
    const auto n = [&](std::size_t da, std::size_t quante) {
        int v = 0;
        for (std::size_t i = da; i < da + quante; ++i)
            v = v * 10 + (t[i] - '0');
        return v;
    };
    const year_month_day giorno{year{n(0, 4)}, month{static_cast<unsigned>(n(5, 2))},
                                day{static_cast<unsigned>(n(8, 2))}};
    // Year 0 is refused, and ok() checks the month and the day against the month's length. An hour
    // above 23, or minutes or seconds above 59, are refused.
    if (n(0, 4) == 0 || !giorno.ok() || n(11, 2) > 23 || n(14, 2) > 59 || n(17, 2) > 59)
        return std::nullopt;
    // Counted in seconds: the system clock's own unit would not reach the years 1 to 9999.
    const sys_seconds istante =
        sys_days(giorno) + hours(n(11, 2)) + minutes(n(14, 2)) + seconds(n(17, 2));
    const auto secondi = static_cast<std::time_t>(istante.time_since_epoch().count());
    std::tm locale{};
    // localtime_r returns null when it cannot convert the seconds.
    if (!localtime_r(&secondi, &locale)) return std::nullopt;
    return locale;
}

// At least `cifre` digits, zeros in front.
std::string con_zeri(int valore, std::size_t cifre) {
    // With 2 digits, 7 becomes "07", and a longer text is left as it is.
    std::string testo = formatta_intero(valore);
    if (testo.size() < cifre) testo.insert(0, cifre - testo.size(), '0');
    return testo;
}

} // namespace

std::optional<year_month_day> giorno_locale_di_utc(std::string_view t) {
    const auto locale = locale_di_utc(t);
    if (!locale) return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0.
    return year{locale->tm_year + 1900} / (locale->tm_mon + 1) / locale->tm_mday;
}

std::string formatta_giorno(const year_month_day& giorno) {
    return con_zeri(static_cast<int>(static_cast<unsigned>(giorno.day())), 2) + "/" +
           con_zeri(static_cast<int>(static_cast<unsigned>(giorno.month())), 2) + "/" +
           con_zeri(static_cast<int>(giorno.year()), 4);
}

std::optional<std::string> data_ora_locale_di_utc(std::string_view t) {
    const auto l = locale_di_utc(t);
    if (!l) return std::nullopt;
    // Seconds are dropped, so the text shows the time to the minute.
    return con_zeri(l->tm_mday, 2) + "/" + con_zeri(l->tm_mon + 1, 2) + "/" +
           con_zeri(l->tm_year + 1900, 4) + " " + con_zeri(l->tm_hour, 2) + ":" +
           con_zeri(l->tm_min, 2);
}

std::string istante_utc(system_clock::time_point istante) {
    // Truncates to whole seconds, then splits the instant into a day and a time of day. Both
    // floors round toward the past, so the time of day is never negative.
    const auto secondi = floor<seconds>(istante);
    const auto giorno = floor<days>(secondi);
    const year_month_day data{giorno};
    const hh_mm_ss ora{secondi - giorno};
    return con_zeri(static_cast<int>(data.year()), 4) + "-" +
           con_zeri(static_cast<int>(static_cast<unsigned>(data.month())), 2) + "-" +
           con_zeri(static_cast<int>(static_cast<unsigned>(data.day())), 2) + " " +
           con_zeri(static_cast<int>(ora.hours().count()), 2) + ":" +
           con_zeri(static_cast<int>(ora.minutes().count()), 2) + ":" +
           con_zeri(static_cast<int>(ora.seconds().count()), 2);
}

std::vector<std::string> controlla_scadenze(const Rows& veicoli, const Rows& dipendenti,
                                            IstanteLocale adesso) {
    std::vector<std::string> avvisi;
    for (const Row& v : veicoli) {
        const std::string nome = v.testo("nome_profilo");
        for (const auto& s : SCADENZE_VEICOLO)
            controlla(avvisi, nome, s.etichetta, v[s.colonna], adesso);
    }
    for (const Row& d : dipendenti) {
        const std::string nome = d.testo("nome_dipendente");
        for (const auto& s : SCADENZE_AUTISTA)
            controlla(avvisi, nome, s.etichetta, d[s.colonna], adesso);
        // The two free deadlines use their own description as the label. They are checked only
        // when both the description and the date are non-empty.
        for (const auto& [descrizione, data] : {std::pair{"desc_extra1", "scadenza_extra1"},
                                                std::pair{"desc_extra2", "scadenza_extra2"}}) {
            if (non_vuoto(d[descrizione]) && non_vuoto(d[data]))
                controlla(avvisi, nome, d.testo(descrizione), d[data], adesso);
        }
    }
    return avvisi;
}

// Measures every deadline against the current local instant, taken once.
std::vector<std::string> controlla_scadenze(const Rows& veicoli, const Rows& dipendenti) {
    return controlla_scadenze(veicoli, dipendenti, adesso_locale());
}

} // namespace corvello
