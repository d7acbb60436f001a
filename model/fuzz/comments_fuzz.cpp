// Arbitrary bytes as Comment.bin: the reader must either load or throw the system's error.

// lower layers
#include "core/exceptions.h"
#include "model/commentmaster.h"

// std
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::string TempPath()
{
    static const std::string path = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirume-fuzz-comments-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/Comment.bin";
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = TempPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    mirume::TCommentList comments;
    try {
        mirume::LoadComments(path, comments);
        // What loads must save and load back to the same records.
        const std::string again = mirume::EncodeComments(comments);
        mirume::TCommentList back;
        mirume::SaveComments(path, comments);
        mirume::LoadComments(path, back);
        if (back.size() != comments.size() || mirume::EncodeComments(back) != again)
            std::abort();
    } catch (const mirume::Exception &) {
    }
    return 0;
}
