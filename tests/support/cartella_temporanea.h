// A fresh, empty working directory for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace corvello::test {

class CartellaTemporanea {
public:
    CartellaTemporanea();
    ~CartellaTemporanea();
    CartellaTemporanea(const CartellaTemporanea&) = delete;
    CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

    const std::filesystem::path& percorso() const { return percorso_; }

private:
    std::filesystem::path precedente_;
    std::filesystem::path percorso_;
};

// Everything the code under test writes to standard output while `azione` runs.
template <typename F> std::string cattura_stdout(F&& azione);

std::string leggi_file(const std::filesystem::path& p);

} // namespace corvello::test

#include <gtest/gtest.h>

template <typename F> std::string corvello::test::cattura_stdout(F&& azione) {
    testing::internal::CaptureStdout();
    azione();
    return testing::internal::GetCapturedStdout();
}
