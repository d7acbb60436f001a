// The result screen's rules without a window: tabs, advice per tab and its seven lines, typed
// targets and how long they last, the sheet layout; the comment search's filter and order;
// the kana folding; the manual SV checks.

// lower layers
#include "core/exceptions.h"
#include "diagnosis/commentsearch.h"
#include "core/kanafold.h"
#include "diagnosis/manualsv.h"
#include "diagnosis/resultmodel.h"
#include "model/cookbean.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

// A menu whose day k has one dish of the given 主食 servings; the other groups stay at 0.
void FillMenu(TMenuModel &menu, const std::vector<int> &staplesPerDay)
{
    // Builds the whole day list first and hands it over in one move, so any days already in the
    // menu are replaced, not extended.
    TMenuDays days;
    for (int staples : staplesPerDay) {
        TCookBean dish;
        dish.SetSv(1, staples);
        auto day = std::make_unique<TMenuBean>();
        day->FBreakfast.push_back(std::make_unique<TServCookBean>(dish));
        days.push_back(std::move(day));
    }
    menu.ReplaceDays(std::move(days));
}

// An SV master of one row, so every energy gets these targets.
TYearsOldServList Targets(TSvTargets svs)
{
    TYearsOldServList rows;
    rows.push_back(std::make_unique<TYearsOldServBean>());
    rows.back()->FSvs = svs;
    return rows;
}

// Model is declared last because members are initialised in the order of declaration and its
// initialiser uses all the others. The menu is filled only afterwards, in the constructor body;
// this works because the model reads the menu when asked, not when it is built.
struct TFixture
{
    test::TTempFolder Folder;
    TMenuModel Menu;
    TYearsOldServList Servs = Targets({5, 6, 5, 2, 2});
    TSettings Settings;
    TResultModel Model{{Menu, Servs, 2000, Settings, Folder / "mirume.ini", Folder.Path()}};

    explicit TFixture(const std::vector<int> &staples) { FillMenu(Menu, staples); }
};

TEST(ResultModel, TabsAreTheAverageDayThenEachDay)
{
    TFixture f({4, 5, 9});
    EXPECT_EQ(f.Model.TabCaptions(), (std::vector<std::string>{"合計", "1日目", "2日目", "3日目"}));
    // The captions come from the menu alone and are there before anything is evaluated. Chart and
    // details need Open() or SelectTab() first.
    EXPECT_FALSE(f.Model.Evaluated());
    f.Model.Open();
    ASSERT_TRUE(f.Model.Evaluated());
    EXPECT_EQ(f.Model.CurrentTab(), 0);
    // 4, 5 and 9 average 6: one over the target of 5.
    EXPECT_EQ(f.Model.Chart().GetVolume(1), 6);
    EXPECT_NE(f.Model.Details().find("主食が多すぎます"), std::string::npos);
    f.Model.SelectTab(2);
    EXPECT_EQ(f.Model.Chart().GetVolume(1), 5);
    // Three days give tabs 0 to 3. An index outside that range is refused before the tab moves, so
    // tab 2 stays current.
    EXPECT_THROW(f.Model.SelectTab(4), ERangeError);
    EXPECT_EQ(f.Model.CurrentTab(), 2);
}

