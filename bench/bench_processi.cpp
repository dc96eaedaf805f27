// Whole-process figures, as a user meets the program: it makes a realistic database in a
// temporary folder and starts the program's probed copies there as separate processes.
//
//   bench_processi avvio [GIRI [CLIENTI PREVENTIVI]]
//                                start-up to the first frame of the dashboard, against a bare
//                                window, GIRI runs each (default 20), alternated; the company
//                                of 500 clients and 5,000 quotes unless given
//   bench_processi memoria       peak resident set with 10,000 quotes, the archive scrolled
//                                through to the end
//   bench_processi database CARTELLA [PREVENTIVI [CLIENTI]]
//                                only writes the database into CARTELLA (a new folder), for
//                                profiling the probed programs there by hand
//
// The company is written once through the store's accessors and copied from a cache file
// afterwards (bench/dati_realistici.h).
//
// The platform is the one the environment gives Qt (QT_QPA_PLATFORM, or xcb with DISPLAY).
// Each mode ends with one line "TABELLA ..." for scripts/prestazioni.sh.
#include "cartella_bench.h"
#include "dati/database.h"
#include "dati_realistici.h"
#include "testo/formato.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace corvello;

namespace {

constexpr int ATTESA_MASSIMA_MS = 120000;

long long monotono_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Esecuzione {
    bool ok = false;
    long long partenza_ns = 0;
    std::map<std::string, long long> valori; // the "name value" lines the probe printed
    long picco_kib = 0;                      // ru_maxrss of the whole process
};

// Starts `programma` in the working folder with this environment and reads what it prints on
// standard output until it ends. A process that hangs is killed after two minutes.
Esecuzione esegui(const std::filesystem::path& programma) {
    Esecuzione e;
    int tubo[2];
    if (pipe(tubo) != 0) return e;
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_adddup2(&azioni, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&azioni, tubo[0]);
    posix_spawn_file_actions_addclose(&azioni, tubo[1]);
    const std::string percorso = programma.string();
    std::vector<char> argomento(percorso.begin(), percorso.end());
    argomento.push_back('\0');
    char* argv[] = {argomento.data(), nullptr};
    pid_t pid = 0;
    e.partenza_ns = monotono_ns();
    const int errore = posix_spawn(&pid, argomento.data(), &azioni, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&azioni);
    close(tubo[1]);
    if (errore != 0) {
        close(tubo[0]);
        return e;
    }
    std::string uscita;
    char blocco[4096];
    pollfd attesa{tubo[0], POLLIN, 0};
    bool bloccato = false;
    for (;;) {
        const int pronti = poll(&attesa, 1, ATTESA_MASSIMA_MS);
        bloccato = pronti == 0;
        if (pronti <= 0) break;
        const ssize_t letti = read(tubo[0], blocco, sizeof blocco);
        if (letti <= 0) break;
        uscita.append(blocco, static_cast<std::size_t>(letti));
    }
    close(tubo[0]);
    if (bloccato) kill(pid, SIGKILL);
    // Reaped only here, so that its resource usage comes with it.
    int stato = 0;
    rusage uso{};
    wait4(pid, &stato, 0, &uso);
    e.picco_kib = uso.ru_maxrss;
    std::size_t inizio = 0;
    while (inizio < uscita.size()) {
        const std::size_t fine = std::min(uscita.find('\n', inizio), uscita.size());
        const std::string riga = uscita.substr(inizio, fine - inizio);
        inizio = fine + 1;
        const auto spazio = riga.find(' ');
        long long valore = 0;
        if (spazio != std::string::npos &&
            std::from_chars(riga.data() + spazio + 1, riga.data() + riga.size(), valore).ec ==
                std::errc())
            e.valori[riga.substr(0, spazio)] = valore;
    }
    e.ok = WIFEXITED(stato) && WEXITSTATUS(stato) == 0 && !e.valori.empty();
    return e;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string piattaforma() {
    if (const char* p = std::getenv("QT_QPA_PLATFORM"); p && *p) return p;
    return std::getenv("DISPLAY") ? "xcb" : "?";
}

int numero(const char* testo, int se_non_valido) {
    int valore = se_non_valido;
    const char* fine = testo + std::char_traits<char>::length(testo);
    if (std::from_chars(testo, fine, valore).ptr != fine) return se_non_valido;
    return valore;
}

std::string mib(double kib) {
    return due_decimali(kib / 1024.0);
}

struct Serie {
    const char* nome;
    std::filesystem::path programma;
    std::vector<double> ms;
    std::vector<double> cpu_ms;
    std::vector<double> picco_kib;
};

int avvio(const std::filesystem::path& cartella_programmi, int giri, const bench::Dimensioni& d) {
    bench::CartellaBench cartella;
    if (!bench::copia_azienda(d)) {
        std::fputs("Impossibile creare il database di prova\n", stderr);
        return 1;
    }
    Serie serie[] = {{"Corvello (dashboard)", cartella_programmi / "corvello_avvio", {}, {}, {}},
                     {"finestra vuota", cartella_programmi / "finestra_vuota", {}, {}, {}}};
    // The first runs bring the libraries and the database into the page cache.
    for (Serie& s : serie)
        for (int i = 0; i < 2; ++i)
            esegui(s.programma);
    for (int giro = 0; giro < giri; ++giro) {
        // Alternated, and in turn first, so that a slow moment of the machine hits both.
        for (int k = 0; k < 2; ++k) {
            Serie& s = serie[(giro + k) % 2];
            const Esecuzione e = esegui(s.programma);
            if (!e.ok || !e.valori.count("primo_fotogramma") || !e.valori.count("cpu")) {
                std::fprintf(stderr, "%s: nessun fotogramma\n", s.nome);
                return 1;
            }
            s.ms.push_back(static_cast<double>(e.valori.at("primo_fotogramma") - e.partenza_ns) /
                           1e6);
            s.cpu_ms.push_back(static_cast<double>(e.valori.at("cpu")) / 1e6);
            s.picco_kib.push_back(static_cast<double>(e.picco_kib));
        }
    }
    std::printf("Avvio fino al primo fotogramma, piattaforma %s, %d giri alternati\n"
                "database: %d clienti, %d veicoli, %d autisti, %d preventivi, %d giri fissi\n",
                piattaforma().c_str(), giri, d.clienti, d.veicoli, d.autisti, d.preventivi, d.giri);
    std::printf("  %-22s %10s %10s %10s %12s %14s\n", "", "mediana ms", "minimo ms", "massimo ms",
                "CPU ms (med)", "RSS picco MiB");
    for (const Serie& s : serie)
        std::printf("  %-22s %10s %10s %10s %12s %14s\n", s.nome,
                    due_decimali(mediana(s.ms)).c_str(),
                    due_decimali(*std::min_element(s.ms.begin(), s.ms.end())).c_str(),
                    due_decimali(*std::max_element(s.ms.begin(), s.ms.end())).c_str(),
                    due_decimali(mediana(s.cpu_ms)).c_str(), mib(mediana(s.picco_kib)).c_str());
    const double rapporto = mediana(serie[0].ms) / mediana(serie[1].ms);
    const double rapporto_cpu = mediana(serie[0].cpu_ms) / mediana(serie[1].cpu_ms);
    std::printf("  rapporto delle mediane: %s, del tempo CPU: %s (obiettivo: al massimo 1.50)\n",
                due_decimali(rapporto).c_str(), due_decimali(rapporto_cpu).c_str());
    std::printf("TABELLA avvio %s %d/%d %s %s %s %s\n", piattaforma().c_str(), d.clienti,
                d.preventivi, due_decimali(mediana(serie[0].ms)).c_str(),
                due_decimali(mediana(serie[1].ms)).c_str(), due_decimali(rapporto).c_str(),
                due_decimali(rapporto_cpu).c_str());
    return 0;
}

int memoria(const std::filesystem::path& cartella_programmi) {
    bench::CartellaBench cartella;
    bench::Dimensioni d;
    d.preventivi = 10000;
    if (!bench::copia_azienda(d)) {
        std::fputs("Impossibile creare il database di prova\n", stderr);
        return 1;
    }
    const Esecuzione e = esegui(cartella_programmi / "corvello_archivio");
    if (!e.ok || !e.valori.count("vmhwm_kib")) {
        std::fputs("Il programma non ha riportato la memoria\n", stderr);
        return 1;
    }
    const auto v = [&](const char* nome) { return e.valori.at(nome); };
    std::printf("Memoria con %d preventivi, archivio sfogliato fino in fondo, piattaforma %s\n"
                "  schede %lld, pagine %lld, disegni dell'elenco %lld\n"
                "  picco dopo l'avvio (VmHWM):         %s MiB\n"
                "  picco dopo l'archivio (VmHWM):      %s MiB (obiettivo: al massimo 150 MB)\n"
                "  residente alla fine (VmRSS):        %s MiB\n"
                "  picco del processo (ru_maxrss):     %s MiB\n",
                d.preventivi, piattaforma().c_str(), v("schede"), v("pagine"), v("disegni_elenco"),
                mib(static_cast<double>(v("vmhwm_avvio_kib"))).c_str(),
                mib(static_cast<double>(v("vmhwm_kib"))).c_str(),
                mib(static_cast<double>(v("vmrss_kib"))).c_str(),
                mib(static_cast<double>(e.picco_kib)).c_str());
    std::printf("TABELLA memoria %s %s %s\n", piattaforma().c_str(),
                mib(static_cast<double>(v("vmhwm_avvio_kib"))).c_str(),
                mib(static_cast<double>(v("vmhwm_kib"))).c_str());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::filesystem::path cartella_programmi =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string modo = argc > 1 ? argv[1] : "";
    if (modo == "avvio") {
        bench::Dimensioni d;
        if (argc > 4) {
            d.clienti = std::max(numero(argv[3], d.clienti), 1);
            d.preventivi = std::max(numero(argv[4], d.preventivi), 0);
        }
        return avvio(cartella_programmi, std::max(argc > 2 ? numero(argv[2], 20) : 20, 1), d);
    }
    if (modo == "memoria") return memoria(cartella_programmi);
    if (modo == "database" && argc > 2) {
        std::error_code ec;
        if (!std::filesystem::create_directory(argv[2], ec)) {
            std::fprintf(stderr, "%s: la cartella esiste già o non si può creare\n", argv[2]);
            return 1;
        }
        std::filesystem::current_path(argv[2]);
        bench::Dimensioni d;
        if (argc > 3) d.preventivi = numero(argv[3], d.preventivi);
        if (argc > 4) d.clienti = std::max(numero(argv[4], d.clienti), 1);
        return bench::copia_azienda(d) ? 0 : 1;
    }
    std::fputs("uso: bench_processi avvio [GIRI [CLIENTI PREVENTIVI]] | memoria | database "
               "CARTELLA [PREVENTIVI [CLIENTI]]\n",
               stderr);
    return 2;
}
