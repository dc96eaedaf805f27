/*
 * Turns a Fattura into the XML text of the electronic invoice and writes it to a file.
 * genera_xml_fattura first passes the document through controlla_fattura. It then has scrivi emit
 * the header and body through Scrittura, a wrapper over libxml2's text writer, and validates the
 * text with errore_schema_fattura. Only a document that passes all three gets a file name. scrivi
 * computes the totals once and shares them between the general data and the payment section.
 */
#include "fiscale/fattura_xml.h"

#include "dati/file_atomico.h"
#include "fiscale/controlli_fattura.h"
#include "fiscale/puntatori_libxml.h"
#include "fiscale/validazione_fattura.h"

#include <array>
#include <charconv>
#include <optional>

namespace corvello {

namespace {

constexpr const char* SPAZIO_DEI_NOMI =
    "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";

// Pads n with leading zeros to at least `quante` digits and keeps longer numbers whole: cifre(7,
// 2) is "07", while cifre(12345, 4) stays "12345".
std::string cifre(int n, int quante) {
    std::array<char, 12> buf{};
    const auto fine = std::to_chars(buf.data(), buf.data() + buf.size(), n).ptr;
    std::string s(buf.data(), fine);
    if (static_cast<int>(s.size()) < quante)
        s.insert(0, static_cast<std::size_t>(quante) - s.size(), '0');
    return s;
}

// "2026-03-31".
std::string data_formato(const std::chrono::year_month_day& d) {
    // Example: year 2026, month 3, day 5 gives "2026-03-05".
    return cifre(static_cast<int>(d.year()), 4) + "-" +
           cifre(static_cast<int>(static_cast<unsigned>(d.month())), 2) + "-" +
           cifre(static_cast<int>(static_cast<unsigned>(d.day())), 2);
}

// xmlTextWriter over a memory buffer, which escapes the text; a failure (only memory can fail
// here) is kept and makes the result empty.
class Scrittura {
public:
    // The writer is created only if the buffer was. If either is null, riuscito_ stays false and
    // every later call does nothing.
    Scrittura()
        : buffer_(xmlBufferCreate()),
          scrittore_(buffer_ ? xmlNewTextWriterMemory(buffer_.get(), 0) : nullptr) {
        riuscito_ = scrittore_ != nullptr;
        if (!riuscito_) return;
        // Indents by two spaces per level; a negative return from any of these setup calls already
        // marks the result as failed.
        controlla(xmlTextWriterSetIndent(scrittore_.get(), 1));
        controlla(xmlTextWriterSetIndentString(scrittore_.get(), BAD_CAST "  "));
        controlla(xmlTextWriterStartDocument(scrittore_.get(), "1.0", "UTF-8", nullptr));
    }

    void radice(const char* versione) {
        if (!riuscito_) return;
        // Only the root carries the prefix p bound to the format's namespace; every later element
        // is started without a namespace.
        controlla(xmlTextWriterStartElementNS(scrittore_.get(), BAD_CAST "p",
                                              BAD_CAST "FatturaElettronica",
                                              BAD_CAST SPAZIO_DEI_NOMI));
        controlla(
            xmlTextWriterWriteAttribute(scrittore_.get(), BAD_CAST "versione", BAD_CAST versione));
    }

    void apri(const char* nome) {
        if (riuscito_) controlla(xmlTextWriterStartElement(scrittore_.get(), BAD_CAST nome));
    }

    void chiudi() {
        if (riuscito_) controlla(xmlTextWriterEndElement(scrittore_.get()));
    }

    void campo(const char* nome, const std::string& valore) {
        if (riuscito_)
            controlla(xmlTextWriterWriteElement(scrittore_.get(), BAD_CAST nome,
                                                BAD_CAST valore.c_str()));
    }

    // An empty value leaves the element out entirely instead of writing it empty.
    void campo_se_presente(const char* nome, const std::string& valore) {
        if (!valore.empty()) campo(nome, valore);
    }

    std::optional<std::string> fine() {
        // Ending the document also closes any elements still open.
        if (riuscito_) controlla(xmlTextWriterEndDocument(scrittore_.get()));
        scrittore_.reset(); // flushes into the buffer
        // Nothing is returned if any step failed, even though part of the text may be in the
        // buffer.
        if (!riuscito_) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_.get())),
                           static_cast<std::size_t>(xmlBufferLength(buffer_.get())));
    }

private:
    // libxml2's writer calls return a negative value on error; once false, riuscito_ never becomes
    // true again.
    void controlla(int risultato) {
        if (risultato < 0) riuscito_ = false;
    }

    BufferXml buffer_; // declared first: the writer flushes into it when destroyed
    ScrittoreXml scrittore_;
    bool riuscito_ = false;
};

void id_fiscale(Scrittura& s, const char* nome, const std::string& paese,
                const std::string& codice) {
    s.apri(nome);
    s.campo("IdPaese", paese);
    s.campo("IdCodice", codice);
    s.chiudi();
}

