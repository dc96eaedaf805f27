// Where the program waits for the shared server. A wait runs through a hook: the window's thread
// hands it to a worker and keeps painting meanwhile; without a hook it runs where it was asked.
#pragma once

#include <functional>

namespace corvello {

// Runs `attesa` (something that waits for the server: a connection opened, an answer awaited)
// and returns once it is over.
using EseguiAttesa = std::function<void(const std::function<void()>& attesa)>;
void imposta_attesa_server(EseguiAttesa esegui);

// Runs `attesa` through the hook, this thread counted as waiting meanwhile.
void attendi_server(const std::function<void()>& attesa);

// Whether this thread is waiting for the server now. What it handles meanwhile (a timer, a
// queued call) must not use the store: its statement would interleave with the one awaited.
bool in_attesa_del_server();

} // namespace corvello
