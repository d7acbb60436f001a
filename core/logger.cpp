// own
#include "core/logger.h"
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/inifile.h"
#include "core/serializable.h"

// std
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace mirume {

namespace {

// A log line must never fail on its text: characters CP932 cannot hold become "?".
std::string ToCp932Lenient(const std::string &utf8)
{
    // The whole text is tried first; the slower pass by characters runs only when that fails.
    try {
        return ToCp932(utf8);
    } catch (const EEncodingError &) {
    }
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the UTF-8 character, so one that cannot be converted
        // becomes a single "?" rather than one for each byte. A stray continuation byte counts as
        // 1, which keeps the loop moving.
        const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        try {
            out += ToCp932(std::string_view(utf8).substr(i, n));
        } catch (const EEncodingError &) {
            out += '?';
        }
        i += n;
    }
    return out;
}

// localtime_r fills a local buffer, so threads that log at the same time do not share the result.
// The text is 19 characters for a four-digit year.
std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
    return text;
}

} // namespace

TLogLevel::TLogLevel()
    : TLogLevel({{Detail, "詳細"}, {Config, "設定"}, {Info, "情報"}, {Warning, "警告"}, {Fatal, "致命的"}})
{
}

TLogLevel::TLogLevel(std::vector<std::pair<std::int32_t, std::string>> names) : FNames(std::move(names)) {}

TLogLevel::~TLogLevel() = default;

// An empty result means unknown, and ChainNameOf relies on this to go on to the next table.
std::string TLogLevel::NameOf(std::int32_t level) const
{
    for (const auto &[value, name] : FNames)
        if (value == level) return name;
    return std::string();
}

// As -1 means unknown, a table entry with the value -1 would be passed over by ChainLevelOf.
std::int32_t TLogLevel::LevelOf(std::string_view name) const
{
    for (const auto &[value, text] : FNames)
        if (text == name) return value;
    return -1;
}

TLogLevel *TLogLevel::NextTable() const
{
    return FNext.get();
}

// The first table that knows the level wins, so an appended table can add levels but not rename
// those of an earlier one.
std::string TLogLevel::ChainNameOf(std::int32_t level) const
{
    for (const TLogLevel *table = this; table; table = table->NextTable()) {
        std::string name = table->NameOf(level);
        if (!name.empty()) return name;
    }
    return "不明";
}

std::int32_t TLogLevel::ChainLevelOf(std::string_view name) const
{
    for (const TLogLevel *table = this; table; table = table->NextTable()) {
        const std::int32_t level = table->LevelOf(name);
        if (level != -1) return level;
    }
    return -1;
}

// The last table takes ownership, and any tables already chained behind the new one come along.
void TLogLevel::Append(std::unique_ptr<TLogLevel> table)
{
    TLogLevel *last = this;
    while (last->FNext) last = last->FNext.get();
    last->FNext = std::move(table);
}

TLogger::TLogger(std::string fileName, std::unique_ptr<TLogLevel> levels)
    : FFileName(std::move(fileName)), FLevels(std::move(levels))
{
}

TLogger::~TLogger() = default;

// Drops the oldest lines, cutting only after a line end. If the limit were 100, three lines of 50
// bytes each with their CR LF would lose the first one and stop at 100. The erase is done once,
// after the cut is found.
void TLogger::TrimPending()
{
    std::size_t cut = 0;
    while (FPending.size() - cut > MaxPendingBytes) {
        const std::size_t end = FPending.find("\r\n", cut);
        // The newest line is kept whole even when it alone is longer than the limit.
        if (end == std::string::npos || end + 2 >= FPending.size()) break;
        cut = end + 2;
    }
    FPending.erase(0, cut);
}

// The new line joins whatever earlier calls could not write, and all of it goes out in order. The
// lock covers both the buffer and the file, so lines from several threads do not mix. Leftover
// text goes to whichever file the current call names.
void TLogger::WriteLine(const std::string &fileName, const std::string &line)
{
    const std::string bytes = ToCp932Lenient(line);
    const std::lock_guard<std::mutex> guard(FLock);
    FPending += bytes;
    FPending += "\r\n";
    TrimPending();

    // Opened anew for each line, so a log file that was moved or deleted is created again.
    // O_APPEND puts each write at the current end of the file.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // The text stays in FPending for the next call.
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < FPending.size()) {
        const ssize_t n = ::write(fd, FPending.data() + done, FPending.size() - done);
        // An interrupted write is repeated, a partial one goes on from done, and any other failure
        // ends the loop. Only the written bytes are erased afterwards, so the next call resumes
        // without repeating them.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Whatever did not reach the file goes out with the next line.
    FPending.erase(0, done);
}

