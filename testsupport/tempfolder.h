// testsupport/tempfolder.h — a private folder per test, removed with everything in it when the test ends.
#pragma once

// std
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mirume::test {

// Makes a uniquely named folder on construction and removes the whole tree on destruction. Copying
// is deleted because two owners would remove the same folder. WriteBytes and ReadBytes move whole
// files in binary mode, so line ends reach the disk and come back unchanged.
class TTempFolder
{
public:
    TTempFolder()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirume-model-XXXXXX";
        // mkdtemp replaces the six X characters in place, so pattern holds the real path
        // afterwards.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TTempFolder()
    {
        // With an error code remove_all reports a failure here instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    const std::string &Path() const { return FPath; }
    std::string operator/(const std::string &name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

inline void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace mirume::test
