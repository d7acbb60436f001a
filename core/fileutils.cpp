// own
#include "core/fileutils.h"
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/hugepages.h"
#include "core/stagedfile.h"

// std
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace mirume {

namespace {

// Closes the descriptor and, unless released, removes the file it was made for: every
// failure path below leaves no stray temporary file behind.
class TTempFile
{
public:
    // An empty path turns this into a plain descriptor guard: the destructor closes the descriptor
    // and unlinks nothing. ReplaceFile and ReadFileChunks use it that way for files they only
    // read.
    TTempFile(int fd, std::string path) : FFd(fd), FPath(std::move(path)) {}
    ~TTempFile()
    {
        if (FFd >= 0) ::close(FFd);
        if (!FPath.empty()) ::unlink(FPath.c_str());
    }
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;

    int Fd() const { return FFd; }
    const std::string &Path() const { return FPath; }
    // Closes the descriptor and reports close's errno (0 on success).
    int Close()
    {
        const int result = ::close(FFd);
        // Cleared even when close fails, so the destructor cannot close the same number again
        // after it may have been given to another open file.
        FFd = -1;
        return result == 0 ? 0 : errno;
    }
    void Release() { FPath.clear(); }

private:
    int FFd;
    std::string FPath;
};

// A new empty file from a mkstemp template "<folder>/<prefix>XXXXXX"; -1 and errno on failure.
int CreateUnique(std::string &path, const std::string &folder, std::string_view prefix)
{
    path = JoinPath(folder, std::string(prefix) + "XXXXXX");
    // mkstemp overwrites the six X's in place, so on success path holds the real name of the file.
    return ::mkstemp(path.data());
}

// Where a symbolic link stands, the file it points to is the one to replace.
std::string ResolvedTarget(const std::string &path)
{
    struct stat st;
    // lstat looks at the link itself, where stat would follow it and never report one. A path that
    // does not exist yet comes back unchanged, so a new file can still be made there.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

} // namespace

std::string JoinPath(std::string_view folder, std::string_view name)
{
    // With an empty folder no slash is put in front: "" and "a" give "a", not "/a" in the root
    // folder.
    if (folder.empty() || name.empty()) return std::string(folder) + std::string(name);
    const bool folderEnds = folder.back() == '/';
    const bool nameStarts = name.front() == '/';
    if (folderEnds && nameStarts) name.remove_prefix(1);
    std::string path(folder);
    if (!folderEnds && !nameStarts) path += '/';
    path += name;
    return path;
}

// The empty file is left on disk to keep the name taken; removing it is up to the caller, as
// TTempCopy does.
std::string MakeTempFileName(std::string_view prefix, std::string_view suffix)
{
    const char *env = std::getenv("TMPDIR");
    const std::string folder = env && *env ? env : "/tmp";
    std::string path;
    int fd = -1;
    if (suffix.empty()) {
        fd = CreateUnique(path, folder, prefix);
    } else {
        path = JoinPath(folder, std::string(prefix) + "XXXXXX" + std::string(suffix));
        // mkstemps needs the suffix length to find the X's before it: 4 for ".csv".
        fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
    }
    if (fd < 0) throw EInOutError::CannotCreate(path, errno);
    ::close(fd);
    return path;
}

TTempCopy::TTempCopy(std::string_view prefix, std::string_view suffix, std::string_view bytes)
    : FPath(MakeTempFileName(prefix, suffix))
{
    // Written into the file mkstemp made, so it keeps its owner-only permissions.
    std::FILE *file = std::fopen(FPath.c_str(), "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved at once, because the fclose and remove below may overwrite errno.
    const int error = errno;
    // fwrite may only have filled the stdio buffer, so a full disk can first show up when fclose
    // flushes it. The file is removed by hand on both failure paths because the destructor does
    // not run for an object whose constructor throws.
    if (file && std::fclose(file) != 0 && written) {
        std::remove(FPath.c_str());
        throw EInOutError::CannotWrite(FPath, errno);
    }
    if (!written) {
        std::remove(FPath.c_str());
        throw EInOutError::CannotWrite(FPath, error);
    }
}

TTempCopy::~TTempCopy() { std::remove(FPath.c_str()); }

void ReplaceFile(const std::string &source, const std::string &target)
{
    const std::string resolved = ResolvedTarget(target);
    // Declared before the first throw, so the source is removed on every way out from here unless
    // Path is cleared.
    struct TRemoveSource
    {
        std::string Path;
        ~TRemoveSource()
        {
            if (!Path.empty()) ::unlink(Path.c_str());
        }
    } removeSource{source};

    struct stat sourceStat, targetStat;
    if (::stat(source.c_str(), &sourceStat) != 0) throw EInOutError::CannotOpen(source, errno);
    // Device and inode together identify a file, so hard links and differently spelled paths are
    // caught too. A missing target fails the stat and goes on as an ordinary move.
    if (::stat(resolved.c_str(), &targetStat) == 0 && sourceStat.st_dev == targetStat.st_dev &&
        sourceStat.st_ino == targetStat.st_ino) {
        removeSource.Path.clear();   // one file under two names: removing the source would lose it
        return;
    }
    TStagedFile::CheckReplaceable(resolved);
    const int moved = TStagedFile::MoveInto(source, resolved);
    if (moved == 0) return;
    // Only EXDEV, a rename across file systems, can be solved by copying; any other error is
    // final.
    if (moved != EXDEV) throw EInOutError::CannotWrite(target, moved);
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EInOutError::CannotOpen(source, errno);
    TTempFile input(fd, std::string());
    // The copy is built apart from the target, which stays as it was until Commit, so a read error
    // half-way costs only the copy.
    TStagedFile staged(resolved);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EInOutError::CannotRead(source, errno);
        if (n == 0) break;
        staged.Append(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    staged.Commit();
}

void ReadFileChunks(const std::string &path, const std::function<bool(std::string_view)> &take, std::uint64_t maxBytes,
                    std::uint64_t *size)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw EInOutError::CannotOpen(path, errno);
    TTempFile file(fd, std::string());
    struct stat st;
    // Checking the open descriptor instead of the path means the file examined is the very one
    // read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) throw EInOutError::CannotRead(path, errno);
    if (S_ISDIR(st.st_mode))
        throw EInOutError("「" + path + "」はフォルダです。ファイルを指定してください。", path, "EFOpenError");
    // Devices, FIFOs and sockets never end or end anywhere: only a file on disk is read.
    if (!S_ISREG(st.st_mode))
        throw EInOutError("「" + path + "」は通常のファイルではないため読み込めません。", path, "EFOpenError");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw EInOutError("ファイル「" + path + "」は大きすぎるため読み込めません。(" + std::to_string(st.st_size) +
                              " バイト、上限 " + std::to_string(maxBytes) + " バイト)",
                          path, "EReadError");
    // Set before the first call of take; ReadFileBytes relies on this to reserve its buffer.
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t read = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EInOutError::CannotRead(path, errno);
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        read += static_cast<std::uint64_t>(n);
        // With maxBytes 100000 and a file that grew from 90000 to 140000 bytes, full reads bring
        // the count to 65536, then 131072, and the second piece is refused before take sees it.
        if (read > maxBytes)
            throw EInOutError("ファイル「" + path + "」は大きすぎるため読み込めません。(上限 " + std::to_string(maxBytes) +
                                  " バイト)",
                              path, "EReadError");
        // The view points into buffer, which the next read overwrites, so take must copy what it
        // wants to keep.
        if (!take(std::string_view(buffer, static_cast<std::size_t>(n)))) return;
    }
}

std::string ReadFileBytes(const std::string &path, std::uint64_t maxBytes)
{
    std::string bytes;
    std::uint64_t size = 0;
    ReadFileChunks(
        path,
        [&](std::string_view chunk) {
            // True only for the first chunk, since chunks are never empty. Reserving the full size
            // here avoids regrowth, and the advice has to come before the pages are first written.
            // An empty file never gets here and gives an empty string.
            if (bytes.empty()) {
                bytes.reserve(static_cast<std::size_t>(size));
                AdviseHugePages(bytes.data(), bytes.capacity());
            }
            bytes += chunk;
            return true;
        },
        maxBytes, &size);
    return bytes;
}

void WriteFileAtomic(const std::string &path, std::string_view bytes)
{
    TStagedFile staged = StageFileWrite(path);
    staged.Append(bytes);
    staged.Commit();
}

TStagedFile StageFileWrite(const std::string &path)
{
    return TStagedFile(ResolvedTarget(path));
}

bool FileExists(const std::string &path)
{
    struct stat st;
    // Anything but a folder counts, devices and FIFOs included. stat follows links, so a dangling
    // link does not exist here.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The lines are views into text, which must outlive them. "a\r\n\nb" gives "a", "" and "b": the LF
// after the CR is skipped, the second LF ends an empty line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only an unterminated last line is added here, so "a\n" gives one line and an empty text
    // none.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> SplitTabFields(std::string_view cp932Line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < cp932Line.size(); ++i) {
        // For the bytes 41 83 09 09 42 (hex), 83 is a lead byte and takes the first 09 with it;
        // only the second 09 splits, giving fields of three bytes and one.
        if (IsCp932LeadByte(static_cast<unsigned char>(cp932Line[i]))) {
            ++i;   // its trail byte may be any value, a TAB included
            continue;
        }
        if (cp932Line[i] == '\t') {
            fields.push_back(cp932Line.substr(start, i - start));
            start = i + 1;
        }
    }
    // Always adds a field, so an empty line gives one empty field. After a final TAB start equals
    // the size and the last field is empty.
    fields.push_back(cp932Line.substr(std::min(start, cp932Line.size())));
    return fields;
}

} // namespace mirume
