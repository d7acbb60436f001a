// own
#include "interview/metsmodel.h"

// lower layers
#include "core/tests/messageof.h"
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mirume;

namespace {

// One row's input as raw cell text. Times stay exactly as typed, so "7", "0700" and "" all pass
// through the model's own entry check. Aggregate initialisation relies on the order METs, from,
// to.
struct TActivity
{
    const char *mets, *from, *to;
};

// Rows typed one cell after the other, as the user does in the grid.
void Type(TMETsModel &model, const std::vector<TActivity> &activities)
{
    // Row 0 is the header, so data starts at 1.
    int row = 1;
    for (const TActivity &a : activities) {
        // Filling the entry row appends a new one, so the next `row` exists by the time the loop
        // reaches it. Entering a start time re-sorts the rows, so the activities must come in
        // ascending start order; otherwise the row would move and its end time would land in
        // another one.
        model.SetMETsText(row, a.mets);
        model.EnterTime(row, TMETsColumn::From, a.from);
        model.EnterTime(row, TMETsColumn::To, a.to);
        ++row;
    }
}

// Skips the header but includes the entry row, which is why the expected lists end in an extra "".
std::vector<std::string> Column(const TMETsModel &model, TMETsColumn column)
{
    std::vector<std::string> texts;
    for (int row = 1; row < model.RowCount(); ++row)
        texts.push_back(model.CellText(row, column));
    return texts;
}

} // namespace

