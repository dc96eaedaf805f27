/*
 * Prints an issued invoice to a PDF named after its type, number, year and client, in the current
 * working folder. Each outcome of the PDF generation becomes an EsitoStampa holding a file path
 * when one was written, plus a title and message for an error.
 */
#include "views/documenti_fattura.h"

#include "dati/database.h"
#include "dati/fatture.h"
#include "documenti/pdf_fattura.h"

#include <QRegularExpression>

namespace corvello {

namespace {

constexpr qsizetype LUNGHEZZA_NOME_CLIENTE = 40;

EsitoStampa errore_pdf(const QString& descrizione) {
    return {std::nullopt, QStringLiteral("Errore PDF"),
            QStringLiteral("Errore durante la creazione del PDF:\n") + descrizione};
}

// A name every file system and mail program takes as it is.
QString per_file(const std::string& testo) {
    // KD normalisation splits accented letters into a base letter and a combining mark, which this
    // pattern removes.
    static const QRegularExpression accento(QStringLiteral("\\p{Mn}"));
    static const QRegularExpression altro(QStringLiteral("[^A-Za-z0-9]+"));
    QString nome = QString::fromStdString(testo).normalized(QString::NormalizationForm_KD);
    // Each run of other characters becomes one underscore: "Società Rossi & C." becomes
    // "Societa_Rossi_C_".
    nome.remove(accento).replace(altro, QStringLiteral("_"));
    // Truncating before the trim means an underscore left at the cut is trimmed too.
    nome.truncate(LUNGHEZZA_NOME_CLIENTE);
    while (nome.startsWith(u'_'))
        nome.remove(0, 1);
    while (nome.endsWith(u'_'))
        nome.chop(1);
    // A name with no letters or digits left falls back to "cliente".
    return nome.isEmpty() ? QStringLiteral("cliente") : nome;
}

} // namespace

QString nome_pdf_fattura(const Fattura& fattura) {
    const QString tipo = fattura.tipo == TIPO_NOTA_DI_CREDITO ? QStringLiteral("nota_di_credito")
                                                              : QStringLiteral("fattura");
    return QStringLiteral("%1_%2-%3_%4.pdf")
        .arg(tipo)
        .arg(fattura.numero)
        .arg(fattura.anno)
        .arg(per_file(fattura.cessionario.denominazione));
}

EsitoStampa stampa_fattura(std::int64_t id, const ApriFile& apri) {
    const auto fattura = get_fattura(id);
    if (!fattura) return errore_pdf(QStringLiteral("impossibile leggere il documento"));
    // Drafts are refused before the company is read.
    if (fattura->bozza())
        return errore_pdf(QStringLiteral("il documento è una bozza: emettilo prima di stamparlo"));
    const auto azienda = get_azienda();
    if (!azienda) return errore_pdf(QStringLiteral("impossibile leggere i dati dell'azienda"));
    const QString nome = nome_pdf_fattura(fattura->documento);
    // The viewer is given the whole path, whatever its own working folder.
    const std::filesystem::path file = std::filesystem::absolute(nome.toStdString());
    const EsitoPdf esito =
        genera_pdf_fattura(fattura->documento, *azienda, file, static_cast<bool>(apri), apri);
    switch (esito.stato) {
    case EsitoPdf::Stato::scritto:
        return {file, {}, {}};
    case EsitoPdf::Stato::permesso_negato:
        return {std::nullopt, QStringLiteral("Errore di Permesso"),
                QStringLiteral("Impossibile creare il file '%1'.\n\nAssicurati che non sia già "
                               "aperto.")
                    .arg(nome)};
    case EsitoPdf::Stato::apertura_fallita:
        // The file exists but the viewer failed, so the path is returned along with the error.
        return {file, QStringLiteral("Errore PDF"), testo_pdf_non_aperto(file, esito.errore)};
    case EsitoPdf::Stato::errore:
        break;
    }
    // Stato::errore ends here with the generator's own message.
    return errore_pdf(QString::fromStdString(esito.errore));
}

} // namespace corvello
