/*
 * Tests date helpers: validare_data for typed dd/mm/yyyy dates, giorno_locale_di_utc for the local
 * calendar day of a stored UTC timestamp, and controlla_scadenze, which turns the expiry dates of
 * vehicles and drivers into warning lines measured from a given local instant. The day conversion
 * depends on the time zone set through test::FusoOrario, while the expiry checks take the current
 * instant as an argument, so they do not depend on the clock.
 */
#include "fuso_orario.h"
#include "calcolo/utils.h"

#include <gtest/gtest.h>
#include <optional>

using namespace corvello;
using namespace std::chrono;

// Day and month take one or two digits and the year exactly four, from 0001 to 9999. One leading
// space is allowed, but two leading spaces or a trailing space are not. 2000 is a leap year and
// 1900 is not, and full-width digits are refused.
TEST(Date, Validazione) {
    const char* valide[] = {"5/3/2024",   "05/03/2024", "5/03/2024",  "05/3/2024", " 5/03/2024",
                            "29/02/2024", "31/12/9999", "01/01/0001", "29/02/2000"};
    for (const char* d : valide)
        EXPECT_TRUE(validare_data(d)) << '"' << d << '"';
    const char* non_valide[] = {
        "",           "05/03/24",      "2024-03-05",  "29/02/2023",  "31/04/2024", "00/03/2024",
        "05/13/2024", "05/00/2024",    " 05/03/2024", "05/03/2024 ", "01/01/0000", "29/02/1900",
        "5-3-2024",   "05/03/20245",   "5/3/ 2024",   "005/03/2024", "  5/3/2024", "5/ 3/2024",
        "+5/3/2024",  "05/03/２０２４"};
    for (const char* d : non_valide)
        EXPECT_FALSE(validare_data(d)) << '"' << d << '"';
}

