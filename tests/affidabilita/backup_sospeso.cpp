// A helper for the interrupted-backup and interrupted-restore tests: it runs the program's backup
// of the database in the folder it is given, or its restore of a file there, and halts for good
// part-way (the backup while writing its copy, the restore at its first write to the database
// itself, its journal and its safety copy written), after saying so on standard output, so that
// the test can kill it at a known point.
//
//   backup_sospeso FOLDER UNIX_SECONDS
//   backup_sospeso FOLDER ripristino FILE
#include "dati/backup.h"
#include "dati/database.h"
#include "dati/ripristino.h"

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
bool ripristino = false;

std::string percorso_di(int fd) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char nome[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), nome, sizeof nome - 1);
    return n <= 0 ? std::string() : std::string(nome, static_cast<std::size_t>(n));
}

// The copy is the backup's temporary file, its rollback journal, if any, is not; for a restore,
// the database file itself.
bool e_la_copia(int fd) {
    const std::string percorso = percorso_di(fd);
    if (ripristino) return percorso.ends_with("/trasporti_be.db");
    return percorso.find("/.backup_trasporti_") != std::string::npos &&
           percorso.find(".tmp-") != std::string::npos && !percorso.ends_with("-journal");
}

// The backup's first page goes through, its second write never returns; the restore stops at its
// first write to the database.
void forse_fermati(int fd) {
    if (!e_la_copia(fd) || ++scritture_della_copia < (ripristino ? 1 : 2)) return;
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
    if (argc != 3 && argc != 4) return 2;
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

    if (std::string_view(argv[2]) == "ripristino") {
        ripristino = true;
        const corvello::Esito esito = corvello::ripristina_backup(argv[3]);
        std::printf("finito %d %s\n", esito.ok ? 1 : 0, esito.testo.c_str());
        return esito.ok ? 0 : 1;
    }
    std::time_t secondi = 0;
    const std::string_view testo = argv[2];
    if (std::from_chars(testo.data(), testo.data() + testo.size(), secondi).ec != std::errc{})
        return 2;
    const auto istante = std::chrono::system_clock::from_time_t(secondi);
    const corvello::Esito esito = corvello::esegui_backup(istante);
    std::printf("finito %d %s\n", esito.ok ? 1 : 0, esito.testo.c_str());
    return esito.ok ? 0 : 1;
}