TEST(ResultModel, AdviceKeepsSevenLinesAndBelongsToItsTab)
{
    struct Case { const char *why; std::string typed; std::string kept; };
    const Case cases[] = {
        {"nine lines keep the first seven", "1\n2\n3\n4\n5\n6\n7\n8\n9", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"},
        {"a break after the seventh line would start an eighth", "1\n2\n3\n4\n5\n6\n7\n", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"},
        {"CR LF, CR and LF each break a line", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd"},
        {"seven lines stay", "a\r\n\r\nc\r\nd\r\ne\r\nf\r\ng", "a\r\n\r\nc\r\nd\r\ne\r\nf\r\ng"},
        {"empty advice", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The result joins its lines with CR LF whatever breaks were typed, and has no break after
        // the seventh line. Blank lines count towards the seven.
        EXPECT_EQ(TResultModel::LimitAdviceLines(c.typed), c.kept);
    }

    TFixture f({4, 5, 9});
    f.Model.Open();
    // SetAdvice returns the text as it was stored, here with LF turned into CR LF, so a caller can
    // show what was really kept.
    EXPECT_EQ(f.Model.SetAdvice("合計の\n助言"), "合計の\r\n助言");
    f.Model.SelectTab(3);
    EXPECT_EQ(f.Model.Advice(), "");
    f.Model.SetAdvice("3日目");
    f.Model.SelectTab(0);
    EXPECT_EQ(f.Model.Advice(), "合計の\r\n助言");
    f.Model.SelectTab(3);
    EXPECT_EQ(f.Model.Advice(), "3日目");
    // Every tab selected has an entry, possibly empty; tabs never selected have none.
    const TIdStringList &advices = f.Menu.Advices();
    EXPECT_TRUE(advices.Contains(0));
    EXPECT_TRUE(advices.Contains(3));
    EXPECT_FALSE(advices.Contains(1));
    EXPECT_FALSE(advices.Contains(2));
}

TEST(ResultModel, TypedTargetsLastUntilAnotherTabIsChosen)
{
    TFixture f({4, 5});
    f.Model.Open();
    const auto before = f.Model.TargetTexts();
    // The five texts are groups 1 to 5 in order, taken from the fixture's master row.
    EXPECT_EQ(before, (std::array<std::string, 5>{"5", "6", "5", "2", "2"}));

    struct Case { const char *why; std::array<std::string, 5> texts; std::string message; };
    const Case refused[] = {
        {"2.0 is not an integer", {"5", "6", "2.0", "2", "2"}, "'2.0' は整数値ではありません。"},
        {"0 is not above zero", {"5", "6", "0", "2", "2"}, "目標値にゼロ以下は指定できません。"},
    };
    // Each refusal is checked twice: by the exact message, and by the targets in force being the
    // same as before the call.
    for (const Case &c : refused) {
        SCOPED_TRACE(c.why);
        try {
            f.Model.OverrideTargets(c.texts);
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(f.Model.TargetTexts(), before);
    }

    // 主食 eaten 5 (4.5 rounded up) against a typed 7 is too little.
    f.Model.OverrideTargets({"7", "6", "5", "2", "2"});
    EXPECT_EQ(f.Model.Chart().GetTarget(1), 7);
    EXPECT_NE(f.Model.Details().find("主食が少なすぎます"), std::string::npos);
    // Selecting a tab evaluates it afresh from the master. The typed 7 is gone on tab 1, and it
    // does not come back on returning to tab 0.
    f.Model.SelectTab(1);
    EXPECT_EQ(f.Model.Chart().GetTarget(1), 5);
    f.Model.SelectTab(0);
    EXPECT_EQ(f.Model.TargetTexts(), before);
}

TEST(ResultModel, AFaultyMasterStillMovesTheTabAndItsAdvice)
{
    TFixture f({4, 5});
    f.Model.Open();
    f.Model.SetAdvice("合計");
    // The row is changed in place after tab 0 was evaluated, and the model sees it at the next
    // evaluation. The 0 for group 2 makes that evaluation throw.
    f.Servs.front()->FSvs = {5, 0, 5, 2, 2};
    EXPECT_THROW(f.Model.SelectTab(1), ERangeError);
    // The tab moves before the evaluation fails. Were it to stay at 0, the advice typed next would
    // overwrite the entry for 合計.
    EXPECT_EQ(f.Model.CurrentTab(), 1);
    EXPECT_FALSE(f.Model.Evaluated());
    EXPECT_EQ(f.Model.Details(), "");
    // These targets are valid in themselves; they are refused because the tab has no evaluation to
    // apply them to.
    EXPECT_THROW(f.Model.OverrideTargets({"1", "1", "1", "1", "1"}), Exception);
    f.Model.SetAdvice("1日目");
    EXPECT_EQ(f.Menu.Advices().GetValue(0), "合計");
    EXPECT_EQ(f.Menu.Advices().GetValue(1), "1日目");
}

// A save file may carry more advice than the program stores from the screen (written elsewhere,
// or by hand); opening its result still diagnoses every tab and shows that advice as it was read.
TEST(ResultModel, AdviceLongerThanTheScreenStoresStillOpensEveryTab)
{
    TFixture f({4, 5});
    std::string longAdvice;
    // Thirty lines are far more than the seven that SetAdvice keeps. ReplaceAdvices puts them into
    // the menu without passing through that limit.
    for (int line = 0; line < 30; ++line)
        longAdvice += "野菜を毎食とりましょう。とても長い文章がここに続きます。\r\n";
    TIdStringList advices;
    advices.Put(0, longAdvice);
    advices.Put(2, longAdvice);
    f.Menu.ReplaceAdvices(advices);
    for (const int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        // SelectTab evaluates on its own, so no Open() is needed before it.
        f.Model.SelectTab(tab);
        EXPECT_TRUE(f.Model.Evaluated());
        EXPECT_NE(f.Model.Details(), "");
        // Reading does not shorten the advice; the limit applies only when advice is set. Tab 1
        // was given no entry and reads as empty.
        EXPECT_EQ(f.Model.Advice(), tab == 1 ? "" : longAdvice);
    }
    // The loop ended on tab 2, so the short text replaces that tab's long advice.
    EXPECT_EQ(f.Model.SetAdvice("短く"), "短く");
    EXPECT_EQ(f.Menu.Advices().GetValue(2), "短く");
}

TEST(ResultModel, TheSheetLayoutIsWrittenToTheSettingsFile)
{
    TFixture f({4});
    EXPECT_EQ(f.Model.ResultSheetPath(), f.Folder / "ResultSheet.pxs");
    f.Model.SetResultSheetLayout(1);
    EXPECT_EQ(f.Settings.FResultSheetLayout, 1);
    EXPECT_EQ(f.Model.ResultSheetPath(), f.Folder / "ResultSheetH.pxs");
    // Reading into a fresh object shows that the layout reached the file and not just the settings
    // in memory.
    TSettings read;
    ReadSettings(f.Folder / "mirume.ini", read);
    EXPECT_EQ(read.FResultSheetLayout, 1);

    try {
        f.Model.SetResultSheetLayout(2);
        ADD_FAILURE() << "layout 2 accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "不明な帳票種別です。");
    }
    EXPECT_EQ(f.Settings.FResultSheetLayout, 1);
    // Writing the field directly goes round the setter's check, as a settings value read from
    // elsewhere might. The path is then refused instead of falling back to one of the two sheets.
    f.Settings.FResultSheetLayout = 5;
    EXPECT_THROW(f.Model.ResultSheetPath(), Exception);
}

TEST(ManualSv, EachBadEditIsNamedByItsCaption)
{
    struct Case { const char *why; std::array<std::string, 5> texts; std::vector<std::string> messages; };
    const Case cases[] = {
        {"all fine", {"7", "6", "5", "2", "2"}, {}},
        {"2.0 is no whole number", {"7", "6", "2.0", "2", "2"}, {"③主菜のサービング数が半角数値ではありません。"}},
        {"0 is not positive", {"7", "6", "0", "2", "2"}, {"③主菜のサービング数は正の整数でなくてはなりません。"}},
        {"every bad edit in order", {"", "-1", "5", "x", "2"},
         {"①主食のサービング数が半角数値ではありません。", "②副菜のサービング数は正の整数でなくてはなりません。",
          "④牛乳・乳製品のサービング数が半角数値ではありません。"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // All five edits are checked and the messages come in edit order, without stopping at the
        // first. An empty text and "x" fail as numbers, while "-1" is a number and fails only as
        // not positive.
        EXPECT_EQ(CheckManualSv(c.texts), c.messages);
    }
}

TEST(KanaFold, InputMethodKanaBecomeHalfWidth)
{
    struct Case { const char *why; std::string typed; std::string folded; };
    const Case cases[] = {
        {"hiragana", "かる", "ｶﾙ"},
        {"full-width katakana", "カルシウム", "ｶﾙｼｳﾑ"},
        {"voiced and semi-voiced kana take two characters", "ぎゅうにゅうパン", "ｷﾞｭｳﾆｭｳﾊﾟﾝ"},
        {"the long vowel mark and punctuation", "ソーセージ。", "ｿｰｾｰｼﾞ｡"},
        {"ヴ and small kana", "ヴァッ", "ｳﾞｧｯ"},
        {"half-width input is left alone", "ﾀﾝﾊﾟｸ", "ﾀﾝﾊﾟｸ"},
        {"other text is left alone", "塩分 ABC", "塩分 ABC"},
        {"bytes that are not UTF-8 pass through", std::string("\xFF" "か", 4), std::string("\xFF" "ｶ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Folding works on UTF-8 text. In the last case the string is one stray byte followed by
        // the three bytes of か; the stray byte is kept and the kana after it is still folded.
        EXPECT_EQ(FoldKanaToHalfWidth(c.typed), c.folded);
    }
}

TEST(CommentSearch, ReadingsBeginningWithTheKanaComeFirst)
{
    TCdValueList classes;
    for (const auto &[cd, name] : {std::pair{1, "栄養素"}, std::pair{2, "食品"}}) {
        classes.push_back(std::make_unique<TCdValue>());
        classes.back()->FCd = cd;
        classes.back()->FValue = name;
    }
    TCommentList comments;
    const std::tuple<int, int, const char *> rows[] = {
        {10, 1, "ｶﾙｼｳﾑ"}, {11, 2, "ｼｵｶﾙ"}, {12, 1, "ﾀﾝﾊﾟｸ"}};
    for (const auto &[cd, cls, reading] : rows) {
        comments.push_back(std::make_unique<TCommentBean>());
        comments.back()->FMessageCd = cd;
        comments.back()->FClassCd = cls;
        comments.back()->FReading = reading;
        comments.back()->FMessage = std::string("message ") + reading;
    }
    TCommentSearch search(classes, comments);
    // The rows are the two classes plus a leading one for all of them. Filter takes the row's
    // position in this list, not the class code.
    ASSERT_EQ(search.ClassRows().size(), 3u);
    EXPECT_EQ(search.ClassRows()[0].Name, "(全て)");
    EXPECT_EQ(search.ClassRows()[2].Code, "2");

    struct Case { const char *why; int classRow; std::string kana; std::vector<int> codes; };
    const Case cases[] = {
        {"empty kana lists all in master order", 0, "", {10, 11, 12}},
        {"ｶﾙ: the beginning first, then inside", 0, "ｶﾙ", {10, 11}},
        {"ｼｵ", 0, "ｼｵ", {11}},
        {"かる typed in hiragana", 0, "かる", {10, 11}},
        {"カル typed in full-width katakana", 0, "カル", {10, 11}},
        {"しお in hiragana", 0, "しお", {11}},
        {"a semi-voiced kana in hiragana", 0, "ぱく", {12}},
        {"class 1 only", 1, "", {10, 12}},
        {"class 2 and ｶﾙ", 2, "ｶﾙ", {11}},
        {"nothing matches", 0, "ﾐﾙｸ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each call replaces the previous matches, so the cases don't affect one another. The
        // typed kana is folded to half width before comparing: ぱく becomes ﾊﾟｸ, which lies inside
        // ﾀﾝﾊﾟｸ.
        search.Filter(c.classRow, c.kana);
        std::vector<int> codes;
        for (const TCommentBean *comment : search.Matches())
            codes.push_back(comment->FMessageCd);
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_THROW(search.Filter(3, ""), ERangeError);

    search.Filter(0, "ｶﾙ");
    // Choose takes a position among the current matches. ｶﾙ leaves two, 10 and 11, so position 2
    // is refused by returning false, with nothing chosen, and position 1 is comment 11.
    EXPECT_FALSE(search.Choose(2));
    EXPECT_EQ(search.Chosen(), nullptr);
    EXPECT_TRUE(search.Choose(1));
    EXPECT_EQ(search.Chosen()->FMessageCd, 11);
}

} // namespace
} // namespace mirume
