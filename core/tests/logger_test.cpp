// own
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/logger.h"

// lower layers
#include "testsupport/tempfolder.h"

// std
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace mirume;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own and helpers that take a log apart: ReadRaw gets the bytes,
// ReadText decodes them, Lines splits them, and MessageOf then strips the prefix of a line.
class LoggerTest : public testing::Test
{
protected:

    // Only forms the path. Nothing is created, so a test can name a file in a folder that does not
    // exist yet.
    std::string PathOf(const std::string &name) const { return (FDir / name).string(); }

    // Raw bytes: the log is CP932, so tests decode it themselves.
    static std::string ReadRaw(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        // If the file could not be opened nothing is inserted, and the result is an empty string,
        // not an error.
        text << in.rdbuf();
        return text.str();
    }
    static std::string ReadText(const std::string &path) { return FromCp932(ReadRaw(path)); }

    static std::vector<std::string> Lines(const std::string &text)
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Each step jumps over the CR LF it found: for "a\r\nb\r\n" start goes 0, 3, 6, and 6 is
        // the size. Text after the last CR LF would leave start short of the size.
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // so cannot stand in a function that returns one.
        EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
        return lines;
    }

    // Must be declared before FDir, whose initializer asks it for the path.
    test::TTempFolder FTemp;
    fs::path FDir = FTemp.Path();
};

// The part of a line after the timestamp.
std::string MessageOf(const std::string &line)
{
    // Takes the first run of three blanks and skips exactly three, so a message that itself starts
    // with blanks keeps them: with five blanks after the time, two remain.
    const std::size_t at = line.find("   ");
    return at == std::string::npos ? std::string() : line.substr(at + 3);
}

// "t<thread>-<index>", built by appending: GCC 12 warns falsely on "literal" + std::string&&.
std::string Tag(int thread, int index)
{
    std::string tag = "t";
    tag += std::to_string(thread);
    tag += '-';
    tag += std::to_string(index);
    return tag;
}

} // namespace

TEST_F(LoggerTest, ThresholdDecidesAndLinesHaveTheirFormat)
{
    // name is null where nothing is written; the loop leaves such a case before it compares the
    // name.
    struct Case { const char *why; std::int32_t level; bool written; const char *name; };
    const Case cases[] = {
        {"below the threshold", 0x5000, false, nullptr},
        {"at the threshold", 0x7000, true, "警告"},
        {"above the threshold", 0x9000, true, "致命的"},
        {"a level without a name", 0x7001, true, "不明"},
    };
    const std::string path = PathOf("app.log");
    TLogger logger(path);
    EXPECT_EQ(logger.GetThreshold(), 0) << "every level passes at first";
    logger.SetThreshold(0x7000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The same logger serves all cases, so the file is removed first. Each case then sees only
        // its own line, and the logger has to create the file anew.
        fs::remove(path);
        logger.Log(c.level, "献立を読み込みました");
        if (!c.written) {
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        const std::vector<std::string> lines = Lines(ReadText(path));
        ASSERT_EQ(lines.size(), 1u);
        // Group 1 is the level name, 2 the thread, 3 to 8 the date and time, and 9 the message
        // after three blanks.
        const std::regex format("\\((.+)\\) THID\\[(\\d+)\\] (\\d{4})/(\\d{2})/(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})   (.*)");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, format)) << lines[0];
        EXPECT_EQ(m[1], c.name);
        // The log carries the kernel's thread number from gettid(), which is not the value of
        // std::thread::id.
        EXPECT_EQ(m[2], std::to_string(::gettid()));
        EXPECT_EQ(m[9], "献立を読み込みました");
    }
}

TEST_F(LoggerTest, LevelTablesChainAndAnswerForTheirLevels)
{
    TLogLevel standard;
    EXPECT_EQ(standard.NameOf(0x1000), "詳細");
    EXPECT_EQ(standard.NameOf(0x3000), "設定");
    EXPECT_EQ(standard.NameOf(0x5000), "情報");
    EXPECT_EQ(standard.LevelOf("警告"), 0x7000);
    EXPECT_EQ(standard.LevelOf("致命的"), 0x9000);
    // A table answers "" or -1 for what it does not know, which lets the logger go on to the next
    // table.
    EXPECT_EQ(standard.NameOf(0x2000), "");
    EXPECT_EQ(standard.LevelOf("追跡"), -1);
    EXPECT_EQ(standard.NextTable(), nullptr);

    TLogger logger(PathOf("x.log"));
    // This table is added behind the standard one. 0x2000 exists only here, while 0x5000 is in
    // both and shows which table is asked first.
    logger.AddLevelTable(std::make_unique<TLogLevel>(std::vector<std::pair<std::int32_t, std::string>>{
        {0x2000, "追跡"}, {0x5000, "別名"}}));
    EXPECT_EQ(logger.LevelName(0x2000), "追跡") << "found in the second table";
    EXPECT_EQ(logger.LevelName(0x5000), "情報") << "the first table answers first";
    EXPECT_EQ(logger.LevelOf("追跡"), 0x2000);
    // With tables present but none that knows the level, the name is "不明"; the decimal number
    // appears only when there is no table at all.
    EXPECT_EQ(logger.LevelName(0x4000), "不明");
    EXPECT_EQ(logger.LevelOf("なし"), -1);

    TLogger bare(PathOf("bare.log"), nullptr);
    // 0x5000 is 5 × 4096 = 20480.
    EXPECT_EQ(bare.LevelName(0x5000), "20480") << "no table: the decimal number";
    EXPECT_EQ(bare.LevelOf("情報"), -1);
    // With no table to chain behind, the added one becomes the first.
    bare.AddLevelTable(std::make_unique<TLogLevel>());
    EXPECT_EQ(bare.LevelName(0x5000), "情報");
}

