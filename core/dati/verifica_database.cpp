/*
 * On the local file only, opens the database read-only and, inside one read transaction, checks
 * its pages and then, if they are whole, its values. It picks the newest intact backup from the
 * automatic and the manual lists. It turns the check and that backup into the message the user
 * reads. The results of verifica_database and ultimo_backup_integro are meant to be passed to
 * spiega_verifica.
 */
#include "dati/verifica_database.h"

#include "dati/connessione.h"
#include "dati/copia_database.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "testo/formato.h"

namespace corvello {

namespace {

// The filter that lets esamina_valori look at every table.
bool tutte(const DescrizioneTabella&) {
    return true;
}

// Joins the listed places with "; " and counts the ones left out. Three names with a total of 5
// give "a; b; c (e altri 2)".
std::string e_altri(const std::vector<std::string>& elenco, std::int64_t totale) {
    std::string testo;
    for (const std::string& e : elenco)
        testo.append(testo.empty() ? "" : "; ").append(e);
    if (totale > static_cast<std::int64_t>(elenco.size()))
        testo +=
            " (e altri " + formatta_intero(totale - static_cast<std::int64_t>(elenco.size())) + ")";
    return testo;
}

} // namespace

VerificaDatabase verifica_database() {
    VerificaDatabase verifica;
    // On the server the default result, which is in order, is returned.
    if (sul_server()) return verifica;
    std::string errore;
    const Connessione db = apri_connessione(DATABASE_NAME, SQLITE_OPEN_READONLY, errore);
    if (!db) {
        // A failure to open is reported as damage, so the user gets the damage message with its
        // backup advice.
        verifica.danno = errore;
        return verifica;
    }
    // One read transaction: the pages and the values of one moment.
    sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    verifica.danno = danno_del_database(db.get());
    // The values are examined only when the pages are whole.
    if (!verifica.danno) verifica.valori = esamina_valori(db.get(), Motore::file, tutte);
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    return verifica;
}

std::optional<FileBackupAutomatico> ultimo_backup_integro(const std::filesystem::path& cartella,
                                                          IstanteLocale adesso) {
    const auto automatici = elenca_backup_automatici(cartella, adesso);
    // Manual backups are looked for in the working folder.
    const auto manuali = elenca_backup_manuali(".", adesso);
    if (automatici.empty() && manuali.empty()) return std::nullopt;
    if (automatici.empty()) return manuali.front();
    if (manuali.empty()) return automatici.front();
    const auto& a = automatici.front();
    const auto& m = manuali.front();
    // Either list puts one stamped after "now" last: such a one is the older of two.
    if ((a.timbro > adesso) != (m.timbro > adesso)) return a.timbro > adesso ? m : a;
    // When both fronts sit on the same side of now, the later stamp wins, and a tie goes to the
    // automatic one.
    return a.timbro >= m.timbro ? a : m;
}

std::string spiega_verifica(const VerificaDatabase& verifica,
                            const std::optional<FileBackupAutomatico>& ultimo_integro) {
    if (verifica.in_ordine()) return {};
    const std::string backup =
        ultimo_integro
            ? "il backup integro più recente è «" + ultimo_integro->file.filename().string() +
                  "» del " + data_e_ora(ultimo_integro->timbro) + ", nella cartella «" +
                  std::filesystem::absolute(ultimo_integro->file).parent_path().string() +
                  "»: ripristinalo da «Impostazioni & Backup» (i dati inseriti dopo andranno "
                  "inseriti di nuovo)"
            : "non c'è nessun backup integro nelle cartelle del programma: non chiudere il "
              "programma prima di aver copiato altrove il file «" +
                  std::string(DATABASE_NAME) + "» e fallo controllare da un tecnico";
    // Damaged pages return this message alone, because in that case the values were never
    // examined.
    if (verifica.danno)
        return "Il database è danneggiato: il controllo delle sue pagine ha trovato «" +
               *verifica.danno +
               "».\nQuello che il programma mostra e salva potrebbe essere incompleto o andare "
               "perso.\nCosa fare: " +
               backup + ".";
    std::string testo;
    if (verifica.valori.non_ammessi_totali > 0)
        testo += "Il database contiene valori che il programma non può usare, scritti da un altro "
                 "programma: " +
                 e_altri(verifica.valori.non_ammessi, verifica.valori.non_ammessi_totali) +
                 ".\nLe operazioni che li incontrano vengono rifiutate. Cosa fare: " + backup + ".";
    // A second finding is separated from the first by a blank line. One text reads "un testo";
    // three read "3 testi".
    if (verifica.valori.testi_non_utf8 > 0)
        testo += (testo.empty() ? "" : "\n\n") + std::string("Il database contiene ") +
                 (verifica.valori.testi_non_utf8 == 1
                      ? std::string("un testo")
                      : formatta_intero(verifica.valori.testi_non_utf8) + " testi") +
                 " con caratteri non validi (" +
                 e_altri(verifica.valori.dove_non_utf8, verifica.valori.testi_non_utf8) +
                 "): sono mostrati con «\xEF\xBF\xBD». Correggili e salva.";
    return testo;
}

} // namespace corvello
