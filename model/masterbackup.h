// model/masterbackup.h — the master backup archive (.mlb): version, entry count and
// uncompressed length, then one zlib stream of entries (name, 64-bit size, content).
#pragma once

// std
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

// The files a backup carries, in archive order.
const std::vector<std::string> &BackupFileNames();

// Largest uncompressed archive content accepted, in bytes; far beyond any real master set,
// small enough that a forged length cannot exhaust memory.
inline constexpr std::int64_t MaxBackupContentBytes = 256LL * 1024 * 1024;

// Writes the archive of the data folder's masters, replacing any file at archivePath
// atomically. A master that cannot be read throws EInOutError before the archive exists; only
// the recipe master may be missing (a folder from before recipes), and is then left out.
void BackupMasters(const std::string &dataFolder, const std::string &archivePath);

struct TBackupEntry
{
    std::string FName;      // UTF-8, checked to be a plain file name
    std::string FContent;
};

// Decodes and checks a whole archive image without touching any file. Throws
// EDeserializeException (or Exception for a refused name) on a newer version, a damaged or
// truncated stream, a bad size or a name that is not a plain file name.
std::vector<TBackupEntry> DecodeBackup(std::string_view archive);

// Restores every file of the archive into the data folder. The whole archive is checked
// first, and every file is staged beside its target before the first one is replaced, so a
// bad archive or a full disk leaves the data folder as it was. Returns the names restored.
std::vector<std::string> RestoreMasters(const std::string &archivePath, const std::string &dataFolder);

// True for a name that can only mean a file directly inside the data folder.
bool IsPlainFileName(std::string_view name);

} // namespace mirume
