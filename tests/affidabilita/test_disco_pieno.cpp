// A disk that fills up, for real: small file systems (tmpfs) mounted by the test in a mount
// namespace of its own (ctest starts it under `unshare`), one for the automatic backups' folder
// and one for the data folder. Nothing the user had is lost, nothing is left half-written under
// a real name, no number is used up, and what failed is told.
#include "cartella_temporanea.h"
#include "dati/backup.h"
#include "dati/backup_automatici.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "dati/ripristino.h"
#include "esempi.h"
#include "fiscale/esporta_fattura.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace corvello;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// A tmpfs of `kib` KiB at `cartella`, unmounted with the object.
class DiscoPiccolo {
public:
    DiscoPiccolo(const fs::path& cartella, int kib) : cartella_(fs::absolute(cartella)) {
        fs::create_directories(cartella_);
        const std::string opzioni = "size=" + std::to_string(kib) + "k";
        montato_ = ::mount("tmpfs", cartella_.c_str(), "tmpfs", 0, opzioni.c_str()) == 0;
    }
    ~DiscoPiccolo() {
        if (montato_) ::umount2(cartella_.c_str(), MNT_DETACH);
    }
    DiscoPiccolo(const DiscoPiccolo&) = delete;
    DiscoPiccolo& operator=(const DiscoPiccolo&) = delete;

    bool montato() const { return montato_; }
    // Fills it up but for `resto` bytes.
    void riempi(std::uintmax_t resto) const {
        const auto libero = fs::space(cartella_).available;
        if (libero > resto) {
            std::ofstream riempitivo(cartella_ / "riempitivo", std::ios::binary);
            riempitivo << std::string(libero - resto, 'x');
        }
    }

private:
    fs::path cartella_;
    bool montato_ = false;
};

// An office with enough rows for a database of a few hundred KiB.
void un_ufficio() {
    setup_database();
    const auto cliente = test::scrivi_azienda_e_cliente_per_fatture();
    for (int i = 0; i < 150; ++i)
        add_preventivo({{"id_cliente", cliente},
                        {"descrizione_lavoro", std::string(1500, 'a' + i % 26)},
                        {"prezzo_finale", 100.0 + i}});
    DatiFattura d;
    d.data = 2026y / December / 1;
    d.id_cliente = cliente;
    d.righe = {{"Trasporto", 100, 90000, 2200, {}}};
    ASSERT_TRUE(test::fattura_emessa(d));
}

std::string integrita() {
    const auto r = _execute_query("PRAGMA integrity_check", {}, Fetch::uno);
    return r.ok && !r.righe.empty() ? r.righe.front().testo("integrity_check") : r.errore;
}

class DiscoPieno : public testing::Test {
protected:
    test::CartellaTemporanea cartella;
};

} // namespace

// The automatic backups' folder on a disk with no room for a copy: the backup fails and says
// why, leaves no file named as a backup, keeps the earlier ones, and is due again next time.
TEST_F(DiscoPieno, LaCartellaDeiBackupPiena) {
    un_ufficio();
    DiscoPiccolo disco("chiavetta", 1024);
    ASSERT_TRUE(disco.montato());
    const IstanteLocale ieri = sys_days(2026y / December / 16) + hours(9);
    ASSERT_EQ(esegui_backup_automatico({"chiavetta", false, 14, ieri}).stato,
              EsitoBackupAutomatico::Stato::scritto);
    disco.riempi(16 * 1024);
    const std::string database = test::leggi_file(DATABASE_NAME);

    const IstanteLocale oggi = ieri + days(1);
    const auto esito = esegui_backup_automatico({"chiavetta", false, 14, oggi});
    EXPECT_EQ(esito.stato, EsitoBackupAutomatico::Stato::fallito);
    EXPECT_NE(esito.testo.find("[Errno 28] No space left on device"), std::string::npos)
        << esito.testo;
    std::vector<std::string> nomi;
    for (const auto& voce : fs::directory_iterator("chiavetta"))
        nomi.push_back(voce.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    EXPECT_EQ(nomi, (std::vector<std::string>{nome_backup_automatico(ieri), "riempitivo"}));
    EXPECT_EQ(test::leggi_file(DATABASE_NAME), database);
    // Room made again: today's is written.
    fs::remove("chiavetta/riempitivo");
    EXPECT_EQ(esegui_backup_automatico({"chiavetta", false, 14, oggi + hours(1)}).stato,
              EsitoBackupAutomatico::Stato::scritto);
}

// The data folder full: a save is refused and nothing stored is lost; a backup, a restore and
// an export that find no room change nothing, use up no number and keep the safety copy of the
// restore before.
TEST_F(DiscoPieno, LaCartellaDeiDatiPiena) {
    DiscoPiccolo disco("dati", 4096);
    ASSERT_TRUE(disco.montato());
    fs::current_path("dati");
    un_ufficio();
    ASSERT_TRUE(scrivi_backup("scelto.db").ok);
    ASSERT_TRUE(scrivi_backup(COPIA_PRIMA_DEL_RIPRISTINO).ok);
    const std::string sicurezza = test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO);
    disco.riempi(8 * 1024);
    const auto preventivi = conta_preventivi();

    // Writes until the engine finds no room: each refused one told, the rest intact.
    std::optional<Inserimento> rifiutato;
    for (int i = 0; i < 200 && !rifiutato; ++i)
        if (auto nuovo = add_preventivo({{"descrizione_lavoro", std::string(4000, 'z')}}); !nuovo)
            rifiutato = nuovo;
    ASSERT_TRUE(rifiutato);
    EXPECT_NE(rifiutato->testo.find("full"), std::string::npos) << rifiutato->testo;
    EXPECT_EQ(integrita(), "ok");
    EXPECT_GE(*conta_preventivi(), *preventivi);
    const auto dopo_i_salvataggi = conta_preventivi();

    const EsitoBackup backup = esegui_backup(system_clock::now());
    EXPECT_FALSE(backup.ok);
    const Esito ripristino = ripristina_backup("scelto.db");
    EXPECT_FALSE(ripristino.ok);
    EXPECT_EQ(conta_preventivi(), dopo_i_salvataggi);
    EXPECT_EQ(test::leggi_file(COPIA_PRIMA_DEL_RIPRISTINO), sicurezza);
    const Esito esportata = esporta_xml_fattura(1, ".", 2099y / January / 1);
    EXPECT_FALSE(esportata.ok);
    EXPECT_EQ((*get_dati_fiscali_azienda())["prossimo_invio"], Value(1));
    EXPECT_EQ(get_fattura(1)->documento.progressivo_invio, "");
    for (const auto& voce : fs::directory_iterator("."))
        EXPECT_EQ(voce.path().filename().string().find(".tmp-"), std::string::npos) << voce.path();
    EXPECT_EQ(integrita(), "ok");

    // Room made again: the same restore and export go through.
    fs::remove("riempitivo");
    const Esito poi = ripristina_backup("scelto.db");
    ASSERT_TRUE(poi.ok) << poi.testo;
    const Esito riuscita = esporta_xml_fattura(1, ".", 2099y / January / 1);
    ASSERT_TRUE(riuscita.ok) << riuscita.testo;
    EXPECT_TRUE(riuscita.testo.ends_with("_00001.xml")) << riuscita.testo;
    fs::current_path("..");
}
