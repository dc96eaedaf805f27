// Draws for generated sample data that are the same on every machine and every run: the
// engine's output is fixed by the standard, unlike the library's distributions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace corvello::test {

class SequenzaFissa {
public:
    explicit SequenzaFissa(std::uint32_t seme) : motore_(seme) {}

    int intero(int da, int a) {
        return da + static_cast<int>(motore_() % static_cast<std::uint32_t>(a - da + 1));
    }
    double reale(double da, double a) {
        return da + (a - da) * static_cast<double>(motore_() % 1000000) / 1e6;
    }
    bool su_cento(int probabilita) { return intero(1, 100) <= probabilita; }
    template <typename T, std::size_t N> const T& uno(const std::array<T, N>& scelte) {
        return scelte[static_cast<std::size_t>(intero(0, static_cast<int>(N) - 1))];
    }

private:
    std::mt19937 motore_;
};

} // namespace corvello::test
