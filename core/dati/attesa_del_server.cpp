/*
 * Routes every wait for the server through one hook shared by all threads, and counts per thread
 * the waits under way, which in_attesa_del_server reads.
 */
#include "dati/attesa_del_server.h"

#include <mutex>

namespace corvello {

namespace {

std::mutex mutex_hook;
EseguiAttesa& hook() {
    static EseguiAttesa esegui;
    return esegui;
}

thread_local int attese_in_corso = 0;

} // namespace

void imposta_attesa_server(EseguiAttesa esegui) {
    std::lock_guard lock(mutex_hook);
    hook() = std::move(esegui);
}

void attendi_server(const std::function<void()>& attesa) {
    EseguiAttesa esegui;
    {
        std::lock_guard lock(mutex_hook);
        // Copied under the lock and run outside it, so a long wait never holds the mutex.
        esegui = hook();
    }
    struct InAttesa {
        InAttesa() { ++attese_in_corso; }
        ~InAttesa() { --attese_in_corso; }
    } in_attesa;
    if (esegui)
        esegui(attesa);
    else
        attesa();
}

bool in_attesa_del_server() {
    return attese_in_corso > 0;
}

} // namespace corvello
