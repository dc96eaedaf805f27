// The invoice as the electronic format sees it: the two parties' fiscal data, the lines, the
// VAT summary and the total. Amounts are whole cents, rates hundredths of a percent and
// quantities hundredths, so that every figure is exact and rounds once, where the format says.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvello {

// An address as the format splits it (its element "Sede").
struct Sede {
    std::string via;
    std::string civico;
    std::string cap;
    std::string comune;
    std::string provincia; // two letters; empty abroad
    std::string nazione = "IT";
};

// The seller: the company.
struct Cedente {
    std::string denominazione;
    std::string partita_iva; // 11 digits
    std::string codice_fiscale;
    Sede sede;
    std::string regime_fiscale = "RF01";
    std::string telefono;
    std::string email;
    std::string iban;
    std::string banca;
};

// The buyer: a client.
struct Cessionario {
    std::string denominazione;
    std::string partita_iva; // empty for a private person
    std::string codice_fiscale;
    Sede sede;
    // Seven characters ("0000000" when the invoice goes to a PEC or to the client's own area),
    // six for a public administration.
    std::string codice_destinatario = "0000000";
    std::string pec;
    std::string email; // where the courtesy copy goes
    // A private person: name and surname, written in place of `denominazione` when either is
    // given.
    std::string nome;
    std::string cognome;
    // Split payment: the client pays the VAT to the state, the seller is paid the rest.
    bool scissione_pagamenti = false;

    bool persona() const { return !nome.empty() || !cognome.empty(); }
};

// A document's type: an invoice or a credit note.
inline constexpr std::string_view TIPO_FATTURA = "TD01";
inline constexpr std::string_view TIPO_NOTA_DI_CREDITO = "TD04";

struct RigaFattura {
    std::string descrizione;
    std::int64_t quantita_centesimi = 100;  // 1,00
    std::int64_t prezzo_centesimi = 0;      // unit price
    std::int64_t aliquota_centesimi = 2200; // 22,00 %
    std::string natura; // at 0 %: the reason, a code of the format (e.g. "N3.1")
};

// One line of the VAT summary: the lines of one rate (or one nature at 0 %) together.
struct RiepilogoIva {
    std::int64_t aliquota_centesimi = 0;
    std::string natura;
    std::int64_t imponibile_centesimi = 0;
    std::int64_t imposta_centesimi = 0;
};

struct Fattura {
    std::string tipo = std::string(TIPO_FATTURA);
    std::int64_t anno = 0;
    std::int64_t numero = 0;
    std::chrono::year_month_day data{};
    Cedente cedente;
    Cessionario cessionario;
    std::vector<RigaFattura> righe;
    std::string modalita_pagamento = "MP05"; // bank transfer
    std::optional<std::chrono::year_month_day> scadenza;
    // A credit note's invoice: its number as printed and its date.
    std::optional<std::string> fattura_collegata;
    std::optional<std::chrono::year_month_day> data_fattura_collegata;
    // The five characters of the transmission file's name.
    std::string progressivo_invio;
};

// A line's amount: quantity × price, to the cent (half a cent away from zero).
std::int64_t importo_riga(const RigaFattura& riga);

// One summary per rate, or per nature at 0 %, in order of first appearance: the taxable amount
// is the sum of its lines' amounts; the tax is rate × taxable amount, to the cent.
std::vector<RiepilogoIva> riepiloghi_iva(const std::vector<RigaFattura>& righe);

struct Totali {
    std::int64_t imponibile_centesimi = 0;
    std::int64_t imposta_centesimi = 0;
    std::int64_t totale_centesimi = 0; // the summaries' taxable amounts and taxes together
};
Totali totali_fattura(const std::vector<RigaFattura>& righe);
// What the client pays the seller: the total, or without the VAT under split payment.
std::int64_t da_pagare(const Totali& totali, const Cessionario& cessionario);

// Stamp duty (imposta di bollo): 2 € on an invoice or a note whose amounts without VAT exceed
// 77.47 € (art. 13 of the tariff annexed to DPR 642/1972). On an electronic invoice it is paid
// virtually and the file says so (DatiBollo, "Bollo virtuale" SI: art. 6 of DM 17 June 2014).
// The amounts counted are those of the natures the revenue agency's own check counts when it
// lists the invoices that lacked the duty ("L'imposta di bollo sulle fatture elettroniche",
// Agenzia delle Entrate, March 2023, elenco B): N2.1 and N2.2 (outside VAT), N3.5 (non-taxable
// under a declaration of intent), N3.6 (other non-taxable), N4 (exempt). Exports and
// intra-community supplies (N3.1–N3.4) are exempt from the duty; reverse charge and margin
// schemes (N5, N6.x) carry VAT.
inline constexpr std::int64_t IMPORTO_BOLLO_CENTESIMI = 200;
inline constexpr std::int64_t SOGLIA_BOLLO_CENTESIMI = 7747;
// Whether `righe` owe the stamp duty.
bool bollo_dovuto(const std::vector<RigaFattura>& righe);
// The line that charges the duty to the client, when the user chooses to: an amount outside
// VAT under art. 15 of DPR 633/1972 (N1), which does not itself count towards the threshold.
RigaFattura riga_bollo();

// The five characters of a transmission file's name for the `n`-th file (from 1): "00001"; after
// 99,999 files the count starts again.
std::string formatta_progressivo_invio(std::int64_t n);

// "1/2026".
std::string numero_fattura(std::int64_t numero, std::int64_t anno);

// The document's name as the user reads it: "Fattura" or "Nota di credito".
std::string_view nome_tipo_documento(std::string_view tipo);

// The nature codes of a line at 0 % and what each means, as the choice shows them.
struct Natura {
    std::string_view codice;
    std::string_view descrizione;
};
std::vector<Natura> nature_iva();

// The payment methods offered, with their codes of the format.
struct ModalitaPagamento {
    std::string_view codice;
    std::string_view descrizione;
};
std::vector<ModalitaPagamento> modalita_pagamento();

// Cents as the format writes them: "1234.50", "-0.50".
std::string decimale_formato(std::int64_t centesimi);

} // namespace corvello