void sede(Scrittura& s, const Sede& a) {
    s.apri("Sede");
    s.campo("Indirizzo", a.via);
    // Only the street number and the province are optional; the other address fields are written
    // even when empty.
    s.campo_se_presente("NumeroCivico", a.civico);
    s.campo("CAP", a.cap);
    s.campo("Comune", a.comune);
    s.campo_se_presente("Provincia", a.provincia);
    s.campo("Nazione", a.nazione);
    s.chiudi();
}

void dati_trasmissione(Scrittura& s, const Fattura& f) {
    const Cedente& a = f.cedente;
    const Cessionario& c = f.cessionario;
    s.apri("DatiTrasmissione");
    // The transmitter is identified as IT plus the seller's codice_trasmittente, the same code
    // that names the file.
    id_fiscale(s, "IdTrasmittente", "IT", codice_trasmittente(a));
    s.campo("ProgressivoInvio", f.progressivo_invio);
    s.campo("FormatoTrasmissione", pubblica_amministrazione(c) ? "FPA12" : "FPR12");
    s.campo("CodiceDestinatario", c.codice_destinatario);
    // A PEC is written only with the recipient code CODICE_DESTINATARIO_NESSUNO; with any other
    // code a stored PEC is left out.
    if (c.codice_destinatario == CODICE_DESTINATARIO_NESSUNO)
        s.campo_se_presente("PECDestinatario", c.pec);
    s.chiudi();
}

void cedente(Scrittura& s, const Cedente& a) {
    s.apri("CedentePrestatore");
    s.apri("DatiAnagrafici");
    // The seller's VAT id is always written with country IT.
    id_fiscale(s, "IdFiscaleIVA", "IT", a.partita_iva);
    s.campo_se_presente("CodiceFiscale", a.codice_fiscale);
    s.apri("Anagrafica");
    s.campo("Denominazione", a.denominazione);
    s.chiudi();
    s.campo("RegimeFiscale", a.regime_fiscale);
    s.chiudi();
    sede(s, a.sede);
    if (!a.telefono.empty() || !a.email.empty()) {
        s.apri("Contatti");
        s.campo_se_presente("Telefono", a.telefono);
        s.campo_se_presente("Email", a.email);
        s.chiudi();
    }
    s.chiudi();
}

void cessionario(Scrittura& s, const Cessionario& c) {
    s.apri("CessionarioCommittente");
    s.apri("DatiAnagrafici");
    // A client without a VAT number gets no IdFiscaleIVA; a client's VAT id takes its country from
    // the address's nation.
    if (!c.partita_iva.empty()) id_fiscale(s, "IdFiscaleIVA", c.sede.nazione, c.partita_iva);
    s.campo_se_presente("CodiceFiscale", c.codice_fiscale);
    s.apri("Anagrafica");
    // Name and surname replace the company name whenever either is set; both are written, even if
    // one of them is empty.
    if (c.persona()) {
        s.campo("Nome", c.nome);
        s.campo("Cognome", c.cognome);
    } else {
        s.campo("Denominazione", c.denominazione);
    }
    s.chiudi();
    s.chiudi();
    sede(s, c.sede);
    s.chiudi();
}

void dati_generali(Scrittura& s, const Fattura& f, const Totali& totali) {
    s.apri("DatiGenerali");
    s.apri("DatiGeneraliDocumento");
    s.campo("TipoDocumento", f.tipo);
    s.campo("Divisa", "EUR");
    s.campo("Data", data_formato(f.data));
    s.campo("Numero", numero_fattura(f.numero, f.anno));
    // DatiBollo appears whenever bollo_dovuto holds, whether or not the riga_bollo line was added.
    // The total below includes the duty only through that line.
    if (bollo_dovuto(f.righe)) {
        s.apri("DatiBollo");
        s.campo("BolloVirtuale", "SI");
        s.campo("ImportoBollo", decimale_formato(IMPORTO_BOLLO_CENTESIMI));
        s.chiudi();
    }
    s.campo("ImportoTotaleDocumento", decimale_formato(totali.totale_centesimi));
    s.chiudi();
    // Only a credit note gets the linked invoice; a missing number is written as an empty
    // IdDocumento.
    if (f.tipo == TIPO_NOTA_DI_CREDITO) {
        s.apri("DatiFattureCollegate");
        s.campo("IdDocumento", f.fattura_collegata.value_or(""));
        if (f.data_fattura_collegata) s.campo("Data", data_formato(*f.data_fattura_collegata));
        s.chiudi();
    }
    s.chiudi();
}

// Falls back to the code itself when nature_iva does not list it.
std::string descrizione_natura(const std::string& codice) {
    for (const Natura& n : nature_iva())
        if (n.codice == codice) return std::string(n.descrizione);
    return codice;
}

