// A realistic company in the database of the working folder, written through the data store's
// accessors as the program's own forms would write it: clients, a fleet with its maintenance,
// drivers, quotes with their calculation documents spread over the last two years, fixed
// routes, structural costs and fixed revenues. Always the same data for the same counts.
#pragma once

#include <filesystem>

namespace corvello::bench {

struct Dimensioni {
    int clienti = 500;
    int veicoli = 50;
    int autisti = 80;
    int preventivi = 5000;
    int giri = 100;
    int manutenzioni_per_veicolo = 4;
};

// Expects the seeded database (setup_database) in the working folder. Deadlines are set around
// today, so some are expired and some due within the month, as in a company's daily use.
// False when a write failed.
bool popola_azienda(const Dimensioni& dimensioni);

// /dev/shm where it can be written (a commit there costs no disk flush), the temporary folder
// otherwise.
std::filesystem::path cartella_cache();

// The same company as the database of the working folder, replacing it. The store writes one
// row per statement and offers no batch (20,000 clients and 100,000 quotes: about a minute in
// /dev/shm, far longer on a disk): the company is written once into `cache`, under a name made of
// its counts and today's date (its deadlines and quote dates follow today), and copied from there
// afterwards; a copy of another day is deleted. False when a write failed.
bool copia_azienda(const Dimensioni& dimensioni,
                   const std::filesystem::path& cache = cartella_cache());

} // namespace corvello::bench
