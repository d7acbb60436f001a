// testsupport/tempfolder.h — a private folder per test, removed with everything in it when the test ends.
#pragma once

// std
#include <string>

namespace mirume::test {

class TTempFolder
{
public:
    // Made with mkdtemp in base, else in $TMPDIR (else /tmp); throws when it cannot be.
    explicit TTempFolder(const std::string &base = {});
    ~TTempFolder();
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    const std::string &Path() const { return FPath; }
    std::string operator/(const std::string &name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);

} // namespace mirume::test
