// The text masters: line rules, conversions, sort order, round trips, and damaged files whose
// messages must name the line.

// own
#include "testsupport/tempfolder.h"

// lower layers
#include "core/exceptions.h"
#include "model/masterfiles.h"

// std
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <tuple>

namespace mirume {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

// Fixture texts are written as CP932 bytes: 主食 = 8E E5 90 48, 表 = 95 5C, ソ = 83 5C.
const std::string Shushoku = "\x8E\xE5\x90\x48";
// The second byte equals an ASCII backslash, so texts with this character expose code that looks
// at bytes singly and not in CP932 pairs.
const std::string Hyo = "\x95\x5C";

// Gives 4 leading columns, 5 servings and 14 nutrients, 23 in all, separated by TABs. The codes
// are strings so that a test can pass ones that are not numbers, and no line end is added because
// the tests vary it.
std::string CookLine(const std::string &code, const std::string &name, const std::string &cls, const std::string &div,
                     const std::string &svs = "1\t0\t0\t0\t0", const std::string &nutritions = "100\t1.5\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13")
{
    return code + "\t" + name + "\t" + cls + "\t" + div + "\t" + svs + "\t" + nutritions;
}

// Joins class name and message as "EListError|text", so one comparison covers both the type and
// the wording. Exceptions not derived from Exception pass through and fail the test.
std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.ClassName() + "|" + e.Message();
    }
    return "no error";
}

TEST(CookMaster, LinesConvertSkipAndSortStably)
{
    TTempFolder dir;
    const std::string path = dir / "CookMaster.txt";
    // Eight lines make six dishes, as the comment and the blank line are skipped.
    WriteBytes(path, "# comment\r\n"
                     "\r\n" +
                         CookLine("5", "b", "2", "1") + "\n" +                     // LF alone ends a line too
                         CookLine("3", Hyo + "\x83\x5C", "1", "2") + "\r" +         // trail bytes 0x5C are no separator
                         CookLine(" 7", "space", "1", "1") + "\r\n" +               // leading space: data, code -1
                         CookLine("2", "first", "1", "1", "1.5\t0.25\t0\t0\t0", "\t\t\t\t\t\t\t\t\t\t\t\t\t") + "\r\n" +
                         CookLine("2", "second", "1", "1") + "\r\n" +
                         CookLine("x", "bad codes", "y", "z") + "\r\n");
    TCookList cooks;
    LoadCookMaster(path, cooks);
    // Each dish is written as class/division/code:name, so the expected list shows the sort key in
    // its order of weight.
    std::vector<std::string> order;
    for (const auto &c : cooks)
        order.push_back(std::to_string(c->FClassCd) + "/" + std::to_string(c->FDivisionCd) + "/" +
                        std::to_string(c->FCookCd) + ":" + c->FCookName);
    // Unreadable numbers do not fail here: a bad dish code becomes -1, while a bad class or
    // division becomes 0. The line with x, y and z therefore gets 0/0/-1 and sorts first. The two
    // dishes with the key 1/1/2 stay in file order.
    const std::vector<std::string> expected = {
        "0/0/-1:bad codes", "1/1/-1:space", "1/1/2:first", "1/1/2:second", "1/2/3:表ソ", "2/1/5:b",
    };
    EXPECT_EQ(order, expected);
    // Index 2 is the dish "first" of the sorted list. Raw values count ten-thousandths, so 1.5 is
    // 15000 and 0.25 is 2500.
    const TCookBean &first = *cooks[2];
    EXPECT_EQ(first.FSvs[0].Raw(), 15000);
    EXPECT_EQ(first.FSvs[1].Raw(), 2500);
    for (Currency n : first.FNutritions)
        EXPECT_EQ(n.Raw(), 0) << "empty nutrient columns read as 0";
    EXPECT_EQ(cooks[3]->FNutritions[1].Raw(), 15000);
}

