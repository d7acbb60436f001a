// The master windows' rules without widgets: the grid changes each window makes as codes are
// typed, and the save checks with the exact messages the user sees.

// own
#include "masters/mastersaving.h"
#include "masters/mstclassesmodel.h"
#include "masters/mstcommentclassesmodel.h"
#include "masters/mstcommentmodel.h"
#include "masters/mstcookmodel.h"
#include "masters/mstsettingmodel.h"
#include "masters/mstyearsoldsvsmodel.h"
#include "masters/selectmodel.h"

// lower layers
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "core/rowerror.h"
#include "foods/reading.h"
#include "model/commentmaster.h"
#include "testsupport/dishes.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirume {
namespace {

using test::TTempFolder;

// Classes 1 (two divisions), 3 (divisions 1 and 5) and 5 (one division).
TIdSetStringList SampleClasses()
{
    // Key {class, 0} holds the name of the class itself and {class, n} the name of its division n,
    // so 0 cannot serve as a division code. The gap between divisions 1 and 5 of class 3 lets
    // tests tell a division's code from its position.
    TIdSetStringList classes(2);
    classes.SetString({1, 0}, "主食");
    classes.SetString({1, 1}, "ごはん");
    classes.SetString({1, 2}, "パン");
    classes.SetString({3, 0}, "主菜");
    classes.SetString({3, 1}, "肉");
    classes.SetString({3, 5}, "魚");
    classes.SetString({5, 0}, "副菜");
    classes.SetString({5, 1}, "野菜");
    return classes;
}

// Runs f and turns the outcome into one string to compare: the bare message for a row error,
// "plain:" plus the message for another Exception, and "" when nothing was thrown. *row is written
// on a row error alone, so callers start it at 0 and read 0 as "no row named". Exceptions of other
// types pass through and fail the test.
std::string RowMessageOf(const std::function<void()> &f, int *row = nullptr)
{
    // Catch clauses are tried in order, so the one for the row error has to stay ahead of the
    // general one; behind it, a row error that is also an Exception would come back as "plain:"
    // and lose its row.
    try {
        f();
    } catch (const EMasterRowError &e) {
        if (row)
            *row = e.Row();
        return e.Message();
    } catch (const Exception &e) {
        return "plain:" + e.Message();
    }
    return "";
}

// Types one row into the dish grid's entry row the way a user fills it: name first.
void TypeDishRow(TMstCookModel &model, const std::vector<std::string> &cells)
{
    // The index is taken once, before typing. Naming the entry row appends a new one, so
    // RowCount() - 1 asked for inside the loop would move on to the next row halfway through the
    // dish.
    const int row = model.RowCount() - 1;
    // Cells go in from column 0 upwards, through the same SetCell a typed cell uses. A list
    // shorter than the grid leaves the remaining columns as they were.
    for (int col = 0; col < static_cast<int>(cells.size()); ++col)
        model.SetCell(col, row, cells[static_cast<std::size_t>(col)]);
}

// Row 0 is the header, row 1 the loaded dish and row 2 the empty entry row, which makes the 3 rows
// expected first.
TEST(MstCookModel, NamesFollowTheCodesAndTheEntryRowGrows)
{
    const TIdSetStringList classes = SampleClasses();
    TCookList dishes;
    dishes.push_back(test::Dish("カレー").Code(10).Class(3, 1).Owned());
    TMstCookModel model;
    model.LoadDishes(classes, dishes);
    ASSERT_EQ(model.RowCount(), 3);
    EXPECT_EQ(model.Cells().Text(cookcol::ClassName, 1), "主菜");
    EXPECT_EQ(model.Cells().Text(cookcol::DivisionName, 1), "肉");
    // A serving the dish does not set shows as "0", not as an empty cell.
    EXPECT_EQ(model.Cells().Text(cookcol::FirstSv, 1), "0");

    struct Case { const char *why; int col; std::string text; std::string className, divisionName; };
    // The cases run on one model, and each starts from the cells the one before it left. The third
    // therefore has class 1 with division 5 still in the row, which class 1 lacks, so the division
    // name goes empty. Reordering the cases changes what they expect.
    const Case cases[] = {
        {"a division the class lacks empties the division name", cookcol::DivisionCd, "9", "主菜", ""},
        {"a known division shows its name", cookcol::DivisionCd, "5", "主菜", "魚"},
        {"another class renames both", cookcol::ClassCd, "1", "主食", ""},
        {"a class that is not a number reads as 0", cookcol::ClassCd, "x", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        model.SetCell(c.col, 1, c.text);
        EXPECT_EQ(model.Cells().Text(cookcol::ClassName, 1), c.className);
        EXPECT_EQ(model.Cells().Text(cookcol::DivisionName, 1), c.divisionName);
    }

    model.SetCell(cookcol::FirstSv, 2, "1");   // an SV in the entry row adds nothing
    EXPECT_EQ(model.RowCount(), 3);
    // The name is what turns the entry row into a dish: row 2 becomes one and a new entry row 3
    // follows. That is why row 3 then refuses deletion while row 2 allows it, which brings the
    // count back to 3.
    model.SetCell(cookcol::Name, 2, "新しい料理");
    EXPECT_EQ(model.RowCount(), 4);
    EXPECT_FALSE(model.DeleteRow(3)) << "the entry row stays";
    EXPECT_TRUE(model.DeleteRow(2));
    EXPECT_EQ(model.RowCount(), 3);
}

// Each case types one row into an empty grid, where row 1 is the entry row, and lets BuildDishes
// check it. The message opens with the row number, then a line break and the reason, and the
// exception carries the same row so that the window can go there.
TEST(MstCookModel, SaveChecksEveryNamedRowWithTheRowMessage)
{
    const TIdSetStringList classes = SampleClasses();
    const std::string prefix = "1行めの解析中に例外が発生しました。\r\nException:";
    // A good row: code, name, class, -, division, -, five servings.
    const std::vector<std::string> good = {"7", "ごはん大盛", "1", "", "1", "", "2", "", "", "", "0.5"};
    struct Case { const char *why; std::vector<std::string> row; std::string message; };
    // Copies the good row and spoils one cell, so the expected message can come from that cell
    // alone. A column past the eleven cells of the good row widens it with empty cells, which lets
    // a nutrient be set without spelling out the ones before it.
    auto with = [&](int col, const std::string &text) {
        auto row = good;
        if (static_cast<int>(row.size()) <= col)
            row.resize(static_cast<std::size_t>(col) + 1);
        row[static_cast<std::size_t>(col)] = text;
        return row;
    };
    // Blank servings pass, as the good row shows with three of its five left empty, but a word or
    // a negative number does not. Class 3 with division 9 needs two cells changed: both are valid
    // numbers and class 3 exists, so it is the pair that fails the lookup.
    const Case cases[] = {
        {"a good row passes", good, ""},
        {"an empty name is ignored whatever else the row holds", with(cookcol::Name, "") , ""},
        {"a code that is not a number", with(cookcol::Code, "a1"), prefix + "料理コードが正しく入力されていません。"},
        {"class 0", with(cookcol::ClassCd, "0"), prefix + "クラスコードが正しく入力されていません。"},
        {"division not a number", with(cookcol::DivisionCd, "ｘ"), prefix + "料理区分が正しく入力されていません。"},
        {"class 3 without division 9", [&] { auto r = with(cookcol::ClassCd, "3"); r[cookcol::DivisionCd] = "9"; return r; }(),
         prefix + "存在しないクラス、料理区分です。"},
        {"Sv3 of -1", with(cookcol::FirstSv + 2, "-1"), prefix + "Sv3値が正しく入力されていません。"},
        {"Sv3 of a word", with(cookcol::FirstSv + 2, "少し"), prefix + "Sv3値が正しく入力されていません。"},
        {"a nutrient that is not a number names it in full", with(cookcol::FirstNutrition + 12, "多め"),
         prefix + "食物繊維総量値が正しく入力されていません。"},
        {"a negative energy", with(cookcol::FirstNutrition, "-5"), prefix + "エネルギー値が正しく入力されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TCookList none;
        TMstCookModel model;
        model.LoadDishes(classes, none);
        TypeDishRow(model, c.row);
        int row = 0;
        EXPECT_EQ(RowMessageOf([&] { model.BuildDishes(); }, &row), c.message);
        // For a row that passes nothing is thrown, and row keeps its starting 0.
        if (!c.message.empty()) {
            EXPECT_EQ(row, 1);
        }
    }
}

// The expected order is by class, then division, then code: (1,1,1), (1,2,2), (3,5,5), (3,5,5).
// The two dishes with the same key stay in grid order, 焼き魚 before 煮魚, and neither is dropped or
// refused.
TEST(MstCookModel, SaveKeepsRepeatedCodesAndSortsByClassDivisionCode)
{
    const TIdSetStringList classes = SampleClasses();
    TCookList dishes;
    dishes.push_back(test::Dish("焼き魚").Code(5).Class(3, 5).Owned());
    dishes.push_back(test::Dish("食パン").Code(2).Class(1, 2).Owned());
    dishes.push_back(test::Dish("煮魚").Code(5).Class(3, 5).Owned());
    dishes.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    // Servings are counted from 1 here but from FirstSv in the grid, so serving 3 is column
    // FirstSv + 2. The raw value 12345 stands for 1.2345, which uses all four decimals of the
    // Currency.
    dishes[0]->SetSv(3, Currency::FromRaw(12345));
    TMstCookModel model;
    model.LoadDishes(classes, dishes);
    EXPECT_EQ(model.Cells().Text(cookcol::FirstSv + 2, 1), "1.2345");
    const TCookList built = model.BuildDishes();
    std::vector<std::string> names;
    for (const auto &dish : built)
        names.push_back(dish->FCookName);
    EXPECT_EQ(names, (std::vector<std::string>{"ごはん", "食パン", "焼き魚", "煮魚"}));
    // The value has gone out to cell text and back, so a display that rounded to fewer decimals
    // would change the stored serving on a save that touched nothing.
    EXPECT_EQ(built[2]->GetSv(3), Currency::FromRaw(12345));
}

// The class column offers the classes whatever the row holds, while the division column depends on
// the class code in that row. Columns without a picker give an empty list instead of an error.
TEST(MstCookModel, PickerListsClassesOrTheDivisionsOfTheRowsClass)
{
    const TIdSetStringList classes = SampleClasses();
    TCookList dishes;
    dishes.push_back(test::Dish("サラダ").Code(1).Class(5, 1).Owned());
    dishes.push_back(test::Dish("謎").Code(2).Class(0, 0).Owned());
    TMstCookModel model;
    model.LoadDishes(classes, dishes);
    // Reduces the picker items to their ids, so that the order and the set of choices can be
    // compared in one go.
    auto ids = [](const TSelectItemsArray &items) {
        std::vector<int> out;
        for (const auto &item : items)
            out.push_back(item.Id);
        return out;
    };
    // Loading sorts nothing; rows stay as given.
    EXPECT_EQ(ids(model.PickerItems(cookcol::ClassCd, 1)), (std::vector<int>{1, 3, 5}));
    // Row 1 has class 5, whose one division is 1. The entry {5, 0}, which holds the class name,
    // must not be offered as a division.
    EXPECT_EQ(ids(model.PickerItems(cookcol::DivisionCd, 1)), (std::vector<int>{1}));
    EXPECT_EQ(model.PickerItems(cookcol::DivisionCd, 1)[0].Text, "野菜");
    EXPECT_TRUE(model.PickerItems(cookcol::DivisionCd, 2).empty()) << "class 0 has no divisions";
    EXPECT_TRUE(model.PickerItems(cookcol::Name, 1).empty());
    EXPECT_TRUE(TMstCookModel::CanSearch(cookcol::DivisionCd));
    EXPECT_FALSE(TMstCookModel::CanSearch(cookcol::Code));
}

TEST(MstCookModel, SearchFindsRowsByNameOrReadingAsTheMainWindowDoes)
{
    const TIdSetStringList classes = SampleClasses();
    TCookList dishes;
    dishes.push_back(test::Dish("焼き鮭").Code(11).Class(3, 5).Owned());
    dishes.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    dishes.push_back(test::Dish("鮭のムニエル").Code(12).Class(3, 5).Owned());
    dishes.push_back(test::Dish("サケ茶漬け").Code(2).Class(1, 1).Owned());
    // Readings are looked up by dish code: 11 is the dish in row 1 and 12 the one in row 3. Dishes
    // 1 and 2 have no recipe here, so they can be found by name alone.
    TRecipeMaster recipes;
    recipes[11].FReading = "やきさけ";
    recipes[12].FReading = "さけのむにえる";
    TMstCookModel model;
    model.LoadDishes(classes, dishes);
    model.SetRecipes(&recipes);

    struct Case { const char *why; const char *query; std::vector<int> rows; const char *status; };
    // さけ finds row 1 through its reading やきさけ, row 3 through さけのむにえる and row 4 because サケ in the
    // name counts as the same kana. A query of one full-width blank gives an empty status, which
    // keeps "not searching" apart from "nothing found".
    const Case cases[] = {
        {"hiragana find katakana in a name and the readings", "さけ", {1, 3, 4}, "3件中1件目"},
        {"half-width kana the same", "ｻｹ", {1, 3, 4}, "3件中1件目"},
        {"every term must occur", "さけ むにえる", {3}, "1件中1件目"},
        {"kanji find the kanji", "鮭", {1, 3}, "2件中1件目"},
        {"nothing found is said", "カレー", {}, "該当する料理はありません"},
        {"blanks are no query", "　", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        model.SetSearchText(c.query);
        EXPECT_EQ(model.SearchMatches(), c.rows);
        EXPECT_EQ(model.SearchStatusText(), c.status);
        // A new query puts the current match on the first one found; without matches there is no
        // current row at all.
        EXPECT_EQ(model.SearchRow(), c.rows.empty() ? std::nullopt : std::optional<int>(c.rows.front()));
    }

    // A word written with kanji also finds the dish written in kana, given a reading maker.
    model.SetSearchText("鮭 茶漬け");
    // Both terms have to occur. 茶漬け is in row 4, but 鮭 is neither in that name nor in a reading,
    // as dish 2 has no recipe.
    EXPECT_EQ(model.SearchMatches(), std::vector<int>{}) << "without one, 鮭 is not サケ";
    TReadingMaker readings;
    // The query is not typed again after this call, yet the next check expects new matches, so
    // SetRecipes has to search again by itself.
    model.SetRecipes(&recipes, &readings);
    EXPECT_EQ(model.SearchMatches(), std::vector<int>{4}) << "サケ茶漬け";
    model.SetSearchText("鮭");
    EXPECT_EQ(model.SearchMatches(), (std::vector<int>{1, 3, 4}));
    // Leaves out the reading maker again, so the steps below rest on names and recipe readings
    // alone.
    model.SetRecipes(&recipes);

    // Enter goes round the matches, Shift+Enter back.
    model.SetSearchText("さけ");
    // With matches 1, 3 and 4 the current one goes 1 to 3, then 4, then round to 1; one step back
    // from there lands on 4, the third of three.
    model.NextMatch();
    EXPECT_EQ(model.SearchRow(), 3);
    model.NextMatch();
    model.NextMatch();
    EXPECT_EQ(model.SearchRow(), 1) << "round the end";
    model.NextMatch(true);
    EXPECT_EQ(model.SearchRow(), 4) << "backwards round the start";
    EXPECT_EQ(model.SearchStatusText(), "3件中3件目");

    // The matches follow what is typed and deleted; the current one stays on its dish.
    model.NextMatch(true);
    ASSERT_EQ(model.SearchRow(), 3);
    // Row 4 loses サケ and drops out of the matches, while the current one stays on row 3. Deleting
    // row 1 then moves the dishes up, so 鮭のムニエル is found in row 2 and the current row follows it
    // there.
    model.SetCell(cookcol::Name, 4, "お茶漬け");
    EXPECT_EQ(model.SearchMatches(), (std::vector<int>{1, 3}));
    model.DeleteRow(1);
    EXPECT_EQ(model.SearchMatches(), (std::vector<int>{2}));
    EXPECT_EQ(model.SearchRow(), 2);
    // Three dishes are left, so the entry row is row 4. Naming it makes it a match at once and
    // puts a fresh entry row 5 below, which the next check expects to be no match.
    model.SetCell(cookcol::Name, model.RowCount() - 1, "さけおにぎり");
    EXPECT_EQ(model.SearchMatches(), (std::vector<int>{2, 4})) << "a new dish is found at once";
    EXPECT_FALSE(model.IsSearchMatch(model.RowCount() - 1)) << "never the entry row";
}

// Items run down a column before going on to the next, so a cell holds item col * rows + row,
// counted from 0. With 16 rows, column 2 row 7 is 2 * 16 + 7 = 39, the fortieth item; row 8 gives
// 40, which is past the end.
TEST(SelectModel, ItemsFillTheGridColumnByColumn)
{
    struct Case { const char *why; int items, rows, cols; int col, row; int id; };
    const Case cases[] = {
        {"40 items in 16 rows make 3 columns", 40, 16, 3, 2, 7, 40},
        {"the third column's ninth cell is empty", 40, 16, 3, 2, 8, -1},
        {"the second column starts with item 17", 40, 16, 3, 1, 0, 17},
        {"16 items fit one column", 16, 16, 1, 0, 15, 16},
        {"no items still show one empty column", 0, 16, 1, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TSelectModel model;
        TSelectItemsArray items;
        for (int i = 1; i <= c.items; ++i)
            items.push_back({i, "項目" + std::to_string(i)});
        model.SetItems(items);
        EXPECT_EQ(model.ColCount(c.rows), c.cols);
        // Choosing an empty cell returns false and leaves SelectedId at -1, the value it has
        // before a choice is made.
        EXPECT_EQ(model.Choose(c.col, c.row, c.rows), c.id != -1);
        EXPECT_EQ(model.SelectedId(), c.id);
    }
    // The height is 16 * 19 + 5 = 309. Rows of 18 with one pixel more between them take 19 each,
    // and 309 / 19 gives 16 whole rows; dividing by 18 would give 17 and let the last one be cut
    // off.
    EXPECT_EQ(TSelectModel::VisibleRows(16 * 19 + 5, 18), 16);
    TSelectModel one;
    one.SetItems({{12, "鉄"}});
    EXPECT_EQ(one.CellText(0, 0, 4), "12 - 鉄");
}

// A block is a first row and a row count, and it includes the empty bottom row where the next
// division is typed. Blocks follow each other without gaps: {1, 3}, {4, 3} and {7, 2} end at row
// 8, row 9 is the last row for a new class, and with the header that makes 10 rows.
TEST(MstClassesModel, BlocksGrowAndShrinkAsDivisionsAreTyped)
{
    TIdSetStringList classes = SampleClasses();
    TCookList dishes;
    TMstClassesModel model;
    model.SetClassSet(classes, dishes);
    // 主食: 2 divisions + bottom; 主菜: 2 + bottom; 副菜: 1 + bottom; header and last row.
    EXPECT_EQ(model.Blocks(), (std::vector<TClassBlockRows>{{1, 3}, {4, 3}, {7, 2}}));
    EXPECT_EQ(model.RowCount(), 10);
    EXPECT_EQ(model.Cells().Text(classcol::ClassName, 4), "主菜");
    EXPECT_EQ(model.Cells().Text(classcol::DivisionName, 5), "魚");

    // Typing a code into the bottom row turns it into a division and adds a new bottom row, so the
    // blocks below move down by one and the grid has 11 rows.
    model.SetCell(classcol::DivisionCd, 3, "3");   // the bottom row of 主食
    EXPECT_EQ(model.Blocks()[0], (TClassBlockRows{1, 4})) << "three divisions and a new bottom row";
    model.SetCell(classcol::DivisionName, 3, "麺");
    EXPECT_EQ(model.Blocks()[0], (TClassBlockRows{1, 4})) << "a named division does not grow it again";
    // Row 10, the last one, becomes a block that so far is just its own bottom row. A new last row
    // 11 follows, which makes 12.
    model.SetCell(classcol::ClassCd, model.RowCount() - 1, "9");
    EXPECT_EQ(model.Blocks().size(), 4u);
    EXPECT_EQ(model.RowCount(), 12) << "the new class has its bottom row, and a new last row follows";

    EXPECT_FALSE(model.CanDeleteDivision(4)) << "a bottom row";
    // Takes the first block back to {1, 3}, so 主菜 starts at row 4 again. The question below is
    // asked for that row.
    EXPECT_TRUE(model.DeleteDivision(2));
    EXPECT_EQ(model.Blocks()[0], (TClassBlockRows{1, 3}));
    EXPECT_EQ(model.ClassDeleteQuestion(4), "3 - 主菜を削除します。\r\nよろしいですか？");
    EXPECT_FALSE(model.CanDeleteClass(model.RowCount() - 1));
    // Row 5 is the second row of 主菜, not its first: any row within the block stands for the whole
    // class. The last row belongs to no class and cannot be deleted that way.
    EXPECT_TRUE(model.DeleteClass(5));
    EXPECT_EQ(model.Blocks().size(), 3u);
}

// Row errors name a grid row; a division still used by a dish has no row to point to, so it
// arrives as a plain exception naming the dish and both codes. Here row stays 0.
TEST(MstClassesModel, SaveChecksBlocksThenTheDishes)
{
    const std::string at = "行めの処理で例外が発生しました。\r\nException:";
    struct Case { const char *why; std::function<void(TMstClassesModel &)> edit; int row; std::string message; };
    // The edits rely on the rows SampleClasses gives: 主食 in 1 to 3, 主菜 in 4 to 6, 副菜 in 7 and 8.
    // The repeated division also gets a name, so that its code is the one thing wrong. The empty
    // class name is typed in row 5 but reported for row 4, where its block starts. Of two blocks
    // with one class code, the later is reported.
    const Case cases[] = {
        {"the shipped-like set passes", [](TMstClassesModel &) {}, 0, ""},
        {"divisions 1, 2, 1 stop at the third division",
         [](TMstClassesModel &m) { m.SetCell(classcol::DivisionCd, 3, "1"); m.SetCell(classcol::DivisionName, 3, "再"); }, 3,
         "3" + at + "分類コードが重複しています"},
        {"an empty class name, on the block's first row",
         [](TMstClassesModel &m) { m.SetCell(classcol::ClassName, 5, ""); }, 4, "4" + at + "クラス名が入力されていません。"},
        {"a class code that is no number quotes the cell",
         [](TMstClassesModel &m) { m.SetCell(classcol::ClassCd, 7, "A"); }, 7, "7" + at + "クラスコードが正しくありません。[A]"},
        {"a division without its name",
         [](TMstClassesModel &m) { m.SetCell(classcol::DivisionName, 1, ""); }, 1, "1" + at + "分類名が入力されていません。"},
        {"a division code below 1",
         [](TMstClassesModel &m) { m.SetCell(classcol::DivisionCd, 5, "0"); }, 5, "5" + at + "分類コードが正しくありません。[0]"},
        {"two blocks of one class code would merge in the files",
         [](TMstClassesModel &m) { m.SetCell(classcol::ClassCd, 7, "1"); }, 7, "7" + at + "クラスコード[1]が重複しています。"},
        {"dropping division 2 of class 1 that a dish uses",
         [](TMstClassesModel &m) { m.DeleteDivision(2); }, 0,
         "plain:料理[食パン]で、クラス[1]、分類[2]が使われています。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TIdSetStringList classes = SampleClasses();
        TCookList dishes;
        // The dish uses class 1, division 2, which the other edits leave in place, so the check
        // against the dishes stays quiet except in the last case.
        dishes.push_back(test::Dish("食パン").Code(2).Class(1, 2).Owned());
        TMstClassesModel model;
        model.SetClassSet(classes, dishes);
        c.edit(model);
        int row = 0;
        EXPECT_EQ(RowMessageOf([&] { model.BuildClassSet(); }, &row), c.message);
        EXPECT_EQ(row, c.row);
    }
    TIdSetStringList classes = SampleClasses();
    TCookList dishes;
    TMstClassesModel model;
    model.SetClassSet(classes, dishes);
    const auto built = model.BuildClassSet();
    EXPECT_EQ(built->GetString({3, 5}), "魚");
    // An empty key counts the top level, that is the classes and not their divisions: 1, 3 and 5.
    EXPECT_EQ(built->Count({}), 3);
}

// The row number is part of the expected message, so it is not compared separately. For a repeated
// code the second occurrence is reported, as in row 3 for the codes 1, 3, 1.
TEST(MstCommentClassesModel, SaveChecksRowsAndTheCommentsStillUsingAClass)
{
    const std::string at = "行めの処理で例外が発生しました。\r\nException : ";
    struct Case { const char *why; std::vector<std::vector<std::string>> rows; std::string message; };
    const Case cases[] = {
        {"two classes pass", {{"1", "食事"}, {"3", "運動"}}, ""},
        {"an empty row between two classes", {{"1", "食事"}, {"", ""}, {"3", "運動"}}, "2" + at + "コードが正しくありません。"},
        {"a code not above 0", {{"0", "食事"}, {"3", "運動"}}, "1" + at + "コードが正しくありません。"},
        {"a repeated code", {{"1", "食事"}, {"3", "運動"}, {"1", "再"}}, "3" + at + "コード[1]が重複しています。"},
        {"an empty name is kept", {{"1", ""}, {"3", "運動"}}, ""},
        {"removing class 3 that a comment uses", {{"1", "食事"}}, "plain:コード[3]の分類はコメントマスタに存在するため削除できません。"},
    };
    // The comment belongs to class 3, so the cases that pass have to keep code 3 in their rows.
    // Taking it out is refused with a plain exception, as the missing class has no row.
    TCommentList comments;
    comments.push_back(std::make_unique<TCommentBean>(TCommentBean{10, 3, "ｱ", "歩きましょう"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TCdValueList none;
        TMstCommentClassesModel model;
        model.SetCommentClasses(none, comments);
        for (const auto &row : c.rows) {
            // Taken before typing, because the "x" makes the grid grow and the last row is then a
            // new one.
            const int at = model.RowCount() - 1;
            // An empty row is one typed into and cleared again, as a user leaves it.
            model.SetCell(0, at, "x");
            model.SetCell(0, at, row[0]);
            model.SetCell(1, at, row[1]);
        }
        EXPECT_EQ(RowMessageOf([&] { model.BuildCommentClasses(); }), c.message);
    }
}

TEST(MstYearsOldSvsModel, BandsResortAndTheSaveCheckListsEveryProblem)
{
    auto model = std::make_unique<TMstYearsOldSvsModel>();
    // Fills the entry row with an energy and five servings. The row index is fixed first, since
    // typing appends the next entry row.
    auto type = [&](const std::vector<std::string> &row) {
        const int at = model->RowCount() - 1;
        model->SetCell(0, at, row[0]);
        for (int k = 0; k < 5; ++k)
            model->SetCell(svcol::FirstSv + k, at, row[static_cast<std::size_t>(k + 1)]);
    };
    type({"0", "4", "5", "3", "2", "2"});
    type({"2000", "5", "5", "5", "2", "2"});
    type({"2000", "6", "6", "5", "2", "2"});
    // The band text of a row ends at the energy of the row below it. Row 1 runs up to 2000, row 3
    // is the last entry and stays open upwards, and the entry row has no band yet.
    EXPECT_EQ(model->Cells().Text(svcol::Band, 1), "kcal以上、2000kcal未満");
    EXPECT_EQ(model->Cells().Text(svcol::Band, 3), "kcal以上");
    EXPECT_EQ(model->Cells().Text(svcol::Band, 4), "");
    // Check collects its problems in a list instead of throwing at the first one, so the user sees
    // them together. Of two equal energies the later row, 3, is named.
    TSvCheck check = model->Check();
    EXPECT_EQ(check.FProblems, (std::vector<std::string>{"3行目: 同一カロリー値を複数行に指定することはできません。"}));

    // Changing the second 2000 to 2400 clears the duplicate. The 1800 typed next stands in row 4,
    // out of order, until Resort is called; sorting while the user types would move the row being
    // filled.
    model->SetCell(0, 3, "2400");
    type({"1800", "5", "6", "4", "2", "2"});
    EXPECT_TRUE(model->ResortPending());
    model->Resort();
    EXPECT_EQ(model->Cells().Text(0, 2), "1800") << "typed last, sorted above the 2000 row";
    EXPECT_EQ(model->Cells().Text(svcol::Band, 3), "kcal以上、2400kcal未満");
    check = model->Check();
    EXPECT_TRUE(check.FProblems.empty());
    ASSERT_EQ(check.FEntries.size(), 4u);
    // Entries count from 0 and grid rows from 1, so entry 1 is row 2, the 1800 row. Its servings
    // have to move along with its energy.
    EXPECT_EQ(check.FEntries[1]->FSvs, (TSvTargets{5, 6, 4, 2, 2}));

    struct Case { const char *why; int col, row; std::string text; std::vector<std::string> problems; };
    // The rows start as 0, 1800, 2000 and 2400. An unreadable energy in row 3 counts as -1 and
    // sorts to the top, so the first row is not 0, and the real 0 is now in row 2, where an energy
    // of zero is not allowed. One bad cell thus gives two problems.
    const Case cases[] = {
        {"a first row at 1000", 0, 1, "1000", {"1行目: 先頭行のカロリー指定は「0」でなくてはなりません。"}},
        {"an SV of 2.5", svcol::FirstSv + 1, 2, "2.5", {"2行目: Sv2数は正の整数でなくてはなりません。"}},
        {"an SV of 0", svcol::FirstSv + 4, 4, "0", {"4行目: Sv5数指定にゼロ以下は指定できません。"}},
        {"an unreadable energy counts as -1 and sorts first",
         0, 3, "多い",
         {"1行目: 先頭行のカロリー指定は「0」でなくてはなりません。", "2行目: カロリー指定にゼロ以下は指定できません。"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMstYearsOldSvsModel fresh;
        fresh.LoadEntries(check.FEntries);
        fresh.SetCell(c.col, c.row, c.text);
        // Resort is not called here, yet the expected row numbers are those of the sorted order.
        EXPECT_EQ(fresh.Check().FProblems, c.problems);
    }
    TMstYearsOldSvsModel empty;
    EXPECT_EQ(empty.Check().FProblems, (std::vector<std::string>{"最低1行はデータが必要です"}));
    TMstYearsOldSvsModel deleted;
    deleted.LoadEntries(check.FEntries);
    // Row 1 is deleted again and again, as the rows below move up into its place. The loop ends
    // when DeleteRow refuses, with no entries left, and the check must then read like that of a
    // grid that was never filled.
    while (deleted.DeleteRow(1)) {
    }
    EXPECT_EQ(deleted.Check().FProblems, (std::vector<std::string>{"最低1行はデータが必要です"}));
}

TEST(MstSettingModel, CodesNameTheirNutrientAndTheSaveWritesThenApplies)
{
    TTempFolder folder;
    const std::string path = folder / "mirume.ini";
    const TIdSetStringList classes = SampleClasses();
    TSettings settings;
    settings.FDisable3D = true;
    TMstSettingModel model(settings, classes);
    EXPECT_EQ(model.Cells().Text(1, 8), "レチノール当量");
    // There are three classes but four items, and class 3 stands at index 2, so one further item
    // comes ahead of the classes.
    ASSERT_EQ(model.TastyItems().size(), 4u);
    EXPECT_EQ(model.TastyItems()[2], (std::pair<int, std::string>{3, "主菜"}));
    EXPECT_EQ(TMstSettingModel::NutritionPickerItems().size(), 15u);

    struct Case { const char *why; int row; std::string code; std::string name; std::string message; };
    // Codes 0 to 14 are accepted, in line with the 15 picker items. Code 0 is valid although it
    // shows no name, so an empty name cell does not by itself mean a refused code.
    const Case cases[] = {
        {"code 15 in row 3", 3, "15", "", "3行目の成分コードが不正です。"},
        {"a word in row 2", 2, "鉄", "", "2行目の成分コードが不正です。"},
        {"code 0 is accepted and shows no name", 4, "0", "", ""},
        {"code 14", 10, "14", "食塩相当量", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMstSettingModel edited(settings, classes);
        edited.SetCode(c.row, c.code);
        EXPECT_EQ(edited.Cells().Text(1, c.row), c.name);
        // Save goes into a copy, so that after a refusal it can be compared with the untouched
        // settings.
        TSettings target = settings;
        int row = 0;
        edited.SetChoices({2, 3, 1, 1});
        EXPECT_EQ(RowMessageOf([&] { edited.Save(path, target); }, &row), c.message);
        if (c.message.empty()) {
            // Grid rows start at 1 below the header while the codes are stored from index 0, so
            // row 10 is element 9.
            EXPECT_EQ(target.FNutritionCds[static_cast<std::size_t>(c.row - 1)], std::stoi(c.code));
            EXPECT_EQ(target.FTastyClassCd, 3);
            TSettings reread;
            // Reads the file into fresh settings, which shows that the values were written and not
            // just applied in memory. FCalcMethod is the first of the four choices, 2; the tasty
            // class is the second.
            ReadSettings(path, reread);
            EXPECT_EQ(reread.FNutritionCds, target.FNutritionCds);
            EXPECT_EQ(reread.FCalcMethod, 2);
        } else {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(target.FNutritionCds, settings.FNutritionCds) << "nothing applied";
        }
    }
}

// A comment master in a temporary folder, with classes 1 and 2.
struct TCommentFixture
{
    // Folder has to be declared before Path, because members are initialised in declaration order
    // and Path is built from it.
    TTempFolder Folder;
    TCommentList Comments;
    TCdValueList Classes;
    std::string Path = Folder / CommentMasterFileName;

    TCommentFixture()
    {
        for (auto [cd, name] : {std::pair{1, "食事"}, std::pair{2, "運動"}})
            Classes.push_back(std::make_unique<TCdValue>(TCdValue{cd, name}));
        // The comments stand in master order, not in code order: 4120 of class 1 comes before 300
        // of class 2. The tests rely on it, both for the largest code, 4120, and for the order in
        // the file.
        Comments.push_back(std::make_unique<TCommentBean>(TCommentBean{4120, 1, "ﾔｻｲ", "野菜を食べましょう。"}));
        Comments.push_back(std::make_unique<TCommentBean>(TCommentBean{300, 2, "ｱﾙｸ", "歩きましょう。"}));
        SaveComments(Path, Comments);
    }
    // Loads the codes from the file and not from Comments, so a test can tell whether a change has
    // reached the disk.
    std::vector<int> StoredCodes() const
    {
        TCommentList stored;
        LoadComments(Path, stored);
        std::vector<int> codes;
        for (const auto &c : stored)
            codes.push_back(c->FMessageCd);
        return codes;
    }
};

TEST(MstCommentModel, RegisteringChecksTheFieldsInOrder)
{
    struct Case { const char *why; std::string code; std::string message; TCommentField field; std::string error; };
    const Case cases[] = {
        {"an empty code", "", "本文", TCommentField::Code, "メッセージコードが設定されていません。"},
        {"a code that is no integer", "12a", "本文", TCommentField::Code, "メッセージコードが有効な数値でありません。"},
        {"a code another class uses", "300", "本文", TCommentField::Code, "指定されたメッセージコードは、すでに使用されています。"},
        {"an empty message", "5000", "", TCommentField::Message, "メッセージが登録されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TCommentFixture f;
        TMstCommentModel model(f.Comments, f.Classes, f.Path);
        // The position just past the comments shown stands for a new comment, whose code can be
        // typed. Class 1 shows one comment here, so that is position 1.
        model.SelectComment(model.ShownCount());
        model.SetCodeText(c.code);
        model.SetMessage(c.message);
        // The failure line in the try block is reached if Register returns normally, so a missing
        // check fails the test and does not slip by. Code 300 is in class 2 and not in the list
        // shown: codes must be unique over the whole master.
        try {
            model.Register();
            ADD_FAILURE() << "registered";
        } catch (const ECommentFieldError &e) {
            EXPECT_EQ(e.Message(), c.error);
            EXPECT_EQ(e.Field(), c.field);
        }
        EXPECT_EQ(f.Comments.size(), 2u);
    }
}

TEST(MstCommentModel, EditsAreWrittenAtOnceAndMoveBetweenClasses)
{
    TCommentFixture f;
    TMstCommentModel model(f.Comments, f.Classes, f.Path);
    ASSERT_EQ(model.ShownCount(), 1);
    EXPECT_FALSE(model.CodeEnabled());
    EXPECT_EQ(model.CodeText(), "4120");

    // A new comment: Enter in the empty code proposes the largest code + 1.
    model.SelectComment(model.ShownCount());
    EXPECT_TRUE(model.CodeEnabled());
    EXPECT_EQ(model.ClassKey(), 1);
    // The largest code is 4120, which makes the proposal 4121.
    model.FillNextCode();
    EXPECT_EQ(model.CodeText(), "4121");
    model.SetMessage("一\r\n二\r\n三\r\n四\r\n五\r\n六\r\n七\r\n八\r\n九");
    EXPECT_EQ(model.Message(), "一\r\n二\r\n三\r\n四\r\n五\r\n六\r\n七") << "seven lines kept";
    model.Register();
    // The new comment is appended, so the file keeps the order of the older ones and is not sorted
    // by code.
    EXPECT_EQ(f.StoredCodes(), (std::vector<int>{4120, 300, 4121}));
    EXPECT_EQ(model.ShownCount(), 2);
    EXPECT_FALSE(model.Modified());

    // Moving the first comment to class 2 takes it off the list shown.
    model.SelectComment(0);
    model.SetClassKey(2);
    EXPECT_TRUE(model.Modified());
    // After this class 1 shows just 4121, because the list follows the stored class.
    model.Register();
    EXPECT_EQ(model.ShownCount(), 1);
    // SelectClass takes a position in the class list, unlike SetClassKey, which takes the code.
    // Position 1 is class 2, now holding the moved 4120 and 300.
    model.SelectClass(1);
    EXPECT_EQ(model.ShownCount(), 2);
    EXPECT_EQ(model.ShownAt(0).FMessageCd, 4120) << "in master order";

    // F3 on a code no comment has does nothing; answered No it rewrites the file unchanged.
    model.SelectComment(model.ShownCount());
    model.SetCodeText("999");
    EXPECT_EQ(model.DeleteTarget(), nullptr);
    model.SelectComment(0);
    ::unlink(f.Path.c_str());
    // The file was removed just before, so finding all three codes in it proves that answering No
    // has written it again.
    model.Delete(false);
    EXPECT_EQ(f.StoredCodes(), (std::vector<int>{4120, 300, 4121}));
    model.Delete(true);
    EXPECT_EQ(f.StoredCodes(), (std::vector<int>{300, 4121}));
}

TEST(MstCommentModel, StartNewPresetsAdviceAsANewComment)
{
    TCommentFixture f;
    TMstCommentModel model(f.Comments, f.Classes, f.Path);
    // Nothing has been typed yet, but the preset text already counts as a change. The new comment
    // gets the next free code and the class shown, 1.
    model.StartNew("塩分を控えめに。");
    EXPECT_TRUE(model.NewCommentSelected());
    EXPECT_EQ(model.CodeText(), "4121");
    EXPECT_EQ(model.Message(), "塩分を控えめに。");
    EXPECT_TRUE(model.Modified()) << "moving away asks first";
    model.Register();
    EXPECT_EQ(f.Comments.back()->FMessage, "塩分を控えめに。");
    EXPECT_EQ(f.Comments.back()->FClassCd, 1);
}

// An old file may hold one code twice; the editor then works on the comment shown, never on
// the other one of the same code.
TEST(MstCommentModel, ACodeHeldTwiceEditsAndDeletesTheCommentShown)
{
    TCommentFixture f;
    // Class 1 now shows 4120 and the second 300, while the first 300 stays in class 2. Position 1
    // in the list is therefore Comments[2]; looking the comment up by its code would hit
    // Comments[1] instead.
    f.Comments.push_back(std::make_unique<TCommentBean>(TCommentBean{300, 1, "ﾆﾊﾞﾝ", "二つめの300"}));
    SaveComments(f.Path, f.Comments);
    TMstCommentModel model(f.Comments, f.Classes, f.Path);
    ASSERT_EQ(model.ShownCount(), 2);
    model.SelectComment(1);
    model.SetKana("ｶｴﾀ");
    // Saving an existing comment must not trip over the other comment with the same code, or an
    // old file like this could not be edited.
    model.Register();
    EXPECT_EQ(f.Comments[1]->FReading, "ｱﾙｸ") << "the 300 of the other class stays";
    EXPECT_EQ(f.Comments[2]->FReading, "ｶｴﾀ");
    model.SelectComment(1);
    model.Delete(true);
    ASSERT_EQ(f.Comments.size(), 2u);
    EXPECT_EQ(f.Comments[1]->FMessage, "歩きましょう。");
}

TEST(MstCommentModel, WithoutCommentClassesANewCommentIsRefused)
{
    TCommentFixture f;
    TCdValueList none;
    TMstCommentModel model(f.Comments, none, f.Path);
    // The text is given, so it is the class that is missing. Without classes ClassKey is -1, and
    // the refusal names the class field and leaves the list at two comments.
    model.StartNew("本文");
    EXPECT_EQ(model.ClassKey(), -1);
    try {
        model.Register();
        ADD_FAILURE() << "registered";
    } catch (const ECommentFieldError &e) {
        EXPECT_EQ(e.Field(), TCommentField::ClassCd);
    }
    EXPECT_EQ(f.Comments.size(), 2u);
}

// Runs the saves against a folder that refuses writes. Root writes anywhere, so under root
// they run in a child process that has become an ordinary user; the child reports its
// failed expectations on the error output and through its exit code.
void WithReadOnlyFolder(const std::string &folder, const std::function<std::vector<std::string>()> &saves)
{
    ::chmod(folder.c_str(), 0555);
    std::vector<std::string> failures;
    // An ordinary user is already held back by the folder's mode, so the saves can run in this
    // process.
    if (::geteuid() != 0) {
        failures = saves();
    } else {
        // The child works on its own copy of the memory. Neither its changes to the masters nor
        // its test failures come back to the parent, so results have to travel through the error
        // output and the exit code.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user id is given up, the process may no longer change
            // its group.
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            // If the change of user fails, the saves are not run at all, as root would write in
            // spite of the folder's mode and the result would mean nothing.
            const std::vector<std::string> found = dropped ? saves() : std::vector<std::string>{"setuid failed"};
            for (const std::string &line : found)
                std::fprintf(stderr, "%s\n", line.c_str());
            // Ends the child at once, without exit handlers or static destructors and without
            // going on to the remaining tests as a second copy. The lines above are not lost,
            // since stderr is unbuffered.
            std::_Exit(found.empty() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal has no exit code, so WIFEXITED is asked first and such an end
        // counts as a failure too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures.push_back("the saves in the child process failed (see above)");
    }
    ::chmod(folder.c_str(), 0755);
    // Reported by the parent, where the test framework can count them, and after the folder is
    // writable again.
    for (const std::string &failure : failures)
        ADD_FAILURE() << failure;
}

TEST(MasterSaving, AReadOnlyDataFolderKeepsEveryMasterAndSaysSo)
{
    TCommentFixture f;
    const std::string folder = f.Folder.Path();
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    // These saves run while the folder still accepts writes, so that there are real files whose
    // bytes can be compared afterwards.
    SaveClassMasters(folder, classes);
    SaveCookMaster(JoinPath(folder, CookMasterFileName), cooks);
    const std::string cookBytes = ReadFileBytes(JoinPath(folder, CookMasterFileName));
    const std::string classBytes = ReadFileBytes(JoinPath(folder, ClassMasterFileName));
    const std::string commentBytes = ReadFileBytes(f.Path);

    // The checks gather strings instead of using EXPECT, because under root they run in a child
    // whose test failures the parent would not see.
    WithReadOnlyFolder(folder, [&] {
        std::vector<std::string> failures;
        auto expect = [&](bool ok, const char *what) {
            if (!ok)
                failures.push_back(what);
        };
        TCookList edited;
        edited.push_back(test::Dish("パン").Code(2).Class(1, 2).Owned());
        // rfind with position 0 tests for a prefix, so the detail after the sentence may vary. The
        // "plain:" shows that a failed write is not blamed on a row.
        expect(RowMessageOf([&] { ReplaceCookMaster(folder, edited, cooks); })
                       .rfind("plain:料理マスタを保存できませんでした。元のマスタはそのままです。", 0) == 0,
               "the dish save says it failed");
        expect(cooks.size() == 1 && cooks[0]->FCookName == "ごはん", "the run keeps the old dish master");
        TIdSetStringList newClasses(2);
        newClasses.SetString({7, 0}, "新");
        expect(!RowMessageOf([&] { ReplaceClassMasters(folder, newClasses, classes); }).empty(),
               "the class save says it failed");
        // The refused set holds class 7 alone, so finding class 1 shows that the run's classes
        // were not exchanged before the files were written.
        expect(classes.Find({1, 0}, true) != nullptr, "the run keeps the old classes");
        TYearsOldServList svs, editedSvs;
        editedSvs.push_back(std::make_unique<TYearsOldServBean>());
        expect(!RowMessageOf([&] { ReplaceYearsOldServ(folder, editedSvs, svs); }).empty(), "the SV save says it failed");
        TCdValueList commentClasses = {};
        expect(!RowMessageOf([&] { ReplaceCommentClasses(folder, f.Classes, commentClasses); }).empty(),
               "the comment class save says it failed");
        expect(svs.empty() && commentClasses.empty(), "the run keeps the SV and comment class masters");

        TMstCommentModel model(f.Comments, f.Classes, f.Path);
        model.StartNew("新しいコメント");
        // Registering adds the comment to the list and then writes the file. When the write fails
        // the list has to shrink back to two, or the next successful save would store a comment
        // the user was told had failed.
        expect(!RowMessageOf([&] { model.Register(); }).empty(), "the comment save says it failed");
        expect(f.Comments.size() == 2, "the refused comment is taken back out");
        model.SelectComment(0);
        expect(!RowMessageOf([&] { model.Delete(true); }).empty(), "the deletion says it failed");
        expect(f.Comments.size() == 2, "the refused deletion is undone");

        TSettings settings;
        TMstSettingModel settingModel(settings, classes);
        // Code 14 is valid, so the save gets past its own check and fails at the file. The code of
        // row 1 must then still be 1 in the settings.
        settingModel.SetCode(1, "14");
        settingModel.SetChoices({1, 0, 0, 0});
        expect(!RowMessageOf([&] { settingModel.Save(folder + "/mirume.ini", settings); }).empty(),
               "the settings save says it failed");
        expect(settings.FNutritionCds[0] == 1 && settings.FCalcMethod == 0, "the settings stay as they were");
        return failures;
    });

    // Memory changed in a child is gone by now, but the folder is shared, so these comparisons
    // hold whichever way the saves ran. Masters that did not exist before must not have been
    // created by a failed save.
    EXPECT_EQ(ReadFileBytes(JoinPath(folder, CookMasterFileName)), cookBytes);
    EXPECT_EQ(ReadFileBytes(JoinPath(folder, ClassMasterFileName)), classBytes);
    EXPECT_EQ(ReadFileBytes(f.Path), commentBytes);
    EXPECT_FALSE(FileExists(folder + "/mirume.ini"));
    EXPECT_FALSE(FileExists(JoinPath(folder, YearsOldServFileName)));
    EXPECT_FALSE(FileExists(JoinPath(folder, CommentClassFileName)));
}

TEST(MasterSaving, TwoSavesInARowEachReadBackTheOther)
{
    TTempFolder folder;
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    // The same object is passed as the new and the current master, so both Replace functions have
    // to cope with that without losing its contents.
    ReplaceClassMasters(folder.Path(), classes, classes);
    ReplaceCookMaster(folder.Path(), cooks, cooks);

    // The class master gains class 7; the dish master, opened after it, may use it at once.
    TMstClassesModel classModel;
    classModel.SetClassSet(classes, cooks);
    // Fixed before typing: the class code turns this row into a block and puts a new last row
    // below it, while the name and the division still belong to this one.
    const int last = classModel.RowCount() - 1;
    classModel.SetCell(classcol::ClassCd, last, "7");
    classModel.SetCell(classcol::ClassName, last, "間食");
    classModel.SetCell(classcol::DivisionCd, last, "1");
    classModel.SetCell(classcol::DivisionName, last, "菓子");
    // Writes the files and updates classes in one step. The dish grid below is loaded from that
    // same variable and so knows class 7 without reading the files.
    ReplaceClassMasters(folder.Path(), *classModel.BuildClassSet(), classes);

    TMstCookModel cookModel;
    cookModel.LoadDishes(classes, cooks);
    // One dish is loaded, so the entry row is row 2. The blank fourth cell is the class name,
    // which the model fills in from the code.
    TypeDishRow(cookModel, {"9", "せんべい", "7", "", "1"});
    EXPECT_EQ(cookModel.Cells().Text(cookcol::DivisionName, 2), "菓子");
    ReplaceCookMaster(folder.Path(), cookModel.BuildDishes(), cooks);

    // Fresh lists are filled from the files, so the checks see what the second save left on disk
    // and not what is still in memory.
    TIdSetStringList rereadClasses(2);
    LoadClassMasters(folder / ClassMasterFileName, folder / DivisionMasterFileName, rereadClasses);
    TCookList rereadCooks;
    LoadCookMaster(folder / CookMasterFileName, rereadCooks);
    EXPECT_EQ(rereadClasses.GetString({7, 1}), "菓子");
    ASSERT_EQ(rereadCooks.size(), 2u);
    // せんべい is of class 7 and sorts after ごはん of class 1, which puts it at index 1.
    EXPECT_EQ(rereadCooks[1]->FCookName, "せんべい");
}

} // namespace
} // namespace mirume
