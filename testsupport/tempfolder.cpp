// own
#include "testsupport/tempfolder.h"

// std
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mirume::test {

// Gives a test a uniquely named folder and deletes it with its contents on destruction; a given
// base wins over TMPDIR, which wins over /tmp.
TTempFolder::TTempFolder(const std::string &base)
{
    const char *tmp = std::getenv("TMPDIR");
    const std::string folder = !base.empty() ? base : tmp && *tmp ? tmp : "/tmp";
    std::string pattern = folder + "/mirume-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
}

TTempFolder::~TTempFolder()
{
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace mirume::test