// Codes, classes and divisions that differ in any one of their bytes, negative ones among
// them, in shuffled order and many times over: the loaded order is the stable sort's.
TEST(CookMaster, LoadingSortsOnEveryByteAndKeepsFileOrderOfEqualKeys)
{
    // The values sit on both sides of byte borders, such as 255 and 256 or 65535 and 65536, and
    // include both ends of the int range. The smallest is written as a subtraction because
    // 2147483648 does not fit an int.
    const int values[] = {-2147483647 - 1, -65536, -256, -1, 0, 1, 255, 256, 65535, 65536, 16777216, 2147483647};
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(values) - 1);
    TCookList written;
    // Twelve values in three fields give 12 * 12 * 12 = 1728 different keys, so 3000 dishes must
    // contain equal ones and the order among those is really tested.
    for (int i = 0; i < 3000; ++i) {
        auto dish = std::make_unique<TCookBean>();
        dish->FCookCd = values[pick(random)];
        dish->FClassCd = values[pick(random)];
        dish->FDivisionCd = values[pick(random)];
        dish->FCookName = std::to_string(i);   // its place in the file
        written.push_back(std::move(dish));
    }
    TTempFolder dir;
    // Saving has to come before the sort below, or the file would already be in order and loading
    // would have nothing to prove.
    SaveCookMaster(dir / "CookMaster.txt", written);
    // This is the reference order: std::tie compares class, then division, then code, and equal
    // keys keep their place.
    std::stable_sort(written.begin(), written.end(), [](const auto &a, const auto &b) {
        return std::tie(a->FClassCd, a->FDivisionCd, a->FCookCd) < std::tie(b->FClassCd, b->FDivisionCd, b->FCookCd);
    });
    TCookList loaded;
    LoadCookMaster(dir / "CookMaster.txt", loaded);
    // The loop indexes both lists, so a difference in length must end the test here.
    ASSERT_EQ(loaded.size(), written.size());
    // Names are the dishes' places in the file and thus unique, so a swap of two dishes with equal
    // keys is noticed as well.
    for (std::size_t i = 0; i < loaded.size(); ++i)
        ASSERT_EQ(loaded[i]->FCookName, written[i]->FCookName) << "at " << i;
}

