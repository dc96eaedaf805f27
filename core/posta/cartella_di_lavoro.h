// Folders of a worker's own, and the clean-up of those left behind by a killed process.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvello {

// A new folder "<prefisso>XXXXXX" in `dove`, locked while it lives and removed on destruction
// with everything in it. The lock tells a later run's clean-up that a live process still works
// there; the kernel drops it with the process however that ends.
class CartellaDiLavoro {
public:
    CartellaDiLavoro(const std::filesystem::path& dove, std::string_view prefisso);
    ~CartellaDiLavoro();
    CartellaDiLavoro(const CartellaDiLavoro&) = delete;
    CartellaDiLavoro& operator=(const CartellaDiLavoro&) = delete;

    bool valida() const { return blocco_ >= 0; }
    // Empty when not valid.
    const std::filesystem::path& percorso() const { return percorso_; }
    // Why it could not be made, when not valid.
    const std::string& errore() const { return errore_; }

private:
    std::filesystem::path percorso_;
    int blocco_ = -1;
    std::string errore_;
};

// Removes from `cartella`, with everything in them, the folders whose name matches `modello`
// (a wildcard pattern, "invio_preventivo_??????") that no live process holds. Links are never
// followed, and only real folders are removed.
void rimuovi_cartelle_abbandonate(const std::filesystem::path& cartella, std::string_view modello);

} // namespace corvello