void beni_servizi(Scrittura& s, const std::vector<RigaFattura>& righe, bool scissione) {
    s.apri("DatiBeniServizi");
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const RigaFattura& r = righe[i];
        s.apri("DettaglioLinee");
        // Lines are numbered from 1 in their stored order.
        s.campo("NumeroLinea", std::to_string(i + 1));
        s.campo("Descrizione", r.descrizione);
        s.campo("Quantita", decimale_formato(r.quantita_centesimi));
        s.campo("PrezzoUnitario", decimale_formato(r.prezzo_centesimi));
        s.campo("PrezzoTotale", decimale_formato(importo_riga(r)));
        s.campo("AliquotaIVA", decimale_formato(r.aliquota_centesimi));
        s.campo_se_presente("Natura", r.natura);
        s.chiudi();
    }
    for (const RiepilogoIva& r : riepiloghi_iva(righe)) {
        s.apri("DatiRiepilogo");
        s.campo("AliquotaIVA", decimale_formato(r.aliquota_centesimi));
        s.campo_se_presente("Natura", r.natura);
        s.campo("ImponibileImporto", decimale_formato(r.imponibile_centesimi));
        s.campo("Imposta", decimale_formato(r.imposta_centesimi));
        if (r.aliquota_centesimi > 0) s.campo("EsigibilitaIVA", scissione ? "S" : "I");
        if (!r.natura.empty()) s.campo("RiferimentoNormativo", descrizione_natura(r.natura));
        s.chiudi();
    }
    s.chiudi();
}

void pagamento(Scrittura& s, const Fattura& f, const Totali& totali) {
    s.apri("DatiPagamento");
    s.campo("CondizioniPagamento", "TP02"); // the whole amount at once
    s.apri("DettaglioPagamento");
    s.campo("ModalitaPagamento", f.modalita_pagamento);
    if (f.scadenza) s.campo("DataScadenzaPagamento", data_formato(*f.scadenza));
    // This is da_pagare, so under split payment it is lower than ImportoTotaleDocumento by the
    // VAT.
    s.campo("ImportoPagamento", decimale_formato(da_pagare(totali, f.cessionario)));
    s.campo_se_presente("IstitutoFinanziario", f.cedente.banca);
    // The IBAN is written only with bank transfer (MP05) and only when the company has one.
    if (f.modalita_pagamento == "MP05") s.campo_se_presente("IBAN", f.cedente.iban);
    s.chiudi();
    s.chiudi();
}

std::optional<std::string> scrivi(const Fattura& f) {
    const Totali totali = totali_fattura(f.righe);
    Scrittura s;
    // The root's version and FormatoTrasmissione follow the same pubblica_amministrazione test, so
    // they always agree.
    s.radice(pubblica_amministrazione(f.cessionario) ? "FPA12" : "FPR12");
    s.apri("FatturaElettronicaHeader");
    dati_trasmissione(s, f);
    cedente(s, f.cedente);
    cessionario(s, f.cessionario);
    s.chiudi();
    s.apri("FatturaElettronicaBody");
    dati_generali(s, f, totali);
    beni_servizi(s, f.righe, f.cessionario.scissione_pagamenti);
    pagamento(s, f, totali);
    s.chiudi();
    s.chiudi();
    return s.fine();
}

} // namespace

std::string nome_file_fattura(std::string_view codice_trasmittente, std::string_view progressivo) {
    // Example: code "ABC" and progressive "00001" give "ITABC_00001.xml".
    return "IT" + std::string(codice_trasmittente) + "_" + std::string(progressivo) + ".xml";
}

EsitoXml genera_xml_fattura(const Fattura& fattura) {
    FatturaControllata controllata = controlla_fattura(fattura);
    if (!controllata.fattura)
        return {false, std::move(controllata.errore), {}, {}, controllata.dove};
    // From here on the document that controlla_fattura returned is used for both the XML and the
    // file name, not the argument.
    const Fattura& f = *controllata.fattura;
    std::optional<std::string> xml = scrivi(f);
    if (!xml) return {false, "Memoria insufficiente per scrivere la fattura elettronica.", {}, {}};
    // The schema check runs on the finished text, and its error comes back without a place to fix
    // it.
    if (auto errore = errore_schema_fattura(*xml)) return {false, std::move(*errore), {}, {}};
    return {true,
            {},
            nome_file_fattura(codice_trasmittente(f.cedente), f.progressivo_invio),
            std::move(*xml)};
}

Esito scrivi_xml_fattura(const Fattura& fattura, const std::filesystem::path& cartella) {
    EsitoXml generato = genera_xml_fattura(fattura);
    if (!generato.ok) return {false, std::move(generato.errore)};
    const std::filesystem::path file = cartella / generato.nome;
    // The name comes from the generated result, so a refused document writes no file.
    return spiega_scrittura(file, scrivi_file_atomico(file, generato.xml));
}

} // namespace corvello
