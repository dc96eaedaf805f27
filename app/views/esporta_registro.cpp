/*
 * Turns a register's records into a CSV table and exports it: tabella_registro builds one header
 * per field and, for each row, one cell per field through cella; esporta_registro feeds it the
 * rows that the module reads.
 */
#include "views/esporta_registro.h"

#include "Interazione.h"
#include "dati/database.h"
#include "esporta_csv.h"
#include "testo/formato.h"

namespace corvello {

namespace {

std::string cella(const FieldSpec& campo, const Value& valore) {
    // A numeric field holding a non-number, or a deadline key holding a non-text value, falls
    // through to plain text.
    if (campo.tipo == TipoCampo::numeric && valore.e_numero()) {
        const double numero = *valore.numero();
        return campo.etichetta.contains(QStringLiteral("€")) ? cella_importo(numero)
                                                             : cella_numero(numero);
    }
    if (campo.chiave.starts_with("scadenza_") && valore.e_testo())
        return cella_data(valore.testo());
    return cella_testo(testo_valore(valore));
}

} // namespace

TabellaCsv tabella_registro(const std::vector<FieldSpec>& campi, const Rows& righe) {
    TabellaCsv tabella;
    for (const FieldSpec& campo : campi)
        tabella.intestazioni.push_back(campo.etichetta.toStdString());
    tabella.righe.reserve(righe.size());
    for (const Row& riga : righe) {
        auto& celle = tabella.righe.emplace_back();
        for (const FieldSpec& campo : campi)
            celle.push_back(cella(campo, riga[campo.chiave]));
    }
    return tabella;
}

void esporta_registro(Interazione& interazione, QWidget* padre, const ModuloRecord& modulo,
                      const QString& nome_file) {
    const auto righe = modulo.leggi();
    // When the read fails, nothing reaches esporta_csv, so no file is written, and the message
    // carries the database's last error.
    if (!righe) {
        interazione.errore(padre, QStringLiteral("Errore"),
                           QStringLiteral("Impossibile leggere i dati: %1\nNessun file è stato "
                                          "scritto.")
                               .arg(QString::fromStdString(ultimo_errore_database())));
        return;
    }
    esporta_csv(interazione, padre, nome_file, tabella_registro(modulo.campi, *righe));
}

} // namespace corvello