TEST_F(LoggerTest, NullLoggerWritesNothing)
{
    const std::string path = PathOf("null.log");
    TNullLogger logger(path);
    // Takes in zero, a negative level and the largest 32-bit value, so that no level slips
    // through.
    for (std::int32_t level : {0, 0x1000, 0x5000, 0x9000, -1, 0x7FFFFFFF}) logger.Log(level, "x");
    // WriteLine takes no level, so discarding by threshold alone would not stop this call.
    logger.WriteLine(path, "direct");
    logger.LogException(0x9000, "x", EConvertError::NotInteger("a"));
    EXPECT_FALSE(fs::exists(path));

    TNullLogger &global = GlobalLogger();
    // Every call has to return the same object.
    EXPECT_EQ(&global, &GlobalLogger());
    global.Log(0x9000, "discarded");
}

TEST_F(LoggerTest, LineThatCouldNotBeWrittenGoesOutWithTheNext)
{
    const std::string path = PathOf("later/app.log");
    TLogger logger(path);
    // The folder "later" does not exist, so the file cannot be opened. The call must not throw,
    // and the line is kept in memory.
    logger.Log(0x5000, "first");
    EXPECT_FALSE(fs::exists(path));
    fs::create_directory(PathOf("later"));
    // The first write that succeeds puts the waiting line out ahead of its own, which keeps the
    // order. "third" then shows that the waiting text was cleared and is not written twice.
    logger.Log(0x5000, "second");
    logger.Log(0x5000, "third");
    const std::vector<std::string> lines = Lines(ReadText(path));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(MessageOf(lines[0]), "first");
    EXPECT_EQ(MessageOf(lines[1]), "second");
    EXPECT_EQ(MessageOf(lines[2]), "third");
}

TEST_F(LoggerTest, PendingTextThatCannotBeWrittenIsBounded)
{
    const std::string unopenable = PathOf("missing/app.log");
    const std::string path = PathOf("app.log");
    TLogger logger(path);
    const std::string filler(999, 'x');
    // Each line is a little over 1000 bytes: "0:" and the filler make 1001, plus the line end.
    // This many lines therefore exceed three times the limit, and most of them have to be dropped.
    const int count = static_cast<int>(3 * TLogger::MaxPendingBytes / 1000);
    for (int i = 0; i < count; ++i) logger.WriteLine(unopenable, std::to_string(i) + ":" + filler);
    // The waiting text belongs to the logger and not to a path: lines meant for the unopenable
    // file come out in this one.
    logger.WriteLine(path, "open again");
    const std::string text = ReadRaw(path);
    // The allowance of 20 covers the line "open again" itself, 10 bytes and CR LF.
    EXPECT_LE(text.size(), TLogger::MaxPendingBytes + 20);
    const std::vector<std::string> lines = Lines(text);
    // Fatal, because the checks below index the second line and the last but one.
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(lines.back(), "open again");
    EXPECT_EQ(lines[lines.size() - 2], std::to_string(count - 1) + ":" + filler) << "the newest lines are kept";
    EXPECT_NE(lines.front().substr(0, 2), "0:") << "the oldest lines are dropped";
    // A cut in the middle of a line would leave the first one shorter than its neighbour.
    EXPECT_EQ(lines.front().size(), lines[1].size()) << "dropping stops at a line boundary";
}

TEST_F(LoggerTest, TextIsWrittenInCp932AndUnstorableCharactersBecomeQuestionMarks)
{
    const std::string path = PathOf("enc.log");
    TLogger logger(path);
    logger.WriteLine(path, "主食\xF0\x9F\x8D\x99ご飯");   // with an emoji CP932 lacks
    // The four UTF-8 bytes of the emoji give one question mark, not four. A log line is written
    // with a substitute where the profile's UpdateFile refuses the text.
    EXPECT_EQ(ReadRaw(path), ToCp932("主食?ご飯") + "\r\n");
}