// The last Sunday of March 2026 is the 29th. At 23:00 UTC on the 28th it is still UTC+1, giving
// local midnight on the 29th. Later that day UTC+2 applies, so 21:59:59 UTC is 23:59:59 local and
// 22:00 UTC already falls on the 30th.
TEST(Date, GiornoLocaleDiUnIstanteUtc) {
    const test::FusoOrario roma("Europe/Rome");
    struct Caso {
        const char* utc;
        std::optional<year_month_day> locale;
    };
    const Caso casi[] = {
        {"2026-01-15 23:30:00", 2026y / January / 16},
        {"2026-01-15 22:59:59", 2026y / January / 15}, // winter: UTC+1
        {"2026-01-15 23:00:00", 2026y / January / 16},
        {"2026-07-15 22:30:00", 2026y / July / 16},
        {"2026-07-15 21:59:59", 2026y / July / 15}, // summer: UTC+2
        {"2026-07-15 22:00:00", 2026y / July / 16},
        {"2026-03-28 23:00:00", 2026y / March / 29}, // the night summer time begins
        {"2026-03-29 21:59:59", 2026y / March / 29},
        {"2026-03-29 22:00:00", 2026y / March / 30},
        {"2026-12-31 23:00:00", 2027y / January / 1},
        {"2024-02-28 23:30:00", 2024y / February / 29},
        {"2026-01-15 10:00:00.123456", 2026y / January / 15}, // what follows is ignored
        {"2026-02-29 12:00:00", std::nullopt},
        {"2026-13-01 12:00:00", std::nullopt},
        {"2026-01-15 24:00:00", std::nullopt},
        {"2026-01-15 12:60:00", std::nullopt},
        {"2026-01-15 12:00:60", std::nullopt},
        {"0000-01-15 12:00:00", std::nullopt},
        {"2026-01-15T12:00:00", std::nullopt},
        {"2026-1-15 12:00:00", std::nullopt},
        {"2026-01-15", std::nullopt},
        {"15/01/2026 12:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(giorno_locale_di_utc(c.utc), c.locale) << '"' << c.utc << '"';

    // A second FusoOrario, created while roma still exists, takes effect: in UTC the same 23:30
    // stays on the 15th.
    const test::FusoOrario utc("UTC");
    EXPECT_EQ(giorno_locale_di_utc("2026-01-15 23:30:00"), 2026y / January / 15);
}

namespace {

// 15 June 2026, at the given time of day, local wall clock.
IstanteLocale alle(int ore, int minuti = 0, int secondi = 0, int micro = 0) {
    return sys_days(2026y / June / 15) + hours(ore) + minutes(minuti) + seconds(secondi) +
           microseconds(micro);
}

// One vehicle row with a fixed plate; the expiry dates left out are empty strings.
Row veicolo(std::string bollo, std::string assicurazione = "", std::string revisione = "",
            std::string tachigrafo = "") {
    return Row{{"nome_profilo", "AB123CD"},
               {"scadenza_bollo", bollo},
               {"scadenza_assicurazione", assicurazione},
               {"scadenza_revisione", revisione},
               {"scadenza_tachigrafo", tachigrafo}};
}

} // namespace

// A date expires the moment its day has begun: 15/06 at 00:00:00.000001 is already SCADUTO, while
// at exactly midnight it is 0 days away. The remaining days are whole days rounded down. From 15
// June at 09:00, 16 July at 00:00 is 30 days and 15 hours away, so it warns with 30; from midnight
// it is 31 days away, so there is no warning. The date is printed as typed, and dates that cannot
// be read give no warning.
TEST(Scadenze, ConfiniDeiGiorni) {
    struct Caso {
        const char* data;
        IstanteLocale adesso;
        const char* avviso; // "" for none
    };
    const Caso casi[] = {
        {"14/06/2026", alle(12), "SCADUTO: Bollo di AB123CD (il 14/06/2026)"},
        {"15/06/2026", alle(0, 0, 0, 1), "SCADUTO: Bollo di AB123CD (il 15/06/2026)"},
        {"15/06/2026", alle(0), "IN SCADENZA: Bollo di AB123CD tra 0 gg (15/06/2026)"},
        {"16/06/2026", alle(23, 59, 59), "IN SCADENZA: Bollo di AB123CD tra 0 gg (16/06/2026)"},
        {"16/06/2026", alle(12), "IN SCADENZA: Bollo di AB123CD tra 0 gg (16/06/2026)"},
        {"16/7/2026", alle(9), "IN SCADENZA: Bollo di AB123CD tra 30 gg (16/7/2026)"},
        {"16/07/2026", alle(0), ""},
        {"17/07/2026", alle(9), ""},
        {"31/02/2026", alle(9), ""},
        {"domani", alle(9), ""},
        {"", alle(9), ""},
    };
    for (const auto& c : casi) {
        const auto avvisi = controlla_scadenze({veicolo(c.data)}, {}, c.adesso);
        if (*c.avviso) {
            ASSERT_EQ(avvisi.size(), 1u) << c.data;
            EXPECT_EQ(avvisi[0], c.avviso);
        } else {
            EXPECT_TRUE(avvisi.empty()) << c.data;
        }
    }
}

// Vehicles come before drivers, and within each row the fields follow a fixed order: bollo,
// assicurazione, revisione, tachigrafo, then patente, muletto, the extras and RLS. A null or empty
// date gives no line, and so does an extra date with an empty description. A null driver name
// prints as empty. 20/06 seen from 15/06 at 08:00 is 4 days and 16 hours away, so 4 days.
TEST(Scadenze, OrdineVeicoliPoiAutisti) {
    Row autista{{"nome_dipendente", "Mario Rossi"},
                {"scadenza_patente", "01/01/2020"},
                {"scadenza_muletto", "20/06/2026"},
                {"scadenza_cqc", Value()},
                {"desc_extra1", "Gru"},
                {"scadenza_extra1", "01/06/2026"},
                {"desc_extra2", "ADR"},
                {"scadenza_extra2", ""}};
    Row senza_descrizione{{"nome_dipendente", Value()},
                          {"desc_extra1", ""},
                          {"scadenza_extra1", "01/06/2026"},
                          {"scadenza_rls", "10/06/2026"}};
    const auto avvisi =
        controlla_scadenze({veicolo("01/01/2026", "02/01/2026", "03/01/2026", "04/01/2026")},
                           {autista, senza_descrizione}, alle(8));
    EXPECT_EQ(avvisi, (std::vector<std::string>{
                          "SCADUTO: Bollo di AB123CD (il 01/01/2026)",
                          "SCADUTO: Assicurazione di AB123CD (il 02/01/2026)",
                          "SCADUTO: Revisione di AB123CD (il 03/01/2026)",
                          "SCADUTO: Tachigrafo di AB123CD (il 04/01/2026)",
                          "SCADUTO: Patente di Mario Rossi (il 01/01/2020)",
                          "IN SCADENZA: Patentino Muletto di Mario Rossi tra 4 gg (20/06/2026)",
                          "SCADUTO: Gru di Mario Rossi (il 01/06/2026)",
                          "SCADUTO: RLS di  (il 10/06/2026)",
                      }));
    // Empty lists of vehicles and drivers give no warnings.
    EXPECT_TRUE(controlla_scadenze({}, {}, alle(8)).empty());
}
