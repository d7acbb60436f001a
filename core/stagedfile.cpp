// own
#include "core/stagedfile.h"
#include "core/exceptions.h"

// std
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirume {

namespace {

constexpr std::string_view UniqueSuffix = "XXXXXX";

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Permissions a file at path should get: those of the file it replaces, else what a newly
// created file would get. mkstemp's 0600 would otherwise hide a master from other users.
mode_t ModeFor(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    // umask can only be read by setting it; files are made from one thread only.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The directory entry of a rename is durable only once its folder is synced; a failure
// here cannot undo the rename, so it is not reported.
void SyncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Staging files of this target left by a writer that was killed: a live writer holds the lock
// on its own, so one that can be locked has nobody behind it any more.
void RemoveAbandonedStagingFiles(const std::string &folder, const std::string &targetName)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!TStagedFile::IsStagingName(name, targetName)) continue;
        const std::string path = folder + "/" + std::string(name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

TStagedFile::TStagedFile(std::string target) : FTarget(std::move(target))
{
    CheckReplaceable(FTarget);
    const std::string folder = FolderOf(FTarget);
    RemoveAbandonedStagingFiles(folder, NameOf(FTarget));
    std::string path = folder + "/." + NameOf(FTarget) + "." + std::string(UniqueSuffix);
    FFd = ::mkstemp(path.data());
    if (FFd < 0) throw EInOutError::CannotCreate(FTarget, errno);
    FPath = std::move(path);
    ::flock(FFd, LOCK_EX | LOCK_NB);
}

void TStagedFile::CheckReplaceable(const std::string &target)
{
    struct stat st;
    // Write bits are asked rather than access(): a user running as root still means it.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
        throw EInOutError("「" + target + "」は読み取り専用のため、上書きしません。読み取り専用を解除するか、別の名前を指定してください。",
                          target, "EFCreateError");
}

TStagedFile::TStagedFile(TStagedFile &&other) noexcept
    : FTarget(std::move(other.FTarget)), FPath(std::move(other.FPath)), FFd(other.FFd)
{
    other.FPath.clear();
    other.FFd = -1;
}

TStagedFile::~TStagedFile()
{
    if (FFd >= 0) ::close(FFd);
    if (!FPath.empty()) ::unlink(FPath.c_str());
}

void TStagedFile::Append(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(FFd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would be retried for ever; the disk is as good as full.
        if (n <= 0) throw EInOutError::CannotWrite(FTarget, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TStagedFile::Commit()
{
    if (::fchmod(FFd, ModeFor(FTarget)) != 0 || ::fsync(FFd) != 0) throw EInOutError::CannotWrite(FTarget, errno);
    const int closed = ::close(FFd);
    FFd = -1;
    if (closed != 0) throw EInOutError::CannotWrite(FTarget, errno);
    if (::rename(FPath.c_str(), FTarget.c_str()) != 0) throw EInOutError::CannotWrite(FTarget, errno);
    FPath.clear();
    SyncFolder(FolderOf(FTarget));
}

int TStagedFile::MoveInto(const std::string &source, const std::string &target)
{
    const mode_t mode = ModeFor(target);
    if (::rename(source.c_str(), target.c_str()) != 0)
        return errno;
    ::chmod(target.c_str(), mode);
    SyncFolder(FolderOf(target));
    return 0;
}

bool TStagedFile::IsStagingName(std::string_view fileName, std::string_view targetName)
{
    const std::size_t expected = 1 + targetName.size() + 1 + UniqueSuffix.size();
    return fileName.size() == expected && fileName.front() == '.' && fileName.substr(1, targetName.size()) == targetName &&
           fileName[1 + targetName.size()] == '.';
}

} // namespace mirume