TEST_F(LoggerTest, ChainReachesEveryLoggerOnceAndRemovalUnlinks)
{
    TLogger a(PathOf("a.log"));
    TLogger b(PathOf("b.log"));
    TLogger c(PathOf("c.log"));
    // AddLogger appends at the end of the chain, giving a, b, c. It takes plain pointers, here to
    // local objects, so the chain does not own its loggers.
    a.AddLogger(&b);
    a.AddLogger(&c);
    a.AddLogger(&b);   // already in the chain
    a.AddLogger(&a);   // would make a cycle
    c.AddLogger(&a);   // so would this
    // 0x5000 now stops at b but must still be handed on to c, so a threshold filters one logger's
    // output and not the chain behind it.
    b.SetThreshold(0x9000);
    EXPECT_EQ(a.Next(), &b);
    EXPECT_EQ(b.Next(), &c);
    EXPECT_EQ(c.Next(), nullptr);

    a.Log(0x5000, "one");
    a.Log(0x9000, "two");
    EXPECT_EQ(Lines(ReadText(PathOf("a.log"))).size(), 2u);
    EXPECT_EQ(Lines(ReadText(PathOf("b.log"))).size(), 1u) << "each logger keeps its own threshold";
    EXPECT_EQ(Lines(ReadText(PathOf("c.log"))).size(), 2u);

    a.RemoveLogger(&b);
    EXPECT_EQ(a.Next(), &c);
    // The removed logger must let go of its successor, or logging through b would still write to
    // c.
    EXPECT_EQ(b.Next(), nullptr);
    // b has just left the chain, and a is the head on which the call is made; neither can be
    // removed.
    for (TLogger *missing : {&b, &a}) {
        try {
            a.RemoveLogger(missing);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), "指定されたロガーがチェイン内に見つかりません。");
        }
    }
    EXPECT_EQ(a.Next(), &c);
}

TEST_F(LoggerTest, LogExceptionAddsTheErrorsDescriptionAndMessage)
{
    const std::string path = PathOf("err.log");
    TLogger logger(path);
    // Needs a name because its address is part of the expected text.
    const EConvertError error = EConvertError::NotInteger("abc");
    logger.LogException(0x7000, "読み込み失敗", error);
    const std::vector<std::string> lines = Lines(ReadText(path));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(MessageOf(lines[0]), "読み込み失敗");
    // The number is the address of the error object in decimal, so LogException has to describe
    // the very object it was given; a copy would have another address. The two leading blanks
    // belong to the message.
    EXPECT_EQ(MessageOf(lines[1]), "  Exception=[EConvertError:" + std::to_string(reinterpret_cast<std::uintptr_t>(&error))
                                       + "], message=[" + error.Message() + "]");
}

TEST_F(LoggerTest, LoadSettingsReadsTheLoggerSection)
{
    struct Case { const char *why; std::string content; std::int32_t threshold; std::string fileName; };
    const Case cases[] = {
        {"both keys", "[Logger]\r\nLevel=28672\r\nFileName=/var/log/m.log\r\n", 0x7000, "/var/log/m.log"},
        {"hexadecimal level", "[Logger]\r\nLevel=0x5000\r\n", 0x5000, "before.log"},
        {"keys in another section only", "[Other]\r\nLevel=1\r\nFileName=x\r\n", 0x9000, "before.log"},
        {"no file at all", std::string(), 0x9000, "before.log"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = PathOf("settings.ini");
        fs::remove(path);
        // An empty content stands for no file at all, as the one from the case before has just
        // been removed.
        if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
        TLogger logger("before.log");
        // A start value that no case expects. Without a Level key the threshold must become 0x9000
        // and not stay at 1, whereas a missing FileName leaves "before.log" in place.
        logger.SetThreshold(1);
        logger.LoadSettings(path);
        EXPECT_EQ(logger.GetThreshold(), c.threshold);
        EXPECT_EQ(logger.GetFileName(), c.fileName);
    }
}

TEST_F(LoggerTest, ThreadsLoggingTogetherLoseNoLine)
{
    const std::string path = PathOf("threads.log");
    TLogger logger(path);
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::thread> workers;
    // Each thread gets its own copy of t, because the loop variable changes while the threads run.
    // The logger is shared by reference and outlives them, as all are joined below.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&logger, t] {
            for (int i = 0; i < perThread; ++i) logger.Log(0x5000, Tag(t, i));
        });
    // The file is complete only after every thread has ended.
    for (std::thread &w : workers) w.join();
    const std::vector<std::string> lines = Lines(ReadText(path));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    // The index expected next from each thread. Lines of different threads may mix in any way, but
    // each thread's own must count up from 0.
    std::vector<int> next(threads, 0);
    for (const std::string &line : lines) {
        const std::string message = MessageOf(line);
        // For "t3-17" this converts "3-17"; stoi stops at the "-" and gives 3.
        const int t = std::stoi(message.substr(1));
        // Both bounds are fatal checks because t indexes next below.
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threads);
        EXPECT_EQ(message, Tag(t, next[t]++)) << "one thread's lines stay in order";
    }
}
