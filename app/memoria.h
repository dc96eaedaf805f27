// How the process keeps the memory it frees.
#pragma once

namespace corvello {

// Views are read afresh whenever they are built, and the user switches views all day:
// thousands of rows are allocated and freed each time. By default the C library hands the freed heap back to the
// kernel and the next read faults it in again page by page, which costs more than the read
// itself. This keeps freed memory in the process (up to what a large register needs) and
// serves large blocks from the heap as well.
void trattieni_memoria_liberata();

} // namespace corvello
