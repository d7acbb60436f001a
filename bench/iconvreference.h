// bench/iconvreference.h — the floor of reading a CP932 file at all: glibc iconv decoding the
// whole file into one buffer, the converter opened once as the program's is.
#pragma once

// lower layers
#include "core/fileutils.h"

// std
#include <cstdlib>
#include <iconv.h>
#include <string>

namespace mirume::bench {

class TIconvReference
{
public:
    TIconvReference() : FHandle(iconv_open("UTF-8", "CP932")) {}
    ~TIconvReference() { iconv_close(FHandle); }
    TIconvReference(const TIconvReference &) = delete;
    TIconvReference &operator=(const TIconvReference &) = delete;

    std::size_t Decode(const std::string &path)
    {
        const std::string bytes = ReadFileBytes(path);
        FOut.resize(bytes.size() * 2);   // one buffer for every run: the decoder's floor, not the allocator's
        char *in = const_cast<char *>(bytes.data());
        char *to = FOut.data();
        std::size_t inLeft = bytes.size(), outLeft = FOut.size();
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(FHandle, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1))
            std::abort();
        return FOut.size() - outLeft;
    }

private:
    iconv_t FHandle;
    std::string FOut;
};

} // namespace mirume::bench
