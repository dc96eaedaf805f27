/*
 * Writes a file whole or not at all. The data goes into a hidden temporary file in the target's
 * folder, which is flushed to disk and then renamed over the target. FileTemporaneo holds the
 * state: the first failure goes into stato_ through fallisci, and after that scrivi and conferma
 * only return it. The destructor unlinks the temporary file unless conferma renamed it. Each
 * temporary file keeps an flock lock while its writer lives, so rimuovi_temporanei_abbandonati
 * deletes only the files whose lock it can take.
 */
#include "dati/file_atomico.h"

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

// EROFS counts as a permission error, so a read-only file system gets the same "protected, choose
// another folder" message from spiega_scrittura as a protected file.
bool errore_di_permesso(int e) {
    return e == EACCES || e == EPERM || e == EROFS;
}

// No write bit for owner, group or others: mode 0444 is protected, 0644 is not. A missing target
// (stat fails) is not protected, so a new file can be created.
bool protetto_da_scrittura(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// The fsync on the folder makes the rename itself durable. If the folder cannot be opened, nothing
// is reported. An empty parent path means a bare file name, so the current directory is used.
void sincronizza_cartella(const fs::path& cartella) {
    const int fd = ::open(cartella.empty() ? "." : cartella.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileTemporaneo::FileTemporaneo(const fs::path& destinazione) : destinazione_(destinazione) {
    // This is checked before anything is created. fd_ stays -1 and temporaneo_ stays empty, so the
    // destructor has nothing to remove.
    if (protetto_da_scrittura(destinazione_)) {
        fallisci(EACCES, "scrittura");
        return;
    }
    const fs::path cartella = destinazione_.parent_path();
    std::string nascosto(".");
    nascosto += destinazione_.filename().string();
    nascosto += ".tmp-XXXXXX";
    const std::string modello = (cartella / nascosto).string();
    // Another run's start-up clean-up may delete the new file before it is locked: then a new
    // one. Close-on-exec, so that a viewer started meanwhile does not inherit the lock.
    for (;;) {
        // mkostemp overwrites the X's in place, so each attempt starts from a fresh copy of the
        // pattern.
        std::string nome = modello;
        fd_ = ::mkostemp(nome.data(), O_CLOEXEC);
        if (fd_ < 0) {
            fallisci(errno, "creazione");
            return;
        }
        ::flock(fd_, LOCK_EX);
        struct stat st {};
        // A link count of 0 means a clean-up unlinked the file between creation and locking. Once
        // the lock is held, the clean-up's LOCK_NB attempt fails and the file stays.
        if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) {
            temporaneo_ = std::move(nome);
            break;
        }
        ::close(fd_);
    }
    ::fchmod(fd_, 0644);
    // flock locks belong to the open file description, and this duplicate shares it. The lock
    // therefore survives conferma closing fd_ and lasts until the destructor closes blocco_.
    blocco_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

// The temporary file is unlinked before blocco_ is closed, so the lock is held until the file is
// gone.
FileTemporaneo::~FileTemporaneo() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporaneo_.empty()) ::unlink(temporaneo_.c_str());
    if (blocco_ >= 0) ::close(blocco_);
}

// The message has the form "[Errno N] <system text>: '<target>' (<action>)". A later call
// overwrites an earlier one, so callers check stato_.ok first to keep the first cause.
void FileTemporaneo::fallisci(int errore_di_sistema, std::string_view azione) {
    stato_.ok = false;
    stato_.permesso_negato = errore_di_permesso(errore_di_sistema);
    stato_.errore = std::string("[Errno ") + std::to_string(errore_di_sistema) + "] " +
                    std::strerror(errore_di_sistema) + ": '" + destinazione_.string() + "' (" +
                    std::string(azione) + ")";
}

bool FileTemporaneo::scrivi(std::string_view dati) {
    // Short writes are resumed from where they stopped, and EINTR is retried. After a failure,
    // further calls write nothing and return false.
    while (stato_.ok && !dati.empty()) {
        const ssize_t n = ::write(fd_, dati.data(), dati.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fallisci(errno, "scrittura");
            break;
        }
        dati.remove_prefix(static_cast<std::size_t>(n));
    }
    return stato_.ok;
}

EsitoScrittura FileTemporaneo::conferma() {
    if (!stato_.ok) return stato_;
    if (::fsync(fd_) != 0) fallisci(errno, "scrittura");
    // The close error is recorded only if fsync did not already fail, so the fsync cause is kept.
    if (::close(fd_) != 0 && stato_.ok) fallisci(errno, "scrittura");
    // Set to -1 even when close failed, so the destructor does not close the descriptor again.
    fd_ = -1;
    if (stato_.ok && ::rename(temporaneo_.c_str(), destinazione_.c_str()) != 0)
        fallisci(errno, "rinomina");
    if (stato_.ok) {
        // Cleared only after a successful rename, so the destructor does not unlink the new
        // target. On failure the destructor removes the temporary file and the old target stays as
        // it was.
        temporaneo_.clear();
        sincronizza_cartella(destinazione_.parent_path());
    }
    return stato_;
}

EsitoScrittura FileTemporaneo::conferma_come(const fs::path& altra) {
    destinazione_ = altra;
    return conferma();
}

void rimuovi_temporanei_abbandonati(const fs::path& cartella, std::string_view modello) {
    const std::string temporaneo = "." + std::string(modello) + ".tmp-??????";
    std::error_code ec;
    std::vector<fs::path> trovati;
    for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec))
        if (::fnmatch(temporaneo.c_str(), it->path().filename().c_str(), 0) == 0)
            trovati.push_back(it->path());
    // Matches are collected first and deleted afterwards, so unlinking does not disturb the
    // directory iteration.
    for (const auto& file : trovati) {
        // O_NOFOLLOW skips symbolic links, and O_NONBLOCK keeps the open of a FIFO from hanging.
        // Non-regular files are then skipped by S_ISREG.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // The lock is free only when no live writer holds the file.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(file.c_str());
        ::close(fd);
    }
}

