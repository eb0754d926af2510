#pragma once
// The memory this process holds, as the system counts it, and giving back what it freed.

#include <cstdint>

// Bytes of this process resident in memory (0 where the system does not say).
std::uint64_t ResidentBytes();
// Hands memory freed after a large load or close back to the system, so that the
// resident figure (what the viewer's budget is checked against) falls with it.
void ReturnFreedMemory();
