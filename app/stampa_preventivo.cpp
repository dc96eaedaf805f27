/*
 * Turns an archived quote row into a PDF on disk, plus the title and text of any box the caller
 * should show, and touches no widget while doing it. stampa_preventivo reads the company and the
 * client list at call time and parses the quote's stored calculation JSON. It hands all of this to
 * genera_pdf_preventivo and maps the generator's outcome onto an EsitoStampa. Both file-name
 * builders go through numero_nel_nome, so the two names carry the same formatted quote number.
 */
#include "stampa_preventivo.h"

#include "calcolo/documento.h"
#include "dati/database.h"
#include "dati/numeri_preventivi.h"
#include "documenti/pdf_generator.h"
#include "testo/formato.h"

namespace corvello {

namespace {

// Every file name built here uses this numero_per_file form of the quote's number.
QString numero_nel_nome(const Row& preventivo) {
    return QString::fromStdString(numero_per_file(numero_preventivo(preventivo)));
}

// A failure that wrote nothing: no path, the generic PDF title, and a text that ends with
// `descrizione`.
EsitoStampa errore_pdf(const std::string& descrizione) {
    return {std::nullopt, QStringLiteral("Errore PDF"),
            QStringLiteral("Errore durante la creazione del PDF:\n") +
                QString::fromStdString(descrizione)};
}

} // namespace

// `tipo` is a string_view and need not end in a null, so it is converted with its explicit size.
QString nome_stampa(const Row& preventivo, std::string_view tipo) {
    return QStringLiteral("preventivo_%1_%2.pdf")
        .arg(numero_nel_nome(preventivo),
             QString::fromUtf8(tipo.data(), static_cast<qsizetype>(tipo.size())));
}

// The seconds count changes once per second, so two attachments of the same quote made within one
// second get the same name.
QString nome_allegato(const Row& preventivo, std::chrono::system_clock::time_point adesso) {
    const auto secondi =
        std::chrono::duration_cast<std::chrono::seconds>(adesso.time_since_epoch()).count();
    return QStringLiteral("preventivo_%1_%2.pdf")
        .arg(numero_nel_nome(preventivo), QString::fromStdString(formatta_intero(secondi)));
}

QString testo_pdf_non_aperto(const std::filesystem::path& percorso, const std::string& motivo) {
    return QStringLiteral("Il PDF è stato salvato in:\n%1\n\nNon è stato possibile aprirlo con un "
                          "visualizzatore:\n%2")
        .arg(QString::fromStdString(percorso.string()), QString::fromStdString(motivo));
}

EsitoStampa stampa_preventivo(const Row& preventivo, std::string_view tipo,
                              const std::filesystem::path& file, const QString& nome,
                              const ApriFile& apri) {
    // A missing company stops the print before anything is written. A failed client read instead
    // falls back to an empty list and carries on.
    const auto azienda = get_azienda();
    if (!azienda) return errore_pdf("impossibile leggere i dati dell'azienda");
    const Row cliente = riga_con_id(get_all_clienti().value_or(Rows{}), preventivo["id_cliente"]);
    // A stored value that is not text is parsed as empty text rather than read.
    const Value& json = preventivo["dati_calcolo_json"];
    const auto documento =
        leggi_documento_calcolo(json.e_testo() ? std::string_view(json.testo()) : "");
    if (!documento) return errore_pdf("i dati di calcolo del preventivo non sono JSON valido");

    // Converting `apri` to bool tells the generator whether to open the file at all; an empty
    // ApriFile means write only.
    const EsitoPdf esito = genera_pdf_preventivo(preventivo, *documento, *azienda, cliente, tipo,
                                                 file, static_cast<bool>(apri), apri);
    switch (esito.stato) {
    case EsitoPdf::Stato::scritto:
        // Success carries the absolute path and two empty texts, so there is no box to show.
        return {std::filesystem::absolute(file), {}, {}};
    case EsitoPdf::Stato::permesso_negato:
        return {std::nullopt, QStringLiteral("Errore di Permesso"),
                QStringLiteral("Impossibile creare il file '%1'.\n\nAssicurati che non sia già "
                               "aperto.")
                    .arg(nome)};
    // The file exists even though no viewer opened it, so the path is returned together with a
    // box.
    case EsitoPdf::Stato::apertura_fallita: {
        auto assoluto = std::filesystem::absolute(file);
        QString testo = testo_pdf_non_aperto(assoluto, esito.errore);
        return {std::move(assoluto), QStringLiteral("Errore PDF"), std::move(testo)};
    }
    case EsitoPdf::Stato::errore:
        break;
    }
    // Reached for Stato::errore and for any status value the switch does not name.
    return errore_pdf(esito.errore);
}

} // namespace corvello
