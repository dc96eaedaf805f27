// One PC of the office for the shared database's tests: the program's own data store, configured
// to a server, writing clients, vehicles and quotes as fast as it can, and saying what it got.
//
//   postazione CONNESSIONE NOME SECONDI   for SECONDI seconds adds "NOME cliente N",
//                                         "NOME veicolo N" and "NOME preventivo N", printing
//                                         "cliente|veicolo|preventivo ID TESTO" for each one
//                                         stored, "errore …" for each one refused, and "fine"
#include "dati/database.h"
#include "dati/database_condiviso.h"

#include <chrono>
#include <cstdio>
#include <string>

using namespace corvello;

namespace {

void riferisci(const char* tipo, const Inserimento& inserito, const std::string& testo) {
    if (inserito)
        std::printf("%s %lld %s\n", tipo, static_cast<long long>(*inserito), testo.c_str());
    else
        std::printf("errore %s %s: %s\n", tipo, testo.c_str(), inserito.testo.c_str());
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "uso: postazione CONNESSIONE NOME SECONDI\n");
        return 2;
    }
    usa_database_condiviso(argv[1]);
    const std::string nome = argv[2];
    const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(std::stoi(argv[3]));
    for (long n = 1; std::chrono::steady_clock::now() < fine; ++n) {
        const std::string suffisso = " " + std::to_string(n);
        const std::string cliente = nome + " cliente" + suffisso;
        riferisci("cliente", add_cliente({{"ragione_sociale", cliente}}), cliente);
        const std::string veicolo = nome + " veicolo" + suffisso;
        riferisci("veicolo", add_veicolo({{"nome_profilo", veicolo}}), veicolo);
        const std::string preventivo = nome + " preventivo" + suffisso;
        riferisci("preventivo",
                  add_preventivo({{"descrizione_lavoro", preventivo}, {"prezzo_finale", 1.0}}),
                  preventivo);
    }
    std::printf("fine\n");
    return 0;
}
