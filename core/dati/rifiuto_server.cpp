/*
 * Turns the shared server's refusal into one Italian sentence. frase picks it by the exact
 * SQLSTATE first and then by the code's two-character class. Where the server named no column,
 * colonna_del_vincolo recovers one from the constraint's name. spiega_rifiuto_server ends the
 * sentence with a period and adds the server's own text through con_dettaglio.
 */
#include "dati/rifiuto_server.h"

#include "dati/schema.h"

#include <algorithm>

namespace corvello {

namespace {

// A column's name as the user reads it.
std::string campo(std::string_view colonna) {
    return "«" + nome_leggibile(colonna) + "»";
}

// The column of a unique constraint the program made: the server names it "{table}_{column}_key".
std::string colonna_del_vincolo(const RifiutoServer& r) {
    // A column the server reported is preferred over one guessed from the constraint.
    if (!r.colonna.empty()) return r.colonna;
    const std::string inizio = r.tabella + "_", fine = "_key";
    const std::string& v = r.vincolo;
    // With table "clienti", "clienti_codice_key" yields "codice"; "clienti__key" is rejected by
    // the size check, so the column is never empty.
    if (r.tabella.empty() || v.size() <= inizio.size() + fine.size() || !v.starts_with(inizio) ||
        !v.ends_with(fine))
        return {};
    return v.substr(inizio.size(), v.size() - inizio.size() - fine.size());
}

std::string nel_campo(const RifiutoServer& r) {
    return r.colonna.empty() ? std::string() : " (campo " + campo(r.colonna) + ")";
}

std::string frase(const RifiutoServer& r) {
    const std::string& c = r.codice;
    // An empty code gives an empty class, which only the final connection branch accepts.
    const std::string classe = c.substr(0, std::min<std::size_t>(2, c.size()));
    if (c == "23505") {
        const std::string colonna = colonna_del_vincolo(r);
        return colonna.empty()
                   ? "Un valore che deve essere unico è già usato da un altro record"
                   : "Il valore del campo " + campo(colonna) + " è già usato da un altro record";
    }
    if (c == "23502")
        return r.colonna.empty() ? "Manca un valore obbligatorio"
                                 : "Il campo " + campo(r.colonna) + " è obbligatorio";
    if (c == "23503") return "Il record è collegato ad altri dati";
    if (c == "23514") return "Un valore non è ammesso dal database" + nel_campo(r);
    if (c == "22021" || c == "22P05")
        return "Un testo contiene caratteri non validi (non è testo UTF-8)" + nel_campo(r);
    if (c == "22001") return "Un testo è più lungo di quanto il campo ammetta" + nel_campo(r);
    if (c == "22003") return "Un numero è fuori dai limiti che il database ammette" + nel_campo(r);
    // These specific codes of class 22 must come before the class-wide fallback below, or they
    // would get its generic sentence.
    if (c == "22P02" || c == "22007" || c == "22008")
        return "Un valore non è nel formato che il database si aspetta" + nel_campo(r);
    if (classe == "22") return "Un valore non è ammesso dal database" + nel_campo(r);
    // As with 23505, the column may be recovered from the constraint's name.
    if (c == "54000") {
        const std::string colonna = colonna_del_vincolo(r);
        return colonna.empty() ? "Un testo è troppo lungo perché il database lo possa indicizzare"
                               : "Il campo " + campo(colonna) +
                                     " è troppo lungo perché il database lo possa indicizzare";
    }
    if (c == "57014")
        return "Il server non ha risposto entro il tempo massimo: l'operazione è stata annullata";
    if (c == "40001" || c == "40P01")
        return "Un'altra postazione stava modificando gli stessi dati: riprova";
    if (c == "53100") return "Il disco del server è pieno";
    // 53100 is checked first so a full disk is not reported as generic lack of resources.
    if (classe == "53") return "Il server non ha le risorse per completare l'operazione";
    if (c == "42501") return "L'utente del database non ha i permessi per questa operazione";
    // 42501 is tested above, so permission errors are told apart from a schema mismatch.
    if (classe == "42")
        return "Il database condiviso non ha la struttura che il programma si aspetta";
    if (c == "25P02") return "La transazione era già stata annullata da un errore precedente";
    // An empty code means no SQLSTATE arrived, so it is treated as a lost connection, like class
    // 08 and the server's shutdown codes.
    if (classe == "08" || c.empty() || c == "57P01" || c == "57P02" || c == "57P03")
        return "La connessione al database condiviso si è interrotta";
    return "Il database condiviso ha rifiutato l'operazione";
}

} // namespace

std::string con_dettaglio(std::string frase, const std::string& dettaglio) {
    // An empty detail leaves the sentence unchanged, with no trailing line.
    if (!dettaglio.empty()) frase += "\nDettaglio tecnico: " + dettaglio;
    return frase;
}

std::string spiega_rifiuto_server(const RifiutoServer& rifiuto) {
    // The period goes on the program's sentence, before the detail line.
    return con_dettaglio(frase(rifiuto) + ".", rifiuto.primario);
}

} // namespace corvello
