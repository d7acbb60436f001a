// Arbitrary bytes as a backup archive, restored into a private folder: the restore must throw
// the system's error or write only plain files inside that folder.

// lower layers
#include "core/exceptions.h"
#include "model/masterbackup.h"

// std
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const std::string &Root()
{
    static const std::string root = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirume-fuzz-backup-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string archive = Root() + "/in.mlb";
    const std::string folder = Root() + "/data";
    fs::remove_all(folder);
    fs::create_directory(folder);
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    try {
        mirume::RestoreMasters(archive, folder);
    } catch (const mirume::Exception &) {
    }
    // Nothing may appear beside the data folder, and nothing but plain files inside it.
    for (const auto &entry : fs::directory_iterator(Root()))
        if (entry.path().filename() != "in.mlb" && entry.path().filename() != "data")
            std::abort();
    for (const auto &entry : fs::directory_iterator(folder))
        if (!entry.is_regular_file())
            std::abort();
    return 0;
}
