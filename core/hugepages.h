// core/hugepages.h — asking the kernel for large pages under a long buffer about to be filled.
#pragma once

// std
#include <cstddef>

namespace mirume {

// Buffers of a long save file (its bytes, its lines, their index) are tens of megabytes written
// once; in 4 KB pages each one costs a page fault per page. Where the system leaves large pages
// to the program (transparent huge pages in "madvise" mode) the 2 MB-aligned part of [data,
// data + bytes) gets them; elsewhere, and for a buffer under 4 MB, nothing happens. Call it
// before the buffer is first written.
void AdviseHugePages(void *data, std::size_t bytes);

} // namespace mirume
