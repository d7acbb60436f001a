// core/logger.h — debug logging: level-tagged, timestamped lines appended to a CP932 text
// file, loggers chained so that one call reaches several. The rest of the system logs
// through GlobalLogger(), a null logger that discards every line.
#pragma once

// std
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirume {

class Exception;

// A table of level numbers and their names; tables chain, and the Chain lookups walk on to
// the next table when this one has no answer.
class TLogLevel
{
public:
    // The standard table: 0x1000 詳細, 0x3000 設定, 0x5000 情報, 0x7000 警告, 0x9000 致命的.
    TLogLevel();
    explicit TLogLevel(std::vector<std::pair<std::int32_t, std::string>> names);
    virtual ~TLogLevel();
    TLogLevel(const TLogLevel &) = delete;
    TLogLevel &operator=(const TLogLevel &) = delete;

    static constexpr std::int32_t Detail = 0x1000;
    static constexpr std::int32_t Config = 0x3000;
    static constexpr std::int32_t Info = 0x5000;
    static constexpr std::int32_t Warning = 0x7000;
    static constexpr std::int32_t Fatal = 0x9000;

public: // queries
    // Empty when this table has no name for the level.
    virtual std::string NameOf(std::int32_t level) const;
    // -1 when this table has no such name.
    virtual std::int32_t LevelOf(std::string_view name) const;
    virtual TLogLevel *NextTable() const;
    // "不明" when no table of the chain names the level.
    virtual std::string ChainNameOf(std::int32_t level) const;
    virtual std::int32_t ChainLevelOf(std::string_view name) const;

public: // commands
    // Appends the table at the end of the chain that starts here.
    void Append(std::unique_ptr<TLogLevel> table);

private:
    std::vector<std::pair<std::int32_t, std::string>> FNames;
    std::unique_ptr<TLogLevel> FNext;
};

class TLogger
{
public:
    // levels: the level table chain; the standard table unless given, none when null.
    explicit TLogger(std::string fileName, std::unique_ptr<TLogLevel> levels = std::make_unique<TLogLevel>());
    virtual ~TLogger();
    TLogger(const TLogger &) = delete;
    TLogger &operator=(const TLogger &) = delete;

    // Pending text beyond this is dropped oldest line first, so a log file that can never
    // be opened does not grow the memory without end.
    static constexpr std::size_t MaxPendingBytes = 1 << 20;

public: // output
    // Appends line and CR LF (in CP932; a character it cannot hold becomes "?") to the pending
    // text, then opens fileName at its end, creating it, and writes all pending text. A file
    // that cannot be opened or written keeps the text pending for the next line.
    virtual void WriteLine(const std::string &fileName, const std::string &line);
    // The level's name through the table chain; the decimal number when there is no table.
    virtual std::string LevelName(std::int32_t level) const;
    // -1 when there is no table.
    virtual std::int32_t LevelOf(std::string_view name) const;
    // Nothing below the threshold; otherwise one line:
    // "(" name ") THID[" thread id "] " yyyy/MM/dd HH:mm:ss "   " message.
    virtual void Output(std::int32_t level, const std::string &message);

public: // settings
    virtual std::string GetFileName() const;
    virtual void SetFileName(std::string fileName);
    virtual std::int32_t GetThreshold() const;
    virtual void SetThreshold(std::int32_t threshold);
    virtual TLogger *Next() const;
    // Section "Logger": "Level" (default 0x9000) is the threshold, "FileName" (default: the
    // current one) the file. The profile's own errors pass through and change nothing.
    virtual void LoadSettings(const std::string &settingsPath);

public: // the chain
    // Output here, then Log of the next logger.
    virtual void Log(std::int32_t level, const std::string &message);
    // Log(message), then Log("  Exception=[" description "], message=[" error's message "]").
    virtual void LogException(std::int32_t level, const std::string &message, const Exception &error);
    virtual void AddLevelTable(std::unique_ptr<TLogLevel> table);
    // Appends at the end of the chain; the chain does not own it. A logger already in the
    // chain, or one whose own chain leads back into it, is left out: a cycle would make
    // every Log call run for ever.
    virtual void AddLogger(TLogger *logger);
    // Takes the logger out of the chain and clears its next link; throws Exception
    // "指定されたロガーがチェイン内に見つかりません。" when it is not in the chain.
    virtual void RemoveLogger(TLogger *logger);

protected:
    // Keeps the last MaxPendingBytes of whole lines; called with FLock held.
    void TrimPending();

private:
    std::string FFileName;
    std::unique_ptr<TLogLevel> FLevels;
    std::int32_t FThreshold = 0;
    TLogger *FNext = nullptr;
    std::mutex FLock;            // guards FPending
    std::string FPending;        // CP932 bytes not yet in the file
};

// Writes nothing at all.
class TNullLogger : public TLogger
{
public:
    explicit TNullLogger(std::string fileName = std::string());
    void WriteLine(const std::string &fileName, const std::string &line) override;
    void Output(std::int32_t level, const std::string &message) override;
};

// The one logger of the whole run; never destroyed, so logging from static destructors is safe.
TNullLogger &GlobalLogger();

} // namespace mirume
