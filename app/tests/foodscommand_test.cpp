// `mirume foods` and `mirume dishes` run as the real program on a data folder made from the
// shipped defaults: searches by name and reading, the figures as printed, and the check of
// dishes against their recipes.

// lower layers
#include "core/cp932.h"
#include "core/fileutils.h"
#include "testsupport/processrun.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirume {
namespace {

// GoogleTest builds a new fixture for each test, so every test has its own folder and the master
// edited in the last one cannot reach the others.
class FoodsCommandTest : public ::testing::Test
{
protected:
    // Needs at least one argument, the subcommand; the folder option goes in right behind it.
    // {"foods", "01088"} runs as foods --data-dir <folder>/data 01088.
    test::TProcessRun Run(const std::vector<std::string> &args) const
    {
        std::vector<std::string> all = {args.front(), "--data-dir", FFolder / "data"};
        all.insert(all.end(), args.begin() + 1, args.end());
        return test::RunProgram(MIRUME_BINARY, all, FFolder / "stderr.txt");
    }
    // The second field of every line: the name.
    static std::vector<std::string> Names(const std::string &out)
    {
        std::vector<std::string> names;
        for (std::string_view line : SplitLines(out)) {
            // a and b are the first and second tab, and the name lies between them. With a single
            // tab b is npos and substr stops at the line's end; with none a + 1 wraps to 0 and the
            // whole line is taken.
            const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
            names.emplace_back(line.substr(a + 1, b - a - 1));
        }
        return names;
    }

    test::TTempFolder FFolder;
};

TEST_F(FoodsCommandTest, FoodsPrintTheTablesOwnCellsAndAreFoundByNameReadingOrNumber)
{
    const auto rice = Run({"foods", "01088"});
    ASSERT_EQ(rice.ExitCode, 0) << rice.Err;
    // Compares the cells as text: "(0)" keeps its brackets and 0.02 its digits, which a figure
    // parsed and printed anew would lose.
    EXPECT_EQ(rice.Out, "01088\tこめ　［水稲めし］　精白米　うるち米\t156\t2.5\t0.3\t37.1\t29\t3\t0.1\t(0)\t0.02\t0.01\t(0)\t(0)\t1.5\t0\n");
    // Without a search word the whole table is listed, one line per food, so this count changes
    // with the shipped table.
    EXPECT_EQ(SplitLines(Run({"foods"}).Out).size(), 2538u);

    struct Case { const char *why; std::vector<std::string> words; const char *found; };
    const Case cases[] = {
        {"a reading in hiragana finds the kanji name", {"もめん"}, "だいず　［豆腐・油揚げ類］　木綿豆腐"},
        {"katakana of either width and several words", {"ﾎｳﾚﾝｿｳ", "ゆで"}, "ほうれんそう　葉　通年平均　ゆで"},
        {"a reading of a part written in kanji", {"すいとうめし"}, "こめ　［水稲めし］　精白米　うるち米"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each word is passed as an argument of its own, as a shell would split them.
        std::vector<std::string> args = {"foods"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const std::vector<std::string> names = Names(Run(args).Out);
        EXPECT_NE(std::find(names.begin(), names.end(), c.found), names.end());
    }
    const auto bad = Run({"foods", "--bogus"});
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_NE(bad.Err.find("不明なオプション"), std::string::npos);
}

TEST_F(FoodsCommandTest, DishesAreFoundByTheirReadingsThroughTheShippedMasters)
{
    struct Case { const char *query; std::vector<std::string> found; };
    const Case cases[] = {
        {"さけ", {"焼き鮭", "鮭のムニエル"}},
        {"とりにく", {"鶏肉のから揚げ"}},
        {"ほうれんそう", {"ほうれん草のお浸し"}},
        {"ぎゅうどん", {"牛丼"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const auto run = Run({"dishes", c.query});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const std::vector<std::string> names = Names(run.Out);
        for (const std::string &name : c.found)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " in\n" << run.Out;
    }
    // Exactly one line may come back, so the check of the last column below can concern no other
    // dish.
    const auto curry = Run({"dishes", "かれーらいす"});
    ASSERT_EQ(SplitLines(curry.Out).size(), 1u) << curry.Out;
    EXPECT_NE(curry.Out.find("\tレシピ\n"), std::string::npos) << "its figures are its recipe's";
}

TEST_F(FoodsCommandTest, TheCheckPassesOnTheShippedDataAndNamesADishThatDiffers)
{
    const auto clean = Run({"dishes", "--check"});
    // A passing check is silent: exit code 0 and no output.
    EXPECT_EQ(clean.ExitCode, 0) << clean.Out << clean.Err;
    EXPECT_EQ(clean.Out, "");

    // The dish master edited by hand: カレーライス's energy no longer what its recipe gives.
    const std::string path = FFolder / "data/CookMaster.txt";
    // The master is stored in CP932, while the texts here are UTF-8; it is converted for the edit
    // and converted back for the write.
    std::string master = FromCp932(ReadFileBytes(path));
    const std::size_t at = master.find("6001\t");
    ASSERT_NE(at, std::string::npos);
    // Starts at the dish code, the first field. Nine tabs further on is the start of the tenth
    // field, which is replaced up to the next tab.
    std::size_t field = at;
    for (int i = 0; i < 9; ++i)
        field = master.find('\t', field) + 1;
    master.replace(field, master.find('\t', field) - field, "1");
    WriteFileAtomic(path, ToCp932(master));
    const auto changed = Run({"dishes", "--check"});
    EXPECT_EQ(changed.ExitCode, 1);
    // The text stops before the recipe's own figure, so the test does not depend on that number.
    EXPECT_NE(changed.Out.find("6001 カレーライス: エネルギー 1 (レシピ "), std::string::npos) << changed.Out;
    EXPECT_NE(Run({"dishes", "カレー"}).Out.find("\tレシピと違う\n"), std::string::npos);
}

} // namespace
} // namespace mirume
