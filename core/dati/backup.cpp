#include "dati/backup.h"

#include "dati/backup_automatici.h"
#include "dati/backup_server.h"
#include "dati/connessione.h"
#include "dati/copia_database.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/file_atomico.h"

#include <array>
#include <ctime>

namespace corvello {

namespace fs = std::filesystem;

namespace {

// The copy written into `tmp`: the file's pages through the engine, or the server's snapshot.
Esito copia_del_database(const FileTemporaneo& tmp, const fs::path& destinazione) {
    if (!sul_server()) return copia_in(DATABASE_NAME, tmp, destinazione);
    // One snapshot of every table, whatever the other PCs write meanwhile.
    const LetturaCondivisa insieme;
    return copia_server_in_file(_execute_query, tmp);
}

std::string danneggiato(const std::string& danno, const fs::path& copia) {
    const std::string salvata = "La copia è stata salvata come «" + copia.filename().string() +
                                "», ma non è un backup integro e non sostituisce quelli "
                                "precedenti.";
    // The server's rows were read whole: a copy that does not read back is the disk's fault.
    if (sul_server())
        return "La copia del database condiviso non si rilegge integra («" + danno + "»).\n" +
               salvata +
               "\nIl disco della cartella dei backup potrebbe essere guasto: "
               "scegline un altro e riprova.";
    return "Il database è danneggiato: il controllo delle sue pagine ha trovato «" + danno +
           "».\n" + salvata +
           "\nNon cancellare i backup integri: ripristina il più recente da «Impostazioni & "
           "Backup» (i dati salvati dopo di esso andranno inseriti di nuovo), oppure fai "
           "controllare il file «" +
           std::string(DATABASE_NAME) + "» da un tecnico.";
}

} // namespace

fs::path nome_backup_danneggiato(const fs::path& file) {
    return file.parent_path() / (file.stem().string() + "_danneggiato" + file.extension().string());
}

std::string timbro_backup(std::chrono::system_clock::time_point adesso) {
    const std::time_t t = std::chrono::system_clock::to_time_t(adesso);
    std::tm locale{};
    localtime_r(&t, &locale);
    std::array<char, 32> buf{};
    std::strftime(buf.data(), buf.size(), "%Y%m%d_%H%M%S", &locale);
    return buf.data();
}

EsitoBackup scrivi_backup(const fs::path& destinazione) {
    EsitoBackup esito;
    FileTemporaneo tmp(destinazione);
    if (const Esito copia = copia_del_database(tmp, destinazione); !copia.ok) {
        esito.ok = false;
        esito.testo = copia.testo;
        return esito;
    }
    // A copy is a backup only when every page of it can be read back.
    std::string errore;
    std::optional<std::string> danno;
    if (const Connessione db = apri_connessione(tmp.percorso(), SQLITE_OPEN_READONLY, errore))
        danno = danno_del_database(db.get());
    else
        danno = errore;
    const fs::path finale = danno ? nome_backup_danneggiato(destinazione) : destinazione;
    const EsitoScrittura scritto = tmp.conferma_come(finale);
    esito.ok = scritto.ok && !danno;
    esito.danneggiato = scritto.ok && danno;
    esito.testo = !scritto.ok ? scritto.errore
                  : danno     ? danneggiato(*danno, finale)
                              : finale.string();
    return esito;
}

EsitoBackup esegui_backup(std::chrono::system_clock::time_point adesso) {
    // A backup killed part-way leaves its temporary copy: each backup clears those before it,
    // so that they never pile up.
    rimuovi_temporanei_abbandonati(".", std::string(PREFISSO_BACKUP_MANUALE) + "*.db");
    return scrivi_backup(std::string(PREFISSO_BACKUP_MANUALE) + timbro_backup(adesso) + ".db");
}

EsitoBackup esegui_backup() {
    return esegui_backup(std::chrono::system_clock::now());
}

} // namespace corvello
