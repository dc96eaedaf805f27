#include "posta/cartella_di_lavoro.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvello {

namespace fs = std::filesystem;

namespace {

int blocca(int fd, int modo) {
    int esito;
    while ((esito = ::flock(fd, modo)) != 0 && errno == EINTR) {
    }
    return esito;
}

} // namespace

CartellaDiLavoro::CartellaDiLavoro(const fs::path& dove, std::string_view prefisso) {
    const std::string modello = (dove / (std::string(prefisso) + "XXXXXX")).string();
    // Another run's clean-up may remove the new folder before it is locked: then a new one.
    for (;;) {
        std::string nome = modello;
        if (!::mkdtemp(nome.data())) {
            errore_ = std::strerror(errno);
            return;
        }
        const int fd = ::open(nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) continue;
        if (fd < 0 || blocca(fd, LOCK_EX) != 0) {
            errore_ = std::strerror(errno);
            if (fd >= 0) ::close(fd);
            ::rmdir(nome.c_str());
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            percorso_ = std::move(nome);
            blocco_ = fd;
            return;
        }
        ::close(fd);
    }
}

CartellaDiLavoro::~CartellaDiLavoro() {
    if (!valida()) return;
    std::error_code ec;
    fs::remove_all(percorso_, ec);
    // Released only now: until the folder is gone, a clean-up leaves it alone.
    ::close(blocco_);
}

void rimuovi_cartelle_abbandonate(const fs::path& cartella, std::string_view modello) {
    const std::string nome_modello(modello);
    std::error_code ec;
    std::vector<fs::path> trovate;
    for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec))
        if (::fnmatch(nome_modello.c_str(), it->path().filename().c_str(), 0) == 0)
            trovate.push_back(it->path());
    for (const auto& trovata : trovate) {
        // A link, a file or a folder removed meanwhile does not open.
        const int fd =
            ::open(trovata.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat aperta {
        }, ora{};
        // Held by nobody, and the name still leads to the folder locked.
        if (blocca(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &aperta) == 0 &&
            ::lstat(trovata.c_str(), &ora) == 0 && aperta.st_dev == ora.st_dev &&
            aperta.st_ino == ora.st_ino)
            fs::remove_all(trovata, ec);
        ::close(fd);
    }
}

} // namespace corvello
