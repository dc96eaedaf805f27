/*
 * Keeps at most one LavoriDatabase as a direct child of each context, found again through
 * findChild, and runs database work through it.
 */
#include "views/LavoriDatabase.h"

namespace corvello {

LavoriDatabase& LavoriDatabase::di(QObject* contesto) {
    auto* lavori = contesto->findChild<LavoriDatabase*>(QString(), Qt::FindDirectChildrenOnly);
    return lavori ? *lavori : *new LavoriDatabase(contesto);
}

void LavoriDatabase::attendi(QObject* contesto) {
    // Deleting a null pointer does nothing, so a context that never started any work returns at
    // once.
    delete contesto->findChild<LavoriDatabase*>(QString(), Qt::FindDirectChildrenOnly);
}

void avvia_lavoro_database(QObject* contesto, std::function<Esito()> lavoro,
                           std::function<void(const Esito&)> fine) {
    LavoriDatabase* lavori = &LavoriDatabase::di(contesto);
    // The raw `lavori` pointer relies on destruction waiting for every thread.
    lavori->avvia([lavori, lavoro = std::move(lavoro), fine = std::move(fine)] {
        const Esito risultato = lavoro();
        // Posted, never run here: only the user interface thread touches widgets.
        lavori->consegna([fine, risultato] { fine(risultato); });
    });
}

} // namespace corvello
