// The food table and recipes against their targets and a floor each: reading the shipped table
// (target 20 ms) beside reading its bytes and splitting its lines; a food search per keystroke
// over all foods (target 5 ms) beside a plain substring scan of the raw names; 20,000 dishes
// computed from their recipes (target 0.5 s) beside the same sums in floating point; and what
// the recipe master adds to start-up beside reading the dish master.
//
//   taskset -c N bench_foods [RUNS]        (default 15 runs of each, alternating)

// own
#include "benchclock.h"

// lower layers
#include "core/fileutils.h"
#include "foods/dishcalc.h"
#include "foods/foodcatalog.h"
#include "model/masterfiles.h"

// std
#include <cstdlib>
#include <string>

using namespace mirume;

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string resources = MIRUME_RESOURCE_DIR;
    const std::string tablePath = TFoodCatalog::TablePath(resources);
    const std::string readingsPath = TFoodCatalog::ReadingsPath(resources);

    std::size_t sink = 0;
    const bench::TPair read = bench::Alternate(
        runs,
        [&] {
            const std::string bytes = ReadFileBytes(tablePath);
            sink += SplitLines(bytes).size();
        },
        [&] { sink += TFoodTable::Load(tablePath, readingsPath)->Foods().size(); });
    bench::Print("read the table (2,538 foods)", "read + split its lines", read, runs);
    std::printf("%-40s target 20 ms\n", "");

    const auto table = TFoodTable::Load(tablePath, readingsPath);
    const TFoodSearch search(*table);
    // Typing ほうれんそう one character at a time: each keystroke searches again.
    const std::string typed = "ほうれんそう";
    std::vector<std::string> prefixes;
    for (std::size_t n = 3; n <= typed.size(); n += 3)
        prefixes.push_back(typed.substr(0, n));
    const bench::TPair keys = bench::Alternate(
        runs,
        [&] {
            for (const std::string &p : prefixes)
                for (const TFood &food : table->Foods())
                    sink += food.FName.find(p) != std::string::npos;
        },
        [&] {
            for (const std::string &p : prefixes)
                sink += search.Find(p).size();
        });
    const bench::TPair perKey{keys.Reference / double(prefixes.size()), keys.Own / double(prefixes.size())};
    bench::Print("food search, one keystroke", "substring scan of raw names", perKey, runs);
    std::printf("%-40s target 5 ms\n", "");

    // 20,000 dishes: the shipped recipes again and again.
    const TRecipeMaster shipped = LoadRecipeMaster(JoinPath(resources, "defaults/RecipeMaster.txt"));
    std::vector<const TRecipe *> recipes;
    while (recipes.size() < 20000)
        for (const auto &[code, recipe] : shipped)
            if (recipes.size() < 20000)
                recipes.push_back(&recipe);
    const bench::TPair dishes = bench::Alternate(
        std::max(1, runs / 3),
        [&] {
            double total = 0;
            for (const TRecipe *recipe : recipes)
                for (const TRecipeLine &line : recipe->FLines)
                    if (const TFood *food = table->Find(line.FFoodNumber))
                        for (const TFoodCell &cell : food->FNutritions)
                            total += line.FGrams.ToDouble() * double(cell.FHundredths) / 10000.0;
            sink += total > 0;
        },
        [&] {
            for (const TRecipe *recipe : recipes)
                sink += ComputeDish(*recipe, *table).FNutritions[0].Raw() > 0;
        });
    bench::Print("20,000 dishes from their recipes", "the sums in double", dishes, std::max(1, runs / 3));
    std::printf("%-40s target 500 ms\n", "");

    TCookList cooks;
    const bench::TPair startup = bench::Alternate(
        runs, [&] { LoadCookMaster(JoinPath(resources, "defaults/CookMaster.txt"), cooks); },
        [&] { sink += LoadRecipeMaster(JoinPath(resources, "defaults/RecipeMaster.txt")).size(); },
        [&] { cooks.clear(); });
    bench::Print("start-up: the shipped recipe master", "the shipped dish master", startup, runs);
    std::printf("%-40s (the table and the dictionary are read when first used, not at start-up)\n", "");
    return sink == 0;
}
