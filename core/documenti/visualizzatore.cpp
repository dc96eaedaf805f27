/*
 * Runs the "open" command through posix_spawnp, which searches PATH and uses no shell, with the
 * path as its one argument, then reaps the child so it leaves no zombie.
 */
#include "documenti/visualizzatore.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace corvello {

Esito apri_con_comando_open(const std::filesystem::path& file) {
    std::string comando = "open";
    std::string argomento = file.string();
    char* argv[] = {comando.data(), argomento.data(), nullptr};
    pid_t pid = 0;
    const int errore = ::posix_spawnp(&pid, comando.c_str(), nullptr, nullptr, argv, environ);
    if (errore != 0)
        return {false, "[Errno " + std::to_string(errore) + "] " + std::strerror(errore) + ": '" +
                           comando + "'"};
    int stato = 0;
    // waitpid is retried only when a signal interrupts it. The status is never inspected, so once
    // started the call succeeds with the path.
    while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    return {true, argomento};
}

} // namespace corvello
