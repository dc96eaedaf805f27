// TZ set for one test and put back as it was.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace corvello::test {

class FusoOrario {
public:
    explicit FusoOrario(const char* fuso) {
        // Kept only when TZ is set, so the destructor unsets a variable that was absent instead of
        // giving it a value.
        if (const char* attuale = std::getenv("TZ")) precedente_ = attuale;
        imposta(fuso);
    }
    ~FusoOrario() { imposta(precedente_ ? precedente_->c_str() : nullptr); }
    FusoOrario(const FusoOrario&) = delete;
    FusoOrario& operator=(const FusoOrario&) = delete;

private:
    // A null fuso removes TZ; either way, tzset then makes local-time conversions follow the new
    // value at once.
    static void imposta(const char* fuso) {
        if (fuso)
            ::setenv("TZ", fuso, 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    std::optional<std::string> precedente_;
};

} // namespace corvello::test
