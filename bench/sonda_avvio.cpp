// Start-up probe: at the first frame of the main window, prints "primo_fotogramma NS", the
// system's monotonic clock in nanoseconds (the launcher reads the same clock before starting
// the process), and "cpu NS", the CPU time of the process so far, which other processes on a
// busy machine inflate far less; then ends the program.
#include "primo_fotogramma.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

void scrivi(const char* nome, clockid_t orologio) {
    timespec t{};
    clock_gettime(orologio, &t);
    const long long ns = static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    char testo[32];
    const auto fine = std::to_chars(testo, testo + sizeof testo, ns).ptr;
    std::fputs(nome, stdout);
    std::fputc(' ', stdout);
    std::fwrite(testo, 1, static_cast<std::size_t>(fine - testo), stdout);
    std::fputc('\n', stdout);
}

void riporta(QMainWindow&) {
    scrivi("primo_fotogramma", CLOCK_MONOTONIC);
    scrivi("cpu", CLOCK_PROCESS_CPUTIME_ID);
    std::fflush(stdout);
    QCoreApplication::quit();
}

void installa() {
    corvello::bench::PrimoFotogramma::installa(riporta);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installa)
