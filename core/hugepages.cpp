// own
#include "core/hugepages.h"

// std
#include <cstdint>
#include <sys/mman.h>

namespace mirume {

void AdviseHugePages(void *data, std::size_t bytes)
{
    constexpr std::uintptr_t Huge = 2 * 1024 * 1024;
    if (bytes < 2 * Huge) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t last = (start + bytes) & ~(Huge - 1);
    if (last <= first) return;
    // Only a hint: a system without it, or a range it refuses, keeps the usual pages.
    (void)::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

} // namespace mirume
