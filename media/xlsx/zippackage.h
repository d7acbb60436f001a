// media/xlsx/zippackage.h — a zip package held in memory: its parts read with hard limits, parts
// replaced, added or removed, and the new package written with every other entry copied as it
// was stored (compressed bytes unchanged). Qt-free.
#pragma once

// std
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace mirume {

class TZipPackage
{
public:
    // Hard limits against hostile files: a template is a few hundred kilobytes.
    static constexpr std::size_t MaxPackageBytes = 64u << 20;   // the file itself
    static constexpr std::size_t MaxPartBytes = 16u << 20;      // one part, inflated
    static constexpr std::size_t MaxReadBytes = 96u << 20;      // all parts read, inflated
    static constexpr long MaxEntries = 20000;

    // bytes: the whole file; displayName names it in messages. Throws EXlsxError for a file
    // beyond the limits or one that is not a zip package.
    TZipPackage(std::string bytes, std::string displayName);
    ~TZipPackage();
    TZipPackage(const TZipPackage &) = delete;
    TZipPackage &operator=(const TZipPackage &) = delete;

public: // queries; part names without a leading "/", compared without letter case
    const std::string &DisplayName() const { return FDisplayName; }
    bool Contains(const std::string &name) const;
    // The part's bytes (a staged write when there is one); EXlsxError for a missing part, one
    // that inflates beyond MaxPartBytes, or a damaged entry.
    std::string Read(const std::string &name) const;
    std::optional<std::string> TryRead(const std::string &name) const;
    std::vector<std::string> Names() const;

public: // commands: staged until Save
    // compress: deflate the part; a part that is compressed already (a PNG) is stored as it is.
    void Write(const std::string &name, std::string bytes, bool compress = true);
    void Remove(const std::string &name);
    // The new package's bytes: staged parts deflated, untouched entries copied raw.
    std::string Save() const;

private:
    std::optional<long> Locate(const std::string &name) const;
    std::string ReadEntry(long index, const std::string &name) const;

    std::string FBytes;
    std::string FDisplayName;
    zip *FArchive = nullptr;
    mutable std::size_t FReadTotal = 0;
    std::map<std::string, std::string> FWrites;   // lower-case name → bytes
    std::map<std::string, std::string> FWriteNames;   // lower-case name → name as given
    std::map<std::string, bool> FCompress;            // lower-case name → deflate it
    std::vector<std::string> FRemoved;            // lower-case names
};

} // namespace mirume
