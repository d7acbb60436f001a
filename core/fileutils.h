// core/fileutils.h — paths, temporary files, whole-file reads and atomic replacement, and
// the line and TAB splitting of the master files.
#pragma once

// std
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

class TStagedFile;

// Joins with exactly one "/" between folder and name; an empty part just concatenates.
std::string JoinPath(std::string_view folder, std::string_view name);

// A new, unique, empty file in $TMPDIR (else /tmp) whose name starts with prefix and ends with
// suffix (an extension the file must keep for the program that opens it); its full path.
std::string MakeTempFileName(std::string_view prefix, std::string_view suffix = {});

// A MakeTempFileName file holding the given bytes, removed with the object: bytes from elsewhere
// (a database) handed to code that reads and writes files.
class TTempCopy
{
public:
    TTempCopy(std::string_view prefix, std::string_view suffix, std::string_view bytes);
    ~TTempCopy();
    TTempCopy(const TTempCopy &) = delete;
    TTempCopy &operator=(const TTempCopy &) = delete;
    const std::string &Path() const { return FPath; }

private:
    std::string FPath;
};

// Moves source over target atomically (a copy beside the target renamed over it when the two
// lie on different file systems). On failure throws EInOutError and the target is unchanged;
// the source is removed either way.
void ReplaceFile(const std::string &source, const std::string &target);

// Largest file ReadFileBytes takes by default: far above any save file, master or template of
// real use, small enough that reading and parsing one cannot exhaust memory.
inline constexpr std::uint64_t MaxReadFileBytes = 64ULL * 1024 * 1024;

// The whole file as bytes. Only a regular file is read: a folder, a device, a FIFO or a file
// larger than maxBytes throws EInOutError naming the path, as does a file that cannot be opened.
std::string ReadFileBytes(const std::string &path, std::uint64_t maxBytes = MaxReadFileBytes);
// The same file in pieces of at most 64 KB handed to take as they are read, after the same
// checks: for a file that need not be held whole. take returns false when it has read enough.
// size receives the file's size first.
void ReadFileChunks(const std::string &path, const std::function<bool(std::string_view)> &take,
                    std::uint64_t maxBytes = MaxReadFileBytes, std::uint64_t *size = nullptr);
// Writes bytes beside path and renames over it: readers never see a half-written file.
void WriteFileAtomic(const std::string &path, std::string_view bytes);
// The staged file WriteFileAtomic writes through (a link's target replaced, not the link), for a
// writer that appends a long output in pieces and commits it itself (core/stagedfile.h).
TStagedFile StageFileWrite(const std::string &path);

bool FileExists(const std::string &path);
bool DirectoryExists(const std::string &path);

// Lines of a text; CR LF, LF and CR each end a line; no empty line is made up after the last end.
std::vector<std::string_view> SplitLines(std::string_view text);

// Fields of one CP932 line, split at each TAB. The byte after a CP932 lead byte is never taken
// for a separator. Two adjacent TABs give an empty field, a final TAB a final empty field.
std::vector<std::string_view> SplitTabFields(std::string_view cp932Line);

} // namespace mirume
