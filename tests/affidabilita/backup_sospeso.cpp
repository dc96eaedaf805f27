// A helper for the interrupted-backup test: it runs the program's backup of the database in
// the folder it is given, and halts for good part-way through writing the copy, after saying
// so on standard output, so that the test can kill it at a known point.
//
//   backup_sospeso FOLDER UNIX_SECONDS
#include "dati/backup.h"
#include "dati/database.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits.h>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace {

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Write = ssize_t (*)(int, const void*, size_t);
Pwrite pwrite_vero = nullptr;
Write write_vero = nullptr;
int scritture_della_copia = 0;

// The copy is the backup's temporary file; its rollback journal, if any, is not.
bool e_la_copia(int fd) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char nome[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), nome, sizeof nome - 1);
    if (n <= 0) return false;
    const std::string percorso(nome, static_cast<std::size_t>(n));
    return percorso.find("/.backup_trasporti_") != std::string::npos &&
           percorso.find(".tmp-") != std::string::npos && !percorso.ends_with("-journal");
}

// The first page goes through; the second write never returns.
void forse_fermati(int fd) {
    if (!e_la_copia(fd) || ++scritture_della_copia < 2) return;
    std::fputs("a metà\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

ssize_t pwrite_sospeso(int fd, const void* dati, size_t n, off_t dove) {
    forse_fermati(fd);
    return pwrite_vero(fd, dati, n, dove);
}

ssize_t write_sospeso(int fd, const void* dati, size_t n) {
    forse_fermati(fd);
    return write_vero(fd, dati, n);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) return 2;
    std::filesystem::current_path(argv[1]);
    // The engine's own way to put test doubles in place of its system calls.
    sqlite3_initialize();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    write_vero = reinterpret_cast<Write>(vfs->xGetSystemCall(vfs, "write"));
    // Which of the three the engine writes with depends on how it was built.
    for (const char* nome : {"pwrite", "pwrite64"})
        if (auto vera = vfs->xGetSystemCall(vfs, nome)) {
            pwrite_vero = reinterpret_cast<Pwrite>(vera);
            vfs->xSetSystemCall(vfs, nome, reinterpret_cast<sqlite3_syscall_ptr>(pwrite_sospeso));
        }
    vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(write_sospeso));

    std::time_t secondi = 0;
    const std::string_view testo = argv[2];
    if (std::from_chars(testo.data(), testo.data() + testo.size(), secondi).ec != std::errc{})
        return 2;
    const auto istante = std::chrono::system_clock::from_time_t(secondi);
    const corvello::Esito esito = corvello::esegui_backup(istante);
    std::printf("finito %d %s\n", esito.ok ? 1 : 0, esito.testo.c_str());
    return esito.ok ? 0 : 1;
}
