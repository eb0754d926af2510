/*
 * Reads resident memory from procfs and has glibc trim the free heap.
 */
#include "process_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

std::uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    // statm counts pages: total size first, then resident.
    if (!(statm >> size >> resident)) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}

void ReturnFreedMemory() { malloc_trim(0); }