TEST(CookMaster, ABadLineFailsWithItsNumberAndKeepsEarlierDishesUnsorted)
{
    struct Case { const char *why; std::string badLine; std::string message; };
    // The two kinds of failure are kept apart: a lead byte without a valid second byte is an
    // encoding error, while the full-width digit 82 4F decodes properly and fails only when
    // converted to a number.
    const Case cases[] = {
        {"only 8 columns", "9\tx\t1\t1\t1\t0\t0\t0",
         "EListError|料理マスタの4行め: 項目が足りません。9 番めの項目がありません。"},
        {"an empty serving", CookLine("9", "x", "1", "1", "1\t\t0\t0\t0"), "EConvertError|料理マスタの4行め: '' は浮動小数点数値ではありません。"},
        {"a letter for a serving", CookLine("9", "x", "1", "1", "1\t0\tA\t0\t0"), "EConvertError|料理マスタの4行め: 'A' は浮動小数点数値ではありません。"},
        {"a lead byte before a TAB is not CP932", CookLine("9", "\x95", "1", "1"), "EEncodingError|料理マスタの4行め: "},
        {"a lone lead byte at the end", CookLine("9", "x", "1", "1") + "\x95", "EEncodingError|料理マスタの4行め: "},
        {"a name that is no CP932 character", CookLine("9", "\x85\x40", "1", "1"), "EEncodingError|料理マスタの4行め: "},
        {"a byte beyond ASCII in a number", CookLine("9", "x", "1", "1", "1\t0\t0\t0\t\x82\x4f"),
         "EConvertError|料理マスタの4行め: '０' は浮動小数点数値ではありません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTempFolder dir;
        const std::string path = dir / "CookMaster.txt";
        // The bad line is the fourth because the comment before it counts too. The dish after it
        // must not be loaded, so two remain. Dish 2 has the higher class and comes first in the
        // file, which makes a sort after the failure visible.
        WriteBytes(path, CookLine("2", "b", "2", "1") + "\r\n# c\r\n" + CookLine("1", "a", "1", "1") + "\r\n" + c.badLine + "\r\n" +
                             CookLine("3", "c", "1", "1") + "\r\n");
        TCookList cooks;
        const std::string error = ErrorOf([&] { LoadCookMaster(path, cooks); });
        // rfind with position 0 matches only at the start, so the expected text is a prefix and
        // the rest of the message stays open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(error.find("Error :"), std::string::npos) << "no class name in the message: " << error;
        ASSERT_EQ(cooks.size(), 2u);
        EXPECT_EQ(cooks[0]->FCookCd, 2) << "left in file order";
        EXPECT_EQ(cooks[1]->FCookName, "a");
    }
}

TEST(CookMaster, SaveWritesTheColumnLayoutAndReadsBackUnchanged)
{
    TTempFolder dir;
    const std::string path = dir / "CookMaster.txt";
    TCookList cooks;
    auto dish = std::make_unique<TCookBean>();
    dish->FCookCd = 12;
    dish->FCookName = "主食";
    dish->FClassCd = 1;
    dish->FDivisionCd = 3;
    // Positions count from 1: servings run from 1 to 5 and nutrients from 1 to 14, so the three
    // calls fill the first serving and the first and last nutrient.
    dish->SetSv(1, Currency::FromRaw(15000));
    dish->SetNutrition(1, Currency::FromRaw(123456));
    dish->SetNutrition(14, Currency(-2));
    cooks.push_back(std::move(dish));
    SaveCookMaster(path, cooks);
    // Amounts are written without trailing zeros: raw 15000 gives 1.5, raw 123456 gives 12.3456,
    // and the whole number -2 stays -2. Fields that were not set appear as 0, so the record always
    // has its 23 columns.
    EXPECT_EQ(ReadBytes(path), "12\t" + Shushoku + "\t1\t3\t1.5\t0\t0\t0\t0\t12.3456\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t-2\r\n");

    TCookList back;
    LoadCookMaster(path, back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->FCookName, "主食");
    EXPECT_EQ(back[0]->FSvs, cooks[0]->FSvs);
    EXPECT_EQ(back[0]->FNutritions, cooks[0]->FNutritions);
}

TEST(MasterWriters, RefuseWhatTheFormatCannotHoldAndKeepTheOldFile)
{
    TTempFolder dir;
    const std::string path = dir / "CookMaster.txt";
    // The content is no valid master, which does not matter here, as it only has to be recognised
    // again afterwards.
    WriteBytes(path, "old");
    struct Case { const char *why; std::string name; };
    const Case cases[] = {
        {"a TAB would split the record", "a\tb"},
        {"a line break would end it", "a\r\nb"},
        {"CP932 has no emoji", "カレー🍛"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TCookList cooks;
        cooks.push_back(std::make_unique<TCookBean>());
        cooks[0]->FCookName = c.name;
        EXPECT_THROW(SaveCookMaster(path, cooks), Exception);
        // The refusal has to come before the target is touched; a writer that opened it first
        // would leave it empty or cut off.
        EXPECT_EQ(ReadBytes(path), "old");
    }
}

TEST(ClassMasters, ReadSkipsCommentsAndRejectsBadLinesWithTheirNumbers)
{
    struct Case { const char *why; std::string classes, divisions, error; };
    const Case cases[] = {
        {"fine", "#c\r\n\r\n1\tA\r\n2\tB\textra\r\n", "1\t1\ta1\r\n2\t5\t" + Hyo + "\r\n", "no error"},
        {"a class line without a name", "1\tA\r\n2\r\n", "", "Exception|クラスマスタの2行めに不正なデータが見つかりました。"},
        {"a class code that is not a number", "1\tA\r\nX\tB\r\n", "",
         "EConvertError|クラスマスタの2行め: 'X' は整数値ではありません。"},
        {"a division of an unknown class", "1\tA\r\n", "1\t1\ta\r\n9\t1\tb\r\n",
         "Exception|分類マスタ:2行め、クラスコードが見つかりません。"},
        {"a division line missing its name", "1\tA\r\n", "# c\r\n1\t1\r\n",
         "EListError|分類マスタの2行め: 項目が足りません。3 番めの項目がありません。"},
        {"a division code that is not a number", "1\tA\r\n", "1\tx\tb\r\n", "EConvertError|分類マスタの1行め: 'x' は整数値ではありません。"},
        {"a class name that is not CP932", "1\t\x81\t\r\n", "", "EEncodingError|クラスマスタの1行め: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTempFolder dir;
        WriteBytes(dir / "ClassMaster.txt", c.classes);
        // Both files are written even where the fault lies in the classes, so a missing file
        // cannot be the cause of the error.
        WriteBytes(dir / "DivisionMaster.txt", c.divisions);
        TIdSetStringList classes(2);
        const std::string error = ErrorOf([&] { LoadClassMasters(dir / "ClassMaster.txt", dir / "DivisionMaster.txt", classes); });
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ClassMasters, SaveSplitsClassesAndDivisionsAndReadsBackTheSameSet)
{
    TTempFolder dir;
    TIdSetStringList classes(2);
    // The key is class, then division, and division 0 carries the name of the class itself. The
    // entries are set out of order so that the sorting of the set shows in the saved files.
    classes.SetString({2, 0}, "副菜");
    classes.SetString({1, 0}, "主食");
    classes.SetString({1, 2}, "表");
    classes.SetString({1, 1}, "ごはん");
    classes.SetString({2, 7}, "和え物");
    SaveClassMasters(dir.Path(), classes);
    EXPECT_EQ(ReadBytes(dir / "ClassMaster.txt"), "1\t" + Shushoku + "\r\n2\t" + "\x95\x9B\x8D\xD8" + "\r\n");
    // Nine bytes are enough: "1", TAB, "1", TAB and five bytes of the name show that division 1
    // precedes division 2, although it was set later. The cut falls inside a two-byte character,
    // which is harmless for a comparison of bytes.
    EXPECT_EQ(ReadBytes(dir / "DivisionMaster.txt").substr(0, 9), "1\t1\t\x82\xB2\x82\xCD\x82");

    TIdSetStringList back(2);
    LoadClassMasters(dir / "ClassMaster.txt", dir / "DivisionMaster.txt", back);
    std::vector<std::string> walk;
    // The cursor visits a class before its divisions, so the walk checks both names and order of
    // what was read back.
    for (TIdSetListCursor<std::string> c(back); !c.Eof(); c.Next())
        walk.push_back(std::to_string(c.Key(0)) + "," + std::to_string(c.Key(1)) + "=" + back.GetString(c.Path()));
    const std::vector<std::string> expected = {"1,0=主食", "1,1=ごはん", "1,2=表", "2,0=副菜", "2,7=和え物"};
    EXPECT_EQ(walk, expected);

    // A repeated code replaces the earlier name; the set is not cleared by the reader.
    WriteBytes(dir / "ClassMaster.txt", "3\tA\r\n3\tB\r\n");
    WriteBytes(dir / "DivisionMaster.txt", "");
    LoadClassMasters(dir / "ClassMaster.txt", dir / "DivisionMaster.txt", back);
    EXPECT_EQ(back.GetString({3, 0}), "B");
    EXPECT_EQ(back.GetString({1, 0}), "主食");
}

TEST(YearsOldServ, EveryLineIsARowAndTheWriterEndsLinesWithATab)
{
    TTempFolder dir;
    const std::string path = dir / "YearsOldServ.txt";
    // The first row has text for its energy, the second a letter for a serving and a closing TAB,
    // and the third is regular. All three must load.
    WriteBytes(path, "kcal\t4\t5\t3\t2\t2\r\n1600.5\t5\tA\t4\t2\t2\t\r\n2000\t6\t6\t4\t2\t2\r\n");
    TYearsOldServList rows;
    rows.push_back(std::make_unique<TYearsOldServBean>());
    LoadYearsOldServ(path, rows);
    ASSERT_EQ(rows.size(), 3u) << "the list is cleared first";
    // 1600.5 in ten-thousandths is 16005000.
    EXPECT_EQ(rows[1]->FEnergy.Raw(), 16005000);
    EXPECT_EQ(rows[1]->FSvs, (TSvTargets{5, 1, 4, 2, 2})) << "a letter reads as 1";
    EXPECT_EQ(rows[0]->FEnergy.Raw(), 0) << "an energy that is not a number reads as 0";

    SaveYearsOldServ(path, rows);
    // The file now holds what was understood and not what was read: kcal has become 0 and A has
    // become 1.
    EXPECT_EQ(ReadBytes(path), "0\t4\t5\t3\t2\t2\t\r\n1600.5\t5\t1\t4\t2\t2\t\r\n2000\t6\t6\t4\t2\t2\t\r\n");
    TYearsOldServList back;
    LoadYearsOldServ(path, back);
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i]->FEnergy, rows[i]->FEnergy);
        EXPECT_EQ(back[i]->FSvs, rows[i]->FSvs);
    }

    // The last field is the number of rows left in the list after the failure.
    struct Case { const char *why; std::string bytes; std::string error; std::size_t kept; };
    // The empty line counts as one empty column, which reads as energy 0, so the second column is
    // the first one missed. A row short of columns is not kept. In the last case the row with 2200
    // after 6000 is complete and stays in the list, hence 3.
    const Case cases[] = {
        {"an empty line is a row without columns", "0\t1\t1\t1\t1\t1\r\n\r\n", "EListError|年齢Sv値マスタの2行め: 項目が足りません。2 番めの項目がありません。", 1},
        {"a comment line is a row too", "# energy\r\n", "EListError|年齢Sv値マスタの1行め: ", 0},
        {"five columns", "0\t1\t1\t1\t1\r\n", "EListError|年齢Sv値マスタの1行め: 項目が足りません。6 番めの項目がありません。", 0},
        {"an energy out of order (a changed digit) would take another band",
         "0\t5\t6\t4\t2\t2\r\n6000\t6\t6\t4\t2\t2\r\n2200\t7\t6\t5\t2\t2\r\n",
         "Exception|年齢Sv値マスタ " + path + " の3行め (エネルギー 2200) が前の行 (6000) より小さく", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        WriteBytes(path, c.bytes);
        const std::string error = ErrorOf([&] { LoadYearsOldServ(path, rows); });
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // The same list is used for all cases, so the counts also show that a failing load has
        // dropped the rows of the case before.
        EXPECT_EQ(rows.size(), c.kept);
    }
}

TEST(CommentClasses, MissingFileKeepsTheListAndLinesAreTrimmed)
{
    TTempFolder dir;
    const std::string path = dir / "CommentClass.txt";
    TCdValueList classes;
    // The entry gives the list something to lose, so an unwanted clearing would be seen.
    classes.push_back(std::make_unique<TCdValue>(TCdValue{9, "old"}));
    LoadCommentClasses(path, classes);
    ASSERT_EQ(classes.size(), 1u) << "a missing file changes nothing";

    // Unlike a missing file, one of zero length is a valid list without entries.
    WriteBytes(path, "");
    LoadCommentClasses(path, classes);
    EXPECT_TRUE(classes.empty()) << "an empty file empties the list";

    // The line is trimmed before it is split. Otherwise the TAB in front of 1 would open an empty
    // first column, and neither the indented comment nor the line of blanks would be recognised.
    WriteBytes(path, "  # indented comment\r\n \t \r\n\t1\t" + Hyo + " \r\n2\tB\r\n");
    LoadCommentClasses(path, classes);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0]->FCd, 1);
    EXPECT_EQ(classes[0]->FValue, "表");

    SaveCommentClasses(path, classes);
    EXPECT_EQ(ReadBytes(path), "1\t" + Hyo + "\r\n2\tB\r\n");

    WriteBytes(path, "1\tA\r\nB\tx\r\n");
    const std::string error = ErrorOf([&] { LoadCommentClasses(path, classes); });
    EXPECT_EQ(error, "EConvertError|コメント分類マスタの2行め: 'B' は整数値ではありません。");
    // The entry read before the bad line stays, while the two from the earlier load are gone.
    EXPECT_EQ(classes.size(), 1u);
}

TEST(MasterReaders, AMissingFileNamesItsPath)
{
    TTempFolder dir;
    // The temporary folder is new and empty, so nothing can exist under this name.
    const std::string missing = dir / "nothere.txt";
    TCookList cooks;
    TYearsOldServList rows;
    TIdSetStringList classes(2);
    // LoadCommentClasses is left out because it accepts a missing file. The class reader gets the
    // same path twice, so the test does not tell which of its two files was reported.
    for (const auto &load : std::vector<std::function<void()>>{
             [&] { LoadCookMaster(missing, cooks); },
             [&] { LoadYearsOldServ(missing, rows); },
             [&] { LoadClassMasters(missing, missing, classes); },
         }) {
        try {
            load();
            // Reached when a reader returns without an exception, which would hide the missing
            // file from the caller.
            ADD_FAILURE();
        } catch (const EInOutError &e) {
            EXPECT_NE(e.Message().find(missing), std::string::npos) << e.Message();
        }
    }
}

} // namespace
} // namespace mirume
