// own
#include "core/tests/messageof.h"
#include "core/exceptions.h"
#include "core/integermatrix.h"
#include "core/keysearcher.h"
#include "core/stringbuilder.h"
#include "core/stringsearch.h"

// std
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// GoogleTest
#include <gtest/gtest.h>

using namespace mirume;

namespace {

} // namespace

// ---- TStringBuilder ----

TEST(StringBuilder, PiecesComeOutInOrderWhateverTheBufferDoes)
{
    // One row of the table: the pieces go into a builder with the given buffer capacity, and the
    // joined text must come out the same whatever that capacity is.
    struct Case
    {
        const char *why;
        std::size_t capacity;
        std::vector<std::string> pieces;  // a one-byte piece prefixed by '#' goes through AppendChar
        std::string text;
    };
    const Case cases[] = {
        {"pieces that straddle a 4-byte buffer", 4, {"ab", "cde", "f"}, "abcdef"},
        {"a piece longer than the whole buffer", 2, {"x", "abcdef", "g"}, "xabcdefg"},
        {"pieces that fill the buffer exactly", 3, {"abc", "d", "ef"}, "abcdef"},
        {"characters flush a full buffer", 2, {"#a", "#b", "#c", "de", "#f"}, "abcdef"},
        {"a zero buffer passes everything through", 0, {"ab", "#c", "", "d"}, "abcd"},
        {"multi-byte text is bytes like any other", 4, {"主食", "#!"}, "主食!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TStringBuilder builder;
        builder.SetCapacity(c.capacity);
        std::size_t expectedLength = 0;
        for (const std::string &piece : c.pieces) {
            // The marker needs exactly two bytes, so "#a" appends the single character a. "主食" has
            // six bytes in UTF-8 and the empty piece has none, so both go through Append.
            if (piece.size() == 2 && piece[0] == '#') {
                builder.AppendChar(piece[1]);
                // The '#' is only a marker and is never appended, so the two-byte piece adds one
                // byte to the length.
                expectedLength += 1;
            } else {
                builder.Append(piece);
                expectedLength += piece.size();
            }
            // Checked after each piece, so Length has to count the bytes already flushed together
            // with those still in the buffer.
            EXPECT_EQ(builder.Length(), expectedLength);
        }
        EXPECT_EQ(builder.ToString(), c.text);
        // Asked again after ToString, so building the text must neither drop bytes from the count
        // nor count them twice.
        EXPECT_EQ(builder.Length(), c.text.size());
    }
}

TEST(StringBuilder, ShrinkingBelowTheBufferedBytesKeepsThemAndClearEmptiesAll)
{
    TStringBuilder builder;
    EXPECT_EQ(builder.Capacity(), 1024u);
    builder.Append("abc");
    // Three bytes have been appended when the limit drops to two, so the builder has to cope with
    // more text than the new buffer may hold.
    builder.SetCapacity(2);
    EXPECT_EQ(builder.Capacity(), 2u);
    builder.Append("de");
    EXPECT_EQ(builder.ToString(), "abcde");
    builder.Clear();
    EXPECT_EQ(builder.Length(), 0u);
    EXPECT_EQ(builder.ToString(), "");
}

// ---- TKeySearcher ----

TEST(KeySearcher, KeysInQuickSuccessionBuildOneSearchText)
{
    // One key press: the clock is set to atMs, the key is pressed, then the return value and the
    // whole search text are compared. The times are absolute, not delays since the previous step.
    struct TStep
    {
        std::uint64_t atMs;
        char32_t key;
        bool taken;
        std::string text;
    };
    struct Case
    {
        const char *why;
        std::vector<TStep> steps;
    };
    // The text restarts when more than 2000 ms have passed since the last key that was taken. With
    // keys at 0 and 2000 the gap is exactly 2000 and b joins a; c at 4001 comes 2001 ms later and
    // starts afresh. A refused key does not move that time: after a at 0 and a space at 1500, b at
    // 2500 is measured from 0 and stands alone.
    const Case cases[] = {
        {"a and b within 2 s, then c 3 s later starts afresh",
         {{1000, 'a', true, "a"}, {2500, 'b', true, "ab"}, {5500, 'c', true, "c"}}},
        {"exactly 2000 ms is not yet a pause", {{0, 'a', true, "a"}, {2000, 'b', true, "ab"}, {4001, 'c', true, "c"}}},
        {"Backspace removes the last character, also on an empty text",
         {{0, 'a', true, "a"}, {10, 'b', true, "ab"}, {20, 8, true, "a"}, {30, 8, true, ""}, {40, 8, true, ""}}},
        {"space, control and non-ASCII keys are not taken",
         {{0, 'a', true, "a"}, {10, ' ', false, "a"}, {20, 13, false, "a"}, {30, U'あ', false, "a"},
          {40, '~', true, "a~"}, {50, '!', true, "a~!"}}},
        {"DEL empties the text", {{0, 'a', true, "a"}, {10, 127, true, ""}, {20, 'b', true, "b"}}},
        {"a pause empties the text even before a key that is not taken",
         {{0, 'a', true, "a"}, {2500, ' ', false, ""}}},
        {"a key that is not taken does not extend the pause",
         {{0, 'a', true, "a"}, {1500, ' ', false, "a"}, {2500, 'b', true, "b"}}},
        {"a clock that went backwards starts afresh", {{5000, 'a', true, "a"}, {4000, 'b', true, "b"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::uint64_t now = 0;
        // The clock captures now by reference, so assigning to the variable moves the searcher's
        // time without any real waiting. It is declared before the searcher and therefore outlives
        // it.
        TKeySearcher searcher([&now] { return now; });
        for (const TStep &step : c.steps) {
            SCOPED_TRACE(step.atMs);
            // The time must be set before KeyPress, because the pause is judged when the key
            // arrives.
            now = step.atMs;
            EXPECT_EQ(searcher.KeyPress(step.key), step.taken);
            EXPECT_EQ(searcher.SearchText(), step.text);
        }
    }
}

TEST(KeySearcher, ResetForgetsTheTextAndTheTime)
{
    std::uint64_t now = 0;
    TKeySearcher searcher([&now] { return now; });
    searcher.KeyPress('a');
    searcher.Reset();
    EXPECT_EQ(searcher.SearchText(), "");
    now = 10'000;
    searcher.KeyPress('b');
    // Only 1000 ms after b, so c joins it. The expected "bc" also shows that nothing of the a
    // typed before Reset comes back.
    now = 11'000;
    searcher.KeyPress('c');
    EXPECT_EQ(searcher.SearchText(), "bc");
}

// ---- TStringSearch ----

TEST(StringSearch, FindsTheFirstOccurrenceAtOrAfterStart)
{
    // Positions count bytes from 1, for start as well as for the result, which leaves 0 free to
    // mean that nothing was found.
    struct Case
    {
        const char *why;
        std::string pattern;
        bool ignoreCase;
        std::string text;
        std::size_t start;
        std::size_t position;
    };
    // In "abcdcd" the pattern cd stands at 3 and 5, so a start of 4 gives 5 and a start of 3 gives
    // 3. The codes of [ and { are 32 apart, just like those of a capital and its small letter, so
    // folding has to test for letters and not merely flip a bit. An empty pattern matches at start
    // as long as start lies within the text, hence 0 for the empty text.
    const Case cases[] = {
        {"from position 4 the second cd", "cd", false, "abcdcd", 4, 5},
        {"start on the occurrence itself", "cd", false, "abcdcd", 3, 3},
        {"case-insensitive", "CD", true, "abcd", 1, 3},
        {"case matters without the flag", "CD", false, "abcd", 1, 0},
        {"only letters fold: [ is not {", "[", true, "a{b", 1, 0},
        {"a match at the very end", "dcd", false, "abcdcd", 1, 4},
        {"pattern longer than the rest of the text", "cdx", false, "abcdcd", 5, 0},
        {"start past the end", "c", false, "abc", 4, 0},
        {"start 0 counts as 1", "a", false, "abc", 0, 1},
        {"byte-wise: inside a Shift-JIS character (ア = 83 41)", "A", false, "\x83\x41", 1, 2},
        {"bytes above 127 never fold", "\xE0", true, "\xC0\xE0", 1, 2},
        {"empty pattern in a non-empty text", "", false, "abc", 1, 1},
        {"empty pattern occurs at start", "", false, "abc", 3, 3},
        {"empty pattern in an empty text", "", false, "", 1, 0},
        {"a repeated prefix that defeats a naive skip", "aab", false, "aaaab", 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TStringSearch search(c.pattern);
        // The flag is set after the constructor has received the pattern, so it has to take effect
        // on a pattern that is already in place.
        search.SetIgnoreCase(c.ignoreCase);
        EXPECT_EQ(search.FindFrom(c.text, c.start), c.position);
        // Find takes no start, so its answer must equal that of FindFrom with start 1.
        if (c.start == 1) {
            EXPECT_EQ(search.Find(c.text), c.position);
        }
    }
}

TEST(StringSearch, AgreesWithAPlainScanOnRandomTexts)
{
    // A small alphabet with both cases makes the skip table's every branch likely.
    const std::string alphabet = "abAB\x83";
    // The fixed seed gives the same sequence on every run, since the standard defines the output
    // of mt19937, so a failing round can be repeated.
    std::mt19937 random(12345);
    // Lengths run from 0 to maxLength inclusive: word(4) yields zero to four characters, so empty
    // patterns and empty texts turn up too.
    const auto word = [&](std::size_t maxLength) {
        std::string s(random() % (maxLength + 1), ' ');
        for (char &ch : s)
            ch = alphabet[random() % alphabet.size()];
        return s;
    };
    // Folds the letters A to Z by hand, independent of the locale, and leaves \x83 alone, the same
    // rule the search is expected to follow.
    const auto fold = [](std::string s) {
        for (char &ch : s)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
        return s;
    };
    // One object serves all rounds, so anything left over from an earlier pattern or flag would
    // show up as a wrong position. The flag alternates, so from the second round on each pattern
    // is set while the previous round's flag still holds.
    TStringSearch search;
    for (int round = 0; round < 3000; ++round) {
        const std::string pattern = word(4);
        const std::string text = word(24);
        const bool ignoreCase = round % 2 == 1;
        // Gives 1 to text.size() + 1, so the start may lie one past the last byte; for an empty
        // text it is always 1.
        const std::size_t start = 1 + random() % (text.size() + 1);
        search.SetPattern(pattern);
        search.SetIgnoreCase(ignoreCase);
        const std::string p = ignoreCase ? fold(pattern) : pattern;
        const std::string t = ignoreCase ? fold(text) : text;
        // The bound check is needed for empty patterns: std::string::find reports a match at the
        // very end of the text, whereas the search reports none once start is past the last byte.
        std::size_t expected = start <= t.size() ? t.find(p, start - 1) : std::string::npos;
        // Turns the 0-based result of find into a 1-based position, so 2 becomes 3 and npos
        // becomes 0.
        expected = expected == std::string::npos ? 0 : expected + 1;
        // ASSERT ends the test at the first mismatch instead of repeating similar failures over
        // the remaining rounds.
        ASSERT_EQ(search.FindFrom(text, start), expected)
            << "pattern '" << pattern << "' text '" << text << "' start " << start << " ignoreCase " << ignoreCase;
    }
}

// ---- TIntegerMatrix and TStringMatrix ----

namespace {

// Each cell holds 100 * column + row + 1, so a moved cell shows where it came from.
TIntegerMatrix Numbered(int cols, int rows)
{
    // Column 2, row 1 gets 202. The added 1 keeps cell (0, 0) from being zero, so original cells
    // can be told from newly added ones; the numbers stay distinct up to 100 rows.
    TIntegerMatrix m;
    m.SetColCount(cols);
    m.SetRowCount(rows);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            m.SetCell(c, r, 100 * c + r + 1);
    return m;
}

// Turns the matrix into a list of rows so that expected tables read as they look on paper,
// although GetCell takes the column first.
std::vector<std::vector<std::int32_t>> Rows(const TIntegerMatrix &m)
{
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(m.RowCount()));
    for (int r = 0; r < m.RowCount(); ++r)
        for (int c = 0; c < m.ColCount(); ++c)
            rows[static_cast<std::size_t>(r)].push_back(m.GetCell(c, r));
    return rows;
}

using TReleased = std::vector<std::tuple<int, int, std::int32_t>>;

} // namespace

TEST(IntegerMatrix, ReshapingMovesCellsAndReleasesWhatIsCutOff)
{
    using TRows = std::vector<std::vector<std::int32_t>>;
    // The released list holds column, row and value in the order the hook reports them, and that
    // order is compared too: row by row, left to right within a row. Cells that are merely moved
    // or overwritten by FillRect are not expected in it.
    struct Case
    {
        const char *why;
        std::function<void(TIntegerMatrix &)> act;
        TRows rows;
        TReleased released;
    };
    // Every case starts from 3 columns × 3 rows.
    const Case cases[] = {
        {"InsertRows(0, 2) gives 5 rows, the first two zero", [](TIntegerMatrix &m) { m.InsertRows(0, 2); },
         {{0, 0, 0}, {0, 0, 0}, {1, 101, 201}, {2, 102, 202}, {3, 103, 203}}, {}},
        {"InsertCols in the middle shifts right", [](TIntegerMatrix &m) { m.InsertCols(1, 1); },
         {{1, 0, 101, 201}, {2, 0, 102, 202}, {3, 0, 103, 203}}, {}},
        {"inserting nothing changes nothing", [](TIntegerMatrix &m) { m.InsertRows(2, 0); },
         {{1, 101, 201}, {2, 102, 202}, {3, 103, 203}}, {}},
        {"DeleteRows moves the rows below up and releases the deleted row",
         [](TIntegerMatrix &m) { m.DeleteRows(0, 0); }, {{2, 102, 202}, {3, 103, 203}},
         {{0, 0, 1}, {1, 0, 101}, {2, 0, 201}}},
        {"DeleteCols of a block", [](TIntegerMatrix &m) { m.DeleteCols(1, 2); }, {{1}, {2}, {3}},
         {{1, 0, 101}, {2, 0, 201}, {1, 1, 102}, {2, 1, 202}, {1, 2, 103}, {2, 2, 203}}},
        {"a smaller count releases the cut-off cells; growing again brings zeros",
         [](TIntegerMatrix &m) {
             // Cuts off row 2 and so releases 3, 103 and 203; the regrown row must then read zero
             // rather than show those values again.
             m.SetRowCount(2);
             m.SetRowCount(3);
         },
         {{1, 101, 201}, {2, 102, 202}, {0, 0, 0}}, {{0, 2, 3}, {1, 2, 103}, {2, 2, 203}}},
        {"vacated cells are zero when the count grows back",
         [](TIntegerMatrix &m) {
             // Columns 1 and 2 move left, which leaves the old last column unused. Were its
             // storage not zeroed, 201 to 203 would reappear when the count returns to 3.
             m.DeleteCols(0, 0);
             m.SetColCount(3);
         },
         {{101, 201, 0}, {102, 202, 0}, {103, 203, 0}}, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}},
        {"FillRect fills the block, both ends included", [](TIntegerMatrix &m) { m.FillRect(1, 0, 2, 1, -5); },
         {{1, -5, -5}, {2, -5, -5}, {3, 103, 203}}, {}},
        {"ReleaseCells without clearing keeps the values",
         [](TIntegerMatrix &m) { m.ReleaseCells({1, 1, 1, 2}, false); },
         {{1, 101, 201}, {2, 102, 202}, {3, 103, 203}}, {{1, 1, 102}, {1, 2, 103}}},
        {"ReleaseCells with clearing zeroes them", [](TIntegerMatrix &m) { m.ReleaseCells({2, 2, 2, 2}, true); },
         {{1, 101, 201}, {2, 102, 202}, {3, 103, 0}}, {{2, 2, 203}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TIntegerMatrix m = Numbered(3, 3);
        TReleased released;
        // Installed after the matrix has been filled, so the list records the tested action and
        // nothing from the setup.
        m.SetReleaseHook([&released](int col, int row, std::int32_t value) { released.emplace_back(col, row, value); });
        c.act(m);
        EXPECT_EQ(Rows(m), c.rows);
        EXPECT_EQ(released, c.released);
    }
}

TEST(IntegerMatrix, GrowingPastTheCapacityKeepsEveryCellInPlace)
{
    // 25 columns is more than one step above the capacity of 10, so the block is rebuilt
    // with a new row length.
    TIntegerMatrix m = Numbered(3, 3);
    // The columns grow while there are three rows, then the rows grow at the new width, so both
    // directions have to preserve the block.
    m.SetColCount(25);
    m.SetRowCount(12);
    for (int c = 0; c < 25; ++c) {
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(testing::Message() << c << "," << r);
            // Inside the original 3 × 3 block the numbering must survive, such as 203 at (2, 2);
            // all the other cells must be zero.
            EXPECT_EQ(m.GetCell(c, r), c < 3 && r < 3 ? 100 * c + r + 1 : 0);
        }
    }
}

TEST(IntegerMatrix, BadArgumentsFailWithTheirMessageAndChangeNothing)
{
    struct Case
    {
        const char *why;
        std::function<void(TIntegerMatrix &)> act;
        std::string message;
    };
    // Insertion at index 3 of three is refused, so inserting cannot append. In the last case the
    // message gives the size after the insertion: 1 << 30 is 1073741824, and three more columns
    // make 1073741827. Times three rows, that no longer fits a 32-bit int.
    const Case cases[] = {
        {"GetCell past the last column", [](TIntegerMatrix &m) { m.GetCell(3, 0); }, "範囲外アクセスはできません。"},
        {"SetCell at a negative row", [](TIntegerMatrix &m) { m.SetCell(0, -1, 9); }, "範囲外アクセスはできません。"},
        {"FillRect reaching outside", [](TIntegerMatrix &m) { m.FillRect(0, 0, 1, 3, 9); },
         "範囲外アクセスはできません。"},
        {"FillRect with last before first", [](TIntegerMatrix &m) { m.FillRect(2, 0, 1, 0, 9); },
         "範囲指定が正しくありません。"},
        {"InsertCols with a negative count", [](TIntegerMatrix &m) { m.InsertCols(0, -1); },
         "追加する列数は正の値でなくてはなりません。-1)"},
        {"InsertCols at the column after the last", [](TIntegerMatrix &m) { m.InsertCols(3, 1); },
         "範囲外の列は指定できません。 (3)"},
        {"InsertRows with a negative count", [](TIntegerMatrix &m) { m.InsertRows(1, -2); },
         "追加する行数は正の値でなくてはなりません。-2)"},
        {"InsertRows at index 3 of a 3-row matrix", [](TIntegerMatrix &m) { m.InsertRows(3, 1); },
         "範囲外の行は指定できません。 (3)"},
        {"InsertRows at a negative index", [](TIntegerMatrix &m) { m.InsertRows(-1, 1); },
         "範囲外の行は指定できません。 (-1)"},
        {"DeleteRows with last before first", [](TIntegerMatrix &m) { m.DeleteRows(2, 1); },
         "削除範囲が正しくありません。"},
        {"DeleteRows past the end", [](TIntegerMatrix &m) { m.DeleteRows(1, 3); }, "削除範囲が正しくありません。"},
        {"DeleteCols from a negative column", [](TIntegerMatrix &m) { m.DeleteCols(-1, 0); },
         "削除範囲が正しくありません。"},
        {"a negative column count", [](TIntegerMatrix &m) { m.SetColCount(-1); }, "列数に負の値は指定できません。 (-1)"},
        {"a size that would need gigabytes", [](TIntegerMatrix &m) { m.SetRowCount(1 << 30); },
         "行列が大きすぎます。 (3列 × 1073741824行)"},
        {"an insertion that would need gigabytes", [](TIntegerMatrix &m) { m.InsertCols(0, 1 << 30); },
         "行列が大きすぎます。 (1073741827列 × 3行)"},
    };
    const auto before = Rows(Numbered(3, 3));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TIntegerMatrix m = Numbered(3, 3);
        EXPECT_EQ(MessageOf<EMatrixError>([&] { c.act(m); }), c.message);
        // A refused call must leave both the size and the values as they were, so the whole table
        // is compared with an untouched one.
        EXPECT_EQ(Rows(m), before);
    }
}

TEST(StringMatrix, StringsMoveWithTheirCellsAndReleasedCellsAreEmpty)
{
    TStringMatrix m(1, 1);
    m.SetColCount(2);
    m.SetRowCount(2);
    m.SetString(0, 0, "主食");
    m.SetString(1, 1, "果物");
    std::vector<std::string> released;
    m.SetReleaseHook([&released](int, int, const std::string &value) { released.push_back(value); });

    // The two insertions move 主食 from (0, 0) to (1, 1) and 果物 from (1, 1) to (2, 2), in a matrix
    // that is now 3 × 3.
    m.InsertRows(0, 1);
    m.InsertCols(0, 1);
    EXPECT_EQ(m.GetString(1, 1), "主食");
    EXPECT_EQ(m.GetString(2, 2), "果物");
    EXPECT_EQ(m.GetString(0, 0), "");

    // Although clearing is not asked for, the string cell is empty afterwards; the integer matrix
    // keeps its value in the same situation.
    m.ReleaseCells({1, 1, 1, 1}, false);
    EXPECT_EQ(m.GetString(1, 1), "");
    // Releases two rows of three cells, all empty by now, which accounts for the six empty strings
    // in the list below.
    m.DeleteRows(0, 1);
    EXPECT_EQ(m.RowCount(), 1);
    EXPECT_EQ(m.GetString(2, 0), "果物");
    // Cuts off column 2, where 果物 now stands in row 0, so it is the last value released and (2, 0)
    // is out of range afterwards.
    m.SetColCount(2);
    EXPECT_EQ(released, (std::vector<std::string>{"主食", "", "", "", "", "", "", "果物"}));
    EXPECT_EQ(MessageOf<EMatrixError>([&] { m.GetString(2, 0); }), "範囲外アクセスはできません。");
}
