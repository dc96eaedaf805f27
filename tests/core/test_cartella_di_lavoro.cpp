// Working folders and temporary files: what a live process holds stays through the start-up
// clean-up, what a killed one left goes, and links are never followed.
#include "cartella_temporanea.h"
#include "dati/file_atomico.h"
#include "documenti/file_temporanei.h"
#include "posta/cartella_di_lavoro.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace corvello;
namespace fs = std::filesystem;

namespace {

// A forked copy of the test that runs `lavoro`, reports its result as one line and waits,
// holding what `lavoro` left alive, until it is killed with SIGKILL.
class Figlio {
public:
    explicit Figlio(const std::function<std::string()>& lavoro) {
        int tubo[2];
        if (::pipe2(tubo, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string riga = lavoro() + "\n";
            if (::write(tubo[1], riga.data(), riga.size()) < 0) ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(tubo[1]);
        char c;
        while (::read(tubo[0], &c, 1) == 1 && c != '\n')
            riga_ += c;
        ::close(tubo[0]);
    }
    ~Figlio() { uccidi(); }
    Figlio(const Figlio&) = delete;
    Figlio& operator=(const Figlio&) = delete;

    const std::string& riga() const { return riga_; }
    void uccidi() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string riga_;
};

// Everything the working directory holds, by name.
std::set<std::string> nomi() {
    std::set<std::string> trovati;
    for (const auto& voce : fs::directory_iterator("."))
        trovati.insert(voce.path().filename().string());
    return trovati;
}

// The clean-up after a process holding locks was killed: the system may release its locks a
// moment after the process was reaped, so the clean-up is tried again for up to two seconds. A
// lock that a live process still holds keeps its file through every try.
void pulisci_dopo_il_processo_ucciso() {
    for (int prova = 0; prova < 100 && !nomi().empty(); ++prova) {
        pulisci_file_temporanei(".");
        if (!nomi().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class CartellaDiLavoroTest : public testing::Test {
protected:
    test::CartellaTemporanea cartella;
};

} // namespace

TEST_F(CartellaDiLavoroTest, VieneCreataEVaViaConTuttoCio) {
    fs::path percorso;
    {
        const CartellaDiLavoro lavoro(cartella.percorso(), "invio_preventivo_");
        ASSERT_TRUE(lavoro.valida()) << lavoro.errore();
        percorso = lavoro.percorso();
        EXPECT_EQ(percorso.parent_path(), cartella.percorso());
        const std::string nome = percorso.filename().string();
        EXPECT_TRUE(nome.starts_with("invio_preventivo_"));
        EXPECT_EQ(nome.size(), std::string("invio_preventivo_").size() + 6);
        EXPECT_TRUE(fs::is_directory(percorso));
        fs::create_directory(percorso / "sotto");
        std::ofstream(percorso / "sotto" / "preventivo_1_1700000000.pdf") << "%PDF-";
    }
    EXPECT_FALSE(fs::exists(percorso));
    EXPECT_TRUE(nomi().empty());
}

TEST_F(CartellaDiLavoroTest, SenzaCartellaDoveCrearlaDiceIlPerche) {
    const CartellaDiLavoro lavoro(cartella.percorso() / "manca", ".prova_email_");
    EXPECT_FALSE(lavoro.valida());
    EXPECT_TRUE(lavoro.percorso().empty());
    EXPECT_EQ(lavoro.errore(), "No such file or directory");
}

TEST_F(CartellaDiLavoroTest, QuellaDiUnProcessoVivoResta) {
    const CartellaDiLavoro mia(".", PREFISSO_INVIO_PREVENTIVO);
    ASSERT_TRUE(mia.valida());
    Figlio figlio([] {
        // Held by the child until it is killed.
        const auto* sua = new CartellaDiLavoro(".", PREFISSO_PROVA_EMAIL);
        return sua->percorso().filename().string();
    });
    ASSERT_TRUE(figlio.riga().starts_with(".prova_email_")) << figlio.riga();
    pulisci_file_temporanei(".");
    EXPECT_EQ(nomi(), (std::set<std::string>{mia.percorso().filename().string(), figlio.riga()}));
}

// The prints of an earlier run go, by the exact names the program gives them; what the user
// keeps there (a PDF of their own however named, an invoice's courtesy copy, the invoices' XML
// files, the database) stays.
TEST_F(CartellaDiLavoroTest, SoloLeStampeDelProgrammaVannoVia) {
    const std::set<std::string> stampe = {
        "preventivo_2026-0001_cliente.pdf",   "preventivo_7_cliente.pdf",
        "preventivo_2026-0012_interno.pdf",   "preventivo_2026-0001_1700000000.pdf",
        "preventivo_2026-0001_inviato_4.pdf", "bilancio_1700000000.pdf"};
    const std::set<std::string> dell_utente = {"preventivo_2026-0001_Rossi.pdf",
                                               "preventivo_rossi.pdf",
                                               "bilancio_2026_12.pdf",
                                               "fattura_enel_2026.pdf",
                                               "fattura_1-2026_Rossi.pdf",
                                               "nota_di_credito_2-2026_Rossi.pdf",
                                               "IT01234567897_00001.xml",
                                               "trasporti_be.db",
                                               "contratto.pdf"};
    for (const auto& insieme : {stampe, dell_utente})
        for (const std::string& nome : insieme)
            std::ofstream(nome) << "x";
    fs::create_directory("sotto");
    std::ofstream("sotto/preventivo_7_cliente.pdf") << "x";
    pulisci_file_temporanei(".");
    std::set<std::string> attesi = dell_utente;
    attesi.insert("sotto");
    EXPECT_EQ(nomi(), attesi);
    EXPECT_TRUE(fs::exists("sotto/preventivo_7_cliente.pdf"));
}

TEST_F(CartellaDiLavoroTest, QuellaDiUnProcessoUccisoVaVia) {
    Figlio figlio([] {
        const auto* sua = new CartellaDiLavoro(".", PREFISSO_INVIO_PREVENTIVO);
        std::ofstream(sua->percorso() / "preventivo_3_1700000000.pdf") << "%PDF-";
        return sua->percorso().filename().string();
    });
    ASSERT_TRUE(figlio.riga().starts_with("invio_preventivo_")) << figlio.riga();
    figlio.uccidi();
    EXPECT_TRUE(fs::exists(fs::path(figlio.riga()) / "preventivo_3_1700000000.pdf"));
    pulisci_dopo_il_processo_ucciso();
    EXPECT_TRUE(nomi().empty());
}

// A program the killed process started (a viewer) lives on; it inherited neither lock.
TEST_F(CartellaDiLavoroTest, UnProgrammaAvviatoNonEreditaIBlocchi) {
    pid_t visualizzatore = -1;
    {
        Figlio figlio([] {
            // Both held until the child is killed.
            new FileTemporaneo("preventivo_1_cliente.pdf");
            new CartellaDiLavoro(".", PREFISSO_INVIO_PREVENTIVO);
            // Silent, so that it keeps no output of the test open.
            posix_spawn_file_actions_t azioni;
            posix_spawn_file_actions_init(&azioni);
            posix_spawn_file_actions_addopen(&azioni, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2(&azioni, STDOUT_FILENO, STDERR_FILENO);
            pid_t pid = -1;
            const char* argv[] = {"sleep", "60", nullptr};
            ::posix_spawnp(&pid, "sleep", &azioni, nullptr, const_cast<char**>(argv), environ);
            return std::to_string(pid);
        });
        visualizzatore = std::stoi(figlio.riga());
        ASSERT_GT(visualizzatore, 0);
    }
    EXPECT_EQ(nomi().size(), 2u);
    pulisci_dopo_il_processo_ucciso();
    EXPECT_TRUE(nomi().empty());
    EXPECT_EQ(::kill(visualizzatore, 0), 0); // still running
    ::kill(visualizzatore, SIGKILL);
}

TEST_F(CartellaDiLavoroTest, SenzaNessunoCheLaTieneVaVia) {
    for (const char* nome : {"invio_preventivo_ABC123", ".prova_email_XYZ789"}) {
        fs::create_directory(nome);
        std::ofstream(fs::path(nome) / "dentro.txt") << "x";
    }
    pulisci_file_temporanei(".");
    EXPECT_TRUE(nomi().empty());
}

TEST_F(CartellaDiLavoroTest, SoloLeCartelleVereColNomeGiusto) {
    const std::set<std::string> restano = {
        "invio_preventivo_ABC12",   // one character short
        "invio_preventivo_ABC1234", // one too many
        ".invio_preventivo_ABC123", "prova_email_XYZ789",
        "invio_preventivo_FILE01", // a file, not a folder
    };
    for (const auto& nome : restano)
        if (nome.ends_with("FILE01"))
            std::ofstream(nome) << "x";
        else
            fs::create_directory(nome);
    rimuovi_cartelle_abbandonate(".", "invio_preventivo_??????");
    rimuovi_cartelle_abbandonate(".", ".prova_email_??????");
    EXPECT_EQ(nomi(), restano);
}

TEST_F(CartellaDiLavoroTest, UnLegameNonVieneSeguito) {
    fs::create_directory("altrove");
    std::ofstream("altrove/prezioso.txt") << "x";
    fs::create_directory_symlink("altrove", "invio_preventivo_LEGAME");
    fs::create_directory_symlink(cartella.percorso() / "altrove", ".prova_email_LEGAME");
    pulisci_file_temporanei(".");
    EXPECT_TRUE(fs::is_symlink("invio_preventivo_LEGAME"));
    EXPECT_TRUE(fs::is_symlink(".prova_email_LEGAME"));
    EXPECT_TRUE(fs::exists("altrove/prezioso.txt"));
}

TEST_F(CartellaDiLavoroTest, ITemporaneiAbbandonatiVannoViaQuelliInScritturaNo) {
    std::ofstream(".x.pdf.tmp-ABCDEF") << "%PDF-";
    std::ofstream(".trasporti_be.db.tmp-Ab12Cd") << "SQLite format 3";
    FileTemporaneo in_scrittura("preventivo_1_cliente.pdf");
    ASSERT_TRUE(in_scrittura.stato().ok);
    ASSERT_TRUE(in_scrittura.scrivi("%PDF-"));
    // Not a temporary file's name, or not a file.
    std::ofstream(".x.pdf.tmp-ABC") << "x";
    std::ofstream("x.pdf.tmp-ABCDEF") << "x";
    fs::create_directory(".y.pdf.tmp-ABCDEF");
    pulisci_file_temporanei(".");
    EXPECT_EQ(nomi(),
              (std::set<std::string>{in_scrittura.percorso().filename().string(), ".x.pdf.tmp-ABC",
                                     "x.pdf.tmp-ABCDEF", ".y.pdf.tmp-ABCDEF"}));
    EXPECT_TRUE(in_scrittura.conferma().ok);
    EXPECT_EQ(test::leggi_file("preventivo_1_cliente.pdf"), "%PDF-");
}

TEST_F(CartellaDiLavoroTest, IlFileTemporaneoNonPassaAiProgrammiAvviati) {
    const FileTemporaneo tmp("preventivo_1_cliente.pdf");
    ASSERT_TRUE(tmp.stato().ok);
    EXPECT_NE(::fcntl(tmp.descrittore(), F_GETFD) & FD_CLOEXEC, 0);
}
