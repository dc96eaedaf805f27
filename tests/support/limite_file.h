// A full disk, for one process and a while: with a lower file size limit every write past it
// fails with EFBIG, as a write to a full disk fails with ENOSPC. It needs no privilege and no
// mount, and works the same for root and for a normal user.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace corvello::test {

class LimiteDimensioneFile {
public:
    explicit LimiteDimensioneFile(rlim_t byte) {
        ::getrlimit(RLIMIT_FSIZE, &prima_);
        // Otherwise the kernel ends the process at the first write past the limit.
        segnale_prima_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = prima_;
        limite.rlim_cur = byte;
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteDimensioneFile() {
        ::setrlimit(RLIMIT_FSIZE, &prima_);
        std::signal(SIGXFSZ, segnale_prima_);
    }
    LimiteDimensioneFile(const LimiteDimensioneFile&) = delete;
    LimiteDimensioneFile& operator=(const LimiteDimensioneFile&) = delete;

private:
    rlimit prima_{};
    void (*segnale_prima_)(int) = SIG_DFL;
};

} // namespace corvello::test
