#include "memoria.h"

#include <malloc.h>

namespace corvello {

void trattieni_memoria_liberata() {
    constexpr int TRATTENUTA = 64 * 1024 * 1024;
    // 32 MiB is the largest threshold the allocator accepts for serving blocks from the heap.
    constexpr int BLOCCO_DA_HEAP = 32 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, TRATTENUTA);
    mallopt(M_MMAP_THRESHOLD, BLOCCO_DA_HEAP);
}

} // namespace corvello