// Without a table the level appears as its number.
std::string TLogger::LevelName(std::int32_t level) const
{
    return FLevels ? FLevels->ChainNameOf(level) : std::to_string(level);
}

std::int32_t TLogger::LevelOf(std::string_view name) const
{
    return FLevels ? FLevels->ChainLevelOf(name) : -1;
}

void TLogger::Output(std::int32_t level, const std::string &message)
{
    // A message exactly at the threshold is written.
    if (level < FThreshold) return;
    std::string line = "(";
    line += LevelName(level);
    line += ") THID[";
    line += std::to_string(::gettid());
    line += "] ";
    line += LocalTimeText();
    line += "   ";
    line += message;
    WriteLine(FFileName, line);
}

std::string TLogger::GetFileName() const { return FFileName; }
void TLogger::SetFileName(std::string fileName) { FFileName = std::move(fileName); }
std::int32_t TLogger::GetThreshold() const { return FThreshold; }
void TLogger::SetThreshold(std::int32_t threshold) { FThreshold = threshold; }
TLogger *TLogger::Next() const { return FNext; }

// Both values are read before either is stored, so an exception while reading changes nothing.
// With no settings file the threshold becomes Fatal and the file name stays.
void TLogger::LoadSettings(const std::string &settingsPath)
{
    const TIniFile settings(settingsPath);
    const std::int32_t threshold = settings.ReadInteger("Logger", "Level", TLogLevel::Fatal);
    std::string fileName = settings.ReadString("Logger", "FileName", FFileName);
    FThreshold = threshold;
    FFileName = std::move(fileName);
}

// Each logger applies its own threshold: a message dropped here still reaches the next one.
void TLogger::Log(std::int32_t level, const std::string &message)
{
    Output(level, message);
    if (FNext) FNext->Log(level, message);
}

// Two separate Log calls, so a line of another thread may come between them.
void TLogger::LogException(std::int32_t level, const std::string &message, const Exception &error)
{
    Log(level, message);
    Log(level, "  Exception=[" + DescribeIdentity(error.ClassName(), &error) + "], message=[" + error.Message() + "]");
}

void TLogger::AddLevelTable(std::unique_ptr<TLogLevel> table)
{
    if (!table) return;
    if (FLevels)
        FLevels->Append(std::move(table));
    else
        FLevels = std::move(table);
}

// The links do not own the loggers, so an added logger must outlive its place in the chain.
void TLogger::AddLogger(TLogger *logger)
{
    if (!logger) return;
    // A logger present in both chains could close a loop, and Log would then never end. With A→B
    // here, adding C→B therefore changes nothing, and C is not added either.
    for (const TLogger *mine = this; mine; mine = mine->FNext)
        for (const TLogger *theirs = logger; theirs; theirs = theirs->FNext)
            if (mine == theirs) return;
    TLogger *last = this;
    while (last->FNext) last = last->FNext;
    last->FNext = logger;
}

// The search begins behind this logger, so a logger cannot remove itself; that, like a null or
// unknown one, ends in the exception.
void TLogger::RemoveLogger(TLogger *logger)
{
    for (TLogger *previous = this; previous->FNext; previous = previous->FNext) {
        if (previous->FNext == logger) {
            previous->FNext = logger->FNext;
            // Cut from its followers, so that adding it again does not bring them along.
            logger->FNext = nullptr;
            return;
        }
    }
    throw Exception("指定されたロガーがチェイン内に見つかりません。");
}

TNullLogger::TNullLogger(std::string fileName) : TLogger(std::move(fileName)) {}

void TNullLogger::WriteLine(const std::string &, const std::string &) {}

void TNullLogger::Output(std::int32_t, const std::string &) {}

TNullLogger &GlobalLogger()
{
    // Created on the first call and never deleted, so destructors of static objects can still log
    // at program exit.
    static TNullLogger *const logger = new TNullLogger();
    return *logger;
}

} // namespace mirume