EsitoScrittura scrivi_file_atomico(const fs::path& destinazione, std::string_view contenuto) {
    FileTemporaneo tmp(destinazione);
    // The result is not checked here because conferma returns any stored failure unchanged.
    tmp.scrivi(contenuto);
    return tmp.conferma();
}

EsitoScrittura copia_file_atomica(const fs::path& sorgente, const fs::path& destinazione) {
    const int in = ::open(sorgente.c_str(), O_RDONLY | O_CLOEXEC);
    // The source is opened before the temporary file exists, so a source that cannot be opened
    // creates nothing. The message names the source path.
    if (in < 0) {
        const int e = errno;
        return {false, errore_di_permesso(e),
                "[Errno " + std::to_string(e) + "] " + std::strerror(e) + ": '" +
                    sorgente.string() + "'"};
    }
    FileTemporaneo tmp(destinazione);
    // The data is copied in chunks of 64 KiB.
    std::vector<char> buffer(1 << 16);
    // The loop also stops when a write fails, and conferma then returns that failure.
    while (tmp.stato().ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(in);
            // A read error returns early. The destructor of tmp removes the partial temporary
            // file.
            return {false, false,
                    "[Errno " + std::to_string(e) + "] " + std::strerror(e) + ": '" +
                        sorgente.string() + "'"};
        }
        if (n == 0) break;
        tmp.scrivi(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    ::close(in);
    return tmp.conferma();
}

// A success carries the path as its text. A permission failure gets a fixed request to choose
// another folder, and any other failure passes its system text to spiega_rifiuto with the
// sentence.
Esito spiega_scrittura(const std::filesystem::path& file, const EsitoScrittura& scritto) {
    if (scritto.ok) return {true, file.string()};
    const std::string cosa = "Il file «" + file.string() + "» non è stato scritto";
    if (scritto.permesso_negato)
        return {false, cosa + ": il file o la sua cartella sono protetti da scrittura. Scegli "
                              "un'altra cartella."};
    return {false, spiega_rifiuto(cosa + ".", scritto.errore)};
}

} // namespace corvello
