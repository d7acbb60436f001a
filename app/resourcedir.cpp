// own
#include "app/resourcedir.h"

// lower layers
#include "core/exceptions.h"

// std
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mirume {

std::string ResourceDir()
{
    if (const char *dir = std::getenv("MIRUME_RESOURCE_DIR"); dir && *dir)
        return dir;
    std::error_code error;
    // The binary's real path, not argv[0]: the program may be started through a link or PATH.
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Exception("実行ファイルの場所が分かりません。MIRUME_RESOURCE_DIR でリソースフォルダを指定してください。");
    return (binary.parent_path().parent_path() / "share" / "mirume").string();
}

} // namespace mirume
