// bench/tempfolder.h — a new folder for a benchmark's files, under $TMPDIR (else /tmp).
#pragma once

// std
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace mirume::bench {

inline std::string TempFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirume-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

} // namespace mirume::bench
