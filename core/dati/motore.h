// The two engines the data store runs on: the file of the working folder, or a PostgreSQL server
// shared by the company's PCs.
#pragma once

namespace corvello {

enum class Motore { file, server };

// The engine this process's statements go to, chosen once at start-up.
Motore motore_in_uso();

} // namespace corvello
