// tools/dishgen — writes the shipped data that the foods layer derives, with the same code
// the program runs:
//   dishgen readings TABLE.tsv FIXES.tsv OUT.tsv
//       the reading of every food of the table (MeCab, after the reviewed fixes)
//   dishgen read FIXES.tsv < names
//       the reading of each name on the standard input, one a line
//   dishgen dishes TABLE.tsv RECIPES.txt COOKMASTER.txt OUT.txt
//       the dish master with every dish that has a recipe recomputed from it (nutrients and
//       servings); dishes without a recipe are copied as they are
// Exits 1 with the message on the error output when an input is refused.

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "foods/dishcalc.h"
#include "foods/foodtable.h"
#include "foods/reading.h"
#include "model/masterfiles.h"

// std
#include <iostream>

using namespace mirume;

namespace {

int Readings(const std::string &tablePath, const std::string &fixesPath, const std::string &outPath)
{
    const auto table = TFoodTable::Load(tablePath);
    TReadingMaker maker(LoadReadingFixes(fixesPath));
    std::string out = "# 食品番号 TAB よみ: tools/dishgen が MeCab (IPA 辞書) と resources/foods/ReadingFixes.tsv の訂正から作成\n";
    for (const TFood &food : table->Foods())
        out += food.FNumber + '\t' + maker.Read(food.FName) + '\n';
    WriteFileAtomic(outPath, out);
    return 0;
}

// One reading a line for the names on the standard input, for reviewing before they are kept.
int Read(const std::string &fixesPath)
{
    TReadingMaker maker(LoadReadingFixes(fixesPath));
    for (std::string name; std::getline(std::cin, name);)
        std::cout << maker.Read(name) << '\n';
    return 0;
}

int Dishes(const std::string &tablePath, const std::string &recipesPath, const std::string &cookPath,
           const std::string &outPath)
{
    const auto table = TFoodTable::Load(tablePath);
    const TRecipeMaster recipes = LoadRecipeMaster(recipesPath);
    TCookList cooks;
    LoadCookMaster(cookPath, cooks);
    for (auto &dish : cooks) {
        const auto recipe = recipes.find(dish->FCookCd);
        if (recipe == recipes.end() || !recipe->second.HasFoods())
            continue;
        const TDishFigures figures = ComputeDish(recipe->second, *table);
        if (!figures.FUnknownFoods.empty())
            throw Exception("料理 " + std::to_string(dish->FCookCd) + " のレシピの食品 " + figures.FUnknownFoods.front() +
                            " は食品成分表にありません。");
        TakeOverFigures(*dish, figures, true);
    }
    // The first line names where the figures come from; the reader skips "#" lines.
    SaveCookMaster(outPath, cooks);
    WriteFileAtomic(outPath, ToCp932(std::string("# 標準レシピ (RecipeMaster.txt) と") + TFoodTable::SourceName +
                                     "から tools/dishgen で計算") + "\r\n" + ReadFileBytes(outPath));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "readings")
            return Readings(args[1], args[2], args[3]);
        if (args.size() == 2 && args[0] == "read")
            return Read(args[1]);
        if (args.size() == 5 && args[0] == "dishes")
            return Dishes(args[1], args[2], args[3], args[4]);
        std::cerr << "使い方: dishgen readings 成分表.tsv 訂正.tsv 出力.tsv | dishgen dishes 成分表.tsv レシピ.txt 料理マスタ.txt 出力.txt\n";
        return 2;
    } catch (const Exception &e) {
        std::cerr << "dishgen: " << e.Message() << '\n';
        return 1;
    }
}
