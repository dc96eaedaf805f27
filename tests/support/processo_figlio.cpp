/*
 * Starts a program whose standard output goes into a pipe and keeps the read end. That output
 * comes back line by line under a deadline, with partial lines buffered in letto_ between calls.
 * termina signals and reaps the child once; the destructor does so with SIGTERM and then closes
 * the pipe. esegui runs a program that shares this process's output and waits for its status.
 */
#include "processo_figlio.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvello::test {

namespace {

// argv for posix_spawn: pointers into `argomenti`, ended by a null pointer.
std::vector<char*> argv_di(const std::vector<std::string>& argomenti) {
    std::vector<char*> argv;
    for (const auto& a : argomenti)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int attendi(int pid) {
    int stato = 0;
    while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    return stato;
}

} // namespace

ProcessoFiglio::ProcessoFiglio(const std::vector<std::string>& argomenti) {
    std::array<int, 2> tubo{};
    if (::pipe(tubo.data()) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_adddup2(&azioni, tubo[1], STDOUT_FILENO);
    // Closing both original ends in the child leaves its fd 1 as the only write end there; with
    // the parent's own close below, read reports 0 once the child exits.
    posix_spawn_file_actions_addclose(&azioni, tubo[0]);
    posix_spawn_file_actions_addclose(&azioni, tubo[1]);
    auto argv = argv_di(argomenti);
    // posix_spawn does not search PATH, so argv[0] must be the program's path.
    const int errore = ::posix_spawn(&pid_, argv[0], &azioni, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&azioni);
    ::close(tubo[1]);
    if (errore != 0) {
        ::close(tubo[0]);
        throw std::runtime_error("cannot start " + argomenti.front());
    }
    uscita_ = tubo[0];
}

ProcessoFiglio::~ProcessoFiglio() {
    termina(SIGTERM);
    ::close(uscita_);
}

void ProcessoFiglio::termina(int segnale) {
    // Setting pid_ to -1 after reaping makes a second call, such as the destructor's, do nothing.
    if (pid_ < 0) return;
    ::kill(pid_, segnale);
    attendi(pid_);
    pid_ = -1;
}

std::optional<std::string> ProcessoFiglio::leggi_riga(std::chrono::milliseconds attesa) {
    const auto scadenza = std::chrono::steady_clock::now() + attesa;
    while (letto_.find('\n') == std::string::npos) {
        // The deadline is shared by every pass: with 1,000 ms and half a line after 300 ms, the
        // next poll waits about 700 ms.
        const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
            scadenza - std::chrono::steady_clock::now());
        pollfd p{uscita_, POLLIN, 0};
        if (resto.count() <= 0 || ::poll(&p, 1, static_cast<int>(resto.count())) <= 0)
            return std::nullopt;
        std::array<char, 4096> blocco;
        const auto n = ::read(uscita_, blocco.data(), blocco.size());
        // 0 means the child closed its output; a partial line still in letto_ is not returned.
        if (n <= 0) return std::nullopt;
        letto_.append(blocco.data(), static_cast<std::size_t>(n));
    }
    const auto fine = letto_.find('\n');
    std::string riga = letto_.substr(0, fine);
    letto_.erase(0, fine + 1);
    return riga;
}

bool esegui(const std::vector<std::string>& argomenti) {
    auto argv = argv_di(argomenti);
    int pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    const int stato = attendi(pid);
    return WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

} // namespace corvello::test
