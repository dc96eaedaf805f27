// A helper program that a test starts and stops: its standard output comes through a pipe,
// and it is ended with SIGTERM when the object goes away.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvello::test {

class ProcessoFiglio {
public:
    explicit ProcessoFiglio(const std::vector<std::string>& argomenti);
    ~ProcessoFiglio();
    ProcessoFiglio(const ProcessoFiglio&) = delete;
    ProcessoFiglio& operator=(const ProcessoFiglio&) = delete;

    // The next line of its output, or nothing when it ends or stays silent past `attesa`.
    std::optional<std::string> leggi_riga(std::chrono::milliseconds attesa);
    // Ends it with `segnale` now and waits for its end.
    void termina(int segnale);

private:
    int pid_ = -1;
    int uscita_ = -1;
    std::string letto_;
};

// Runs a program to its end; true when it exits with status 0.
bool esegui(const std::vector<std::string>& argomenti);

} // namespace corvello::test