TEST(METsModel, TypedTimesAreNormalisedOrRefused)
{
    struct Case {
        const char *why;
        const char *typed;
        const char *shown;   // or the message
    };
    // One or two digits are an hour, three or four are an hour with minutes, and the colon or
    // point splits explicitly: "730" gives 07:30 but "7:5" gives 07:05. 24:30 is accepted here
    // although 2460 is not; the averaging test shows how such a row is treated later.
    const Case cases[] = {
        {"an hour alone", "7", "07:00"},
        {"midnight", "0", "00:00"},
        {"three digits", "730", "07:30"},
        {"the end of the day", "2400", "24:00"},
        {"minutes beyond 59", "2460", "時間が正しく入力されていません。"},
        {"an hour beyond 24", "25", "時間が正しく入力されていません。"},
        {"five digits", "12345", "時間は4桁迄の数値で入力してください"},
        {"hour and minute with a colon", "7:5", "07:05"},
        {"or with a point", "7.5", "07:05"},
        {"single digits on both sides", "9:3", "09:03"},
        {"24:30 passes the entry check", "24:30", "24:30"},
        {"a negative hour", "-1", "時間が正しく入力されていません。"},
        {"an empty minute", "7:", "時間が正しく入力されていません。"},
        {"hexadecimal is no time", "$10", "時間が正しく入力されていません。"},
        {"words", "abc", "時間が正しく入力されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMETsModel model;
        // A known valid text goes in first, so a refusal can be told from an entry that cleared or
        // overwrote the cell.
        model.EnterTime(1, TMETsColumn::To, "08:00");
        const std::string message = MessageOf([&] { model.EnterTime(1, TMETsColumn::To, c.typed); });
        // The branch follows the actual outcome, yet a wrong outcome still fails: a time accepted
        // by mistake is compared with the message text, and a time refused by mistake has its
        // message compared with the time.
        if (message.empty()) {
            EXPECT_EQ(model.Row(1).To, c.shown);
        } else {
            EXPECT_EQ(message, c.shown);
            EXPECT_EQ(model.Row(1).To, "08:00") << "a refused time keeps the cell's text";
        }
    }
    // The edit text is the stored form without its colon. "7:3" is not a form EnterTime stores (it
    // would be 07:03) and falls back to "0000", while an empty cell stays empty.
    EXPECT_EQ(TMETsModel::TimeEditText("07:30"), "0730");
    EXPECT_EQ(TMETsModel::TimeEditText("7:3"), "0000");
    EXPECT_EQ(TMETsModel::TimeEditText(""), "");
}

TEST(METsModel, TheAverageIsTakenOverTheHoursTheRowsCover)
{
    struct Case {
        const char *why;
        std::vector<TActivity> activities;
        std::vector<std::string> hours, metsHours;
        const char *average;
    };
    // Average = sum of METs × hours divided by the sum of hours, at four decimals: 0.9×7 + 2×1 +
    // 1.5×16 = 32.3, and 32.3 / 24 = 1.3458. A row without valid hours is left out of both sums.
    // Products use the already rounded hours, so twenty minutes at 3 METs give 0.3333 × 3 =
    // 0.9999, not 1. An unreadable METs text adds 0 to the products but its hours still count.
    // With no hours at all the result is empty, which avoids a division by zero.
    const Case cases[] = {
        {"a whole day in three rows: 32.3 ÷ 24",
         {{"0.9", "0000", "0700"}, {"2.0", "0700", "0800"}, {"1.5", "0800", "2400"}},
         {"7", "1", "16", ""},
         {"6.3", "2", "24", ""},
         "1.3458"},
        {"an end before its start does not count",
         {{"2", "0800", "1000"}, {"3", "1200", "1100"}},
         {"2", "", ""},
         {"4", "", ""},
         "2"},
        {"24:30 fails the conversion, so its row does not count",
         {{"2", "0", "1"}, {"3", "23:00", "24:30"}},
         {"1", "", ""},
         {"2", "", ""},
         "2"},
        {"twenty minutes are a third of an hour; METs that are no number count as 0",
         {{"3", "0", "0020"}, {"x", "0020", "1"}},
         {"0.3333", "0.6667", ""},
         {"0.9999", "0", ""},
         "0.9999"},
        {"no times at all", {{"2", "", ""}}, {"", ""}, {"", ""}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMETsModel model;
        Type(model, c.activities);
        EXPECT_EQ(Column(model, TMETsColumn::Hours), c.hours);
        EXPECT_EQ(Column(model, TMETsColumn::METsHours), c.metsHours);
        EXPECT_EQ(model.AverageText(), c.average);
    }
}

TEST(METsModel, StartTimesSortTheRowsThatHaveOne)
{
    TMETsModel model;
    model.SetTitle(1, "昼食");
    model.EnterTime(1, TMETsColumn::From, "1200");
    model.SetTitle(2, "未定");
    model.SetTitle(3, "朝食");
    // This entry moves breakfast up to row 1, so row 3 holds lunch from here on.
    model.EnterTime(3, TMETsColumn::From, "0700");
    EXPECT_EQ(Column(model, TMETsColumn::Title), (std::vector<std::string>{"朝食", "未定", "昼食", ""}))
        << "the timed rows swap places; the row without a start time stays";
    // Row 4 is the entry row at this point; giving it a title turns it into a normal row.
    model.SetTitle(4, "夕食");
    model.EnterTime(4, TMETsColumn::From, "07:00");
    // Rows 1, 3 and 4 have start times 07:00, 12:00 and 07:00. They are sorted among those three
    // positions, so dinner lands in row 3 behind breakfast, and the untimed row 2 is not touched.
    EXPECT_EQ(Column(model, TMETsColumn::Title), (std::vector<std::string>{"朝食", "未定", "夕食", "昼食", ""}))
        << "equal start times keep their order";
}

TEST(METsModel, ChosenActivitiesGoInBeforeTheCurrentRowAndTheEntryRowStays)
{
    TMETsModel model;
    const TMETsBean walk{"歩く", Currency::FromDouble(3.5)};
    const TMETsBean sit{"座る", Currency(1)};
    model.InsertActivity(walk);
    model.InsertActivity(sit);
    EXPECT_EQ(Column(model, TMETsColumn::Title), (std::vector<std::string>{"歩く", "座る", ""}));
    EXPECT_EQ(Column(model, TMETsColumn::METs), (std::vector<std::string>{"3.5", "1", ""}));
    // Each insertion moves the current row down by one, so repeated choices appear in the order
    // they were made and the current row is still the entry row.
    EXPECT_EQ(model.CurrentRow(), 3);
    model.SetCurrentRow(1);
    model.InsertActivity(sit);
    EXPECT_EQ(Column(model, TMETsColumn::Title), (std::vector<std::string>{"座る", "歩く", "座る", ""}));
    // The current row follows the activity it was on: 歩く was pushed from row 1 to row 2.
    EXPECT_EQ(model.CurrentRow(), 2);

    // A bean with zero METs is a category heading. It is refused with an exception before the rows
    // change: header, three activities and entry row remain.
    const std::string message = MessageOf([&] { model.InsertActivity(TMETsBean{"家事", Currency()}); });
    EXPECT_EQ(message, "「家事」は分類のため選択できません。");
    EXPECT_EQ(model.RowCount(), 5);

    // Row 1 is 座る at 1 MET, so two hours give 1×2 / 2 = 1. It is the sole row with times, which is
    // why deleting it below empties the average.
    model.EnterTime(1, TMETsColumn::From, "0");
    model.EnterTime(1, TMETsColumn::To, "2");
    EXPECT_EQ(model.AverageText(), "1");
    model.DeleteRow(4);
    EXPECT_EQ(model.RowCount(), 5) << "the entry row cannot be deleted";
    model.DeleteRow(1);
    EXPECT_EQ(Column(model, TMETsColumn::Title), (std::vector<std::string>{"歩く", "座る", ""}));
    EXPECT_EQ(model.AverageText(), "") << "deleting recomputes";
    // Unlike the entry row, whose deletion is silently ignored, an index outside the grid throws.
    EXPECT_THROW(model.DeleteRow(9), EListError);

    // After the deletion the entry row is row 3. Once it has a value, row 4 takes over that role
    // for the time entered next.
    model.SetMETsText(3, "2");
    EXPECT_EQ(model.RowCount(), 5) << "a value in the entry row adds a new entry row";
    model.EnterTime(4, TMETsColumn::To, "10");
    EXPECT_EQ(model.RowCount(), 6) << "so does a time";
}

TEST(METsModel, ClosingChecksTheDayIsCoveredWithoutGaps)
{
    struct Case {
        const char *why;
        std::vector<TActivity> activities;
        std::vector<std::string> messages;
    };
    // Three things are compared: the first start with 00:00, the last end with 24:00, and each end
    // with the next start. A day without activities therefore reports both outer bounds but no
    // gap, and an empty list means the day is covered.
    const Case cases[] = {
        {"a whole day", {{"1", "0", "7"}, {"2", "7", "24"}}, {}},
        {"a gap between two rows", {{"1", "0", "7"}, {"2", "0730", "24"}}, {"07:00と、07:30との間に時間差があります。"}},
        {"no activity at all", {}, {"開始時間が00:00でありません。", "終了時間が24:00でありません。"}},
        {"late start, early end", {{"1", "1", "23"}}, {"開始時間が00:00でありません。", "終了時間が24:00でありません。"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMETsModel model;
        Type(model, c.activities);
        EXPECT_EQ(model.ClosingMessages(), c.messages);
    }
}

TEST(METsModel, SavedRowsComeBackWithTheHeaderAndEntryRowCounted)
{
    TMETsModel model;
    EXPECT_EQ(model.RowCount(), 2);
    // Just title, METs, start and end are supplied; the model derives the rest. Row 2 gets 24 − 7
    // = 17 hours and 17 × 1.5 = 25.5, and the average is (6.3 + 25.5) / 24 = 1.325.
    model.ReplaceRows({{"睡眠", "0.9", "00:00", "07:00"}, {"仕事", "1.5", "07:00", "24:00"}});
    EXPECT_EQ(model.RowCount(), 4);
    EXPECT_EQ(model.Row(2), (TMETsRow{"仕事", "1.5", "07:00", "24:00", "17", "25.5"}));
    EXPECT_EQ(model.Row(3), TMETsRow());
    EXPECT_EQ(model.AverageText(), "1.325");

    // The header and entry row count towards the maximum, so MaxRowCount − 2 rows would just fit
    // and this is one too many.
    const std::vector<TMETsRow> tooMany(TMETsModel::MaxRowCount - 1);
    EXPECT_THROW(model.ReplaceRows(tooMany), Exception);
    EXPECT_EQ(model.RowCount(), 4) << "a refused load keeps the rows";

    // Listening starts after the loads above, so the count covers Clear alone, which must notify
    // once and not once per removed row.
    int changes = 0;
    const TConnection listening = model.OnChanged([&changes] { ++changes; });
    model.Clear();
    EXPECT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.AverageText(), "");
    EXPECT_EQ(changes, 1);
}

TEST(METsModel, TheMasterBuildsATreeAndNamesABadLine)
{
    struct Case {
        const char *why;
        std::string text;
        const char *message;   // "" when it loads
        // Index of each bean's parent in the list, −1 at the top. On failure it describes the
        // beans read before the bad line, which stay in the vector.
        std::vector<int> parents;
        bool rawBytes = false;   // the text is already the file's bytes
    };
    const Case cases[] = {
        {"categories and activities, blank lines skipped",
         "0)休息\r\n1)座って安静にしている:1\r\n\r\n  \r\n0)家事\r\n1)台所仕事\r\n2)料理:2\r\n1)洗濯:2\r\n", "",
         {-1, 0, -1, 2, 3, 2}},
        {"a level two deeper than the line before", "0)家事\n2)皿洗い:1.8\n", "正しい階層値でありません。[2:皿洗い]", {-1}},
        {"a first line below the top", "1)皿洗い:1.8\n", "正しい階層値でありません。[1:皿洗い]", {}},
        {"a negative level", "0)家事\n-1)皿洗い\n", "正しい階層値でありません。[2:皿洗い]", {-1}},
        {"METs that are no number", "0)家事:abc\n", "METsマスタの1行め: 'abc' は浮動小数点数値ではありません。", {}},
        {"a line without a level", "家事\n", "METsマスタの1行め: '' は整数値ではありません。", {}},
        {"bytes that are not CP932", "0)a\n0)\x81\x20\n", "METsマスタの2行め: ", {-1}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<TMETsBean> beans;
        const std::string bytes = c.rawBytes ? c.text : ToCp932(c.text);
        const std::string message = MessageOf([&] { ParseMETsMaster(bytes, beans); });
        // `rfind(x, 0) == 0` tests for a prefix. An empty prefix matches any text, so the next
        // check is needed to catch an unexpected error.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(message.empty(), *c.message == '\0');
        std::vector<int> parents;
        for (const TMETsBean &b : beans)
            parents.push_back(b.Parent);
        EXPECT_EQ(parents, c.parents);
    }

    // METs appear in shortest form, 2 and not 2.0; a category, having zero METs, shows its name
    // alone.
    EXPECT_EQ(METsNodeCaption({"料理", Currency(2)}), "料理 【2】");
    EXPECT_EQ(METsNodeCaption({"モップがけ", Currency::FromDouble(3.5)}), "モップがけ 【3.5】");
    EXPECT_EQ(METsNodeCaption({"家事", Currency()}), "家事");
}

TEST(METsModel, TheShippedMasterLoadsAndAMissingOneIsNamed)
{
    TMETsModel model;
    model.LoadMaster(TEST_DATA_DIR "/../../../resources/defaults/METsMaster.txt");
    ASSERT_FALSE(model.Beans().empty());
    // A master made up of categories would pass the check above yet leave nothing to select, so at
    // least one bean must be choosable.
    int choosable = 0;
    for (const TMETsBean &bean : model.Beans())
        choosable += TMETsModel::CanChoose(bean) ? 1 : 0;
    EXPECT_GT(choosable, 0);
    EXPECT_THROW(model.LoadMaster(TEST_DATA_DIR "/no_such_master.txt"), EInOutError);
}
