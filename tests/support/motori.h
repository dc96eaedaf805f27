// The two engines of the data store, for the tests that run one table of cases on both: the
// file of the test's temporary folder, and an empty database on the tests' own PostgreSQL server.
#pragma once

#include "dati/motore.h"

#include <gtest/gtest.h>
#include <string>

namespace corvello {

// Found by the tests' printer through the engine's own namespace.
inline void PrintTo(Motore motore, std::ostream* uscita) {
    *uscita << (motore == Motore::file ? "file" : "server");
}

} // namespace corvello

namespace corvello::test {

using corvello::Motore;

inline const auto ENTRAMBI_I_MOTORI = testing::Values(Motore::file, Motore::server);

std::string nome_motore(const testing::TestParamInfo<Motore>& info);

// While it lives, the process's statements go to `motore`; on the server, to a database emptied
// of every table first. Afterwards they go to the file again.
class MotoreDiProva {
public:
    explicit MotoreDiProva(Motore motore);
    ~MotoreDiProva();
    MotoreDiProva(const MotoreDiProva&) = delete;
    MotoreDiProva& operator=(const MotoreDiProva&) = delete;

private:
    bool server_;
};

// The tests' server emptied of the program's tables; its connection URI.
std::string server_vuoto();

} // namespace corvello::test
