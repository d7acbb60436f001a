// own
#include "app/foodscommand.h"
#include "app/commandfailure.h"
#include "app/resourcedir.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/namesearch.h"
#include "core/numberformat.h"
#include "foods/dishcalc.h"
#include "foods/dishcheck.h"
#include "foods/dishmatch.h"
#include "foods/foodcatalog.h"
#include "model/datafolder.h"
#include "model/masterfiles.h"

namespace mirume {

namespace {

// Prints foods or dishes as tab-separated lines for the words given, or checks the dishes against
// their recipes. Both commands run inside RunReportingFailure, reject unknown options and join
// their words into one query. Foods come from the catalog in the resource folder alone; dishes
// also need the data folder, which is prepared before its dish and recipe masters are loaded.
std::string JoinWords(const std::vector<std::string> &words)
{
    std::string query;
    for (const std::string &w : words)
        query += (query.empty() ? "" : " ") + w;
    return query;
}

// The data folder prepared as start-up prepares it, its repair said on err.
std::string PreparedDataFolder(const std::string &dataDirOption, std::ostream &err)
{
    const std::string folder = ResolveDataFolder(dataDirOption);
    // Has to come before the masters are read from the folder. A repair is only a warning on err,
    // so the listing on out stays clear of it and the command goes on.
    const TDataFolderSetup setup = PrepareDataFolder(folder, JoinPath(ResourceDir(), "defaults"));
    if (const std::string repaired = DataFolderRepairMessage(setup); !repaired.empty())
        err << "警告: " << repaired << '\n';
    return folder;
}

} // namespace

int RunFoodsCommand(const std::vector<std::string> &args, const std::string &dataDirOption, std::ostream &out,
                    std::ostream &err)
{
    return RunReportingFailure(err, [&] {
        // Options are looked for before the catalog is opened. A lone "-" is longer than nothing
        // but not an option, so it counts as a search word.
        for (const std::string &a : args)
            if (a.size() > 1 && a[0] == '-')
                throw Exception("foods に不明なオプションがあります: " + a);
        (void)dataDirOption;   // the table ships with the program; the option is taken for symmetry
        TFoodCatalog catalog(ResourceDir());
        for (const TFood *food : catalog.Search().Find(JoinWords(args))) {
            out << food->FNumber << '\t' << food->FName;
            for (int n = 1; n <= NutritionCount; ++n)
                out << '\t' << catalog.Table().NutritionText(*food, n);
            out << '\n';
        }
        return 0;
    });
}

// Has two modes that share the loaded masters: --check prints one line per problem, otherwise each
// matching dish becomes one line with its codes, servings, nutrients and recipe state.
int RunDishesCommand(const std::vector<std::string> &args, const std::string &dataDirOption, std::ostream &out,
                     std::ostream &err)
{
    return RunReportingFailure(err, [&] {
        bool check = false;
        std::vector<std::string> words;
        for (const std::string &a : args) {
            if (a == "--check")
                check = true;
            else if (a.size() > 1 && a[0] == '-')
                throw Exception("dishes に不明なオプションがあります: " + a);
            else
                words.push_back(a);
        }
        // Refused before the data folder is touched, so a wrong call repairs nothing.
        if (check && !words.empty())
            throw Exception("--check には料理の語を付けられません。");
        const std::string folder = PreparedDataFolder(dataDirOption, err);
        TCookList dishes;
        LoadCookMaster(JoinPath(folder, CookMasterFileName), dishes);
        const TRecipeMaster recipes = LoadRecipeMaster(JoinPath(folder, RecipeMasterFileName));
        TFoodCatalog catalog(ResourceDir());
        if (check) {
            const auto problems = CheckDishesAgainstRecipes(dishes, recipes, catalog.Table());
            for (const TDishCheckProblem &problem : problems)
                out << DishCheckLine(problem) << '\n';
            // A check that runs to its end still returns 1 when it found problems, so a script can
            // test the exit code alone.
            return problems.empty() ? 0 : 1;
        }
        const std::vector<TQueryTerm> terms = QueryTerms(JoinWords(words), catalog.ReadingsIfAny());
        for (const auto &dish : dishes) {
            // Without terms the match is skipped and the whole master is listed in its own order.
            if (!terms.empty() && !DishMatches(dish->FCookName, dish->FCookCd, recipes, terms))
                continue;
            const auto recipe = recipes.find(dish->FCookCd);
            out << dish->FCookCd << '\t' << dish->FCookName << '\t' << dish->FClassCd << '\t' << dish->FDivisionCd;
            for (Currency sv : dish->FSvs)
                out << '\t' << ShortestDecimal(sv);
            for (Currency value : dish->FNutritions)
                out << '\t' << ShortestDecimal(value);
            // The end test must stay first, as the recipe may be read only if one was found. A
            // dish with no recipe, or one without foods, shows "-"; otherwise the dish is computed
            // anew from its recipe, and any deviation from the master's figures gives "レシピと違う".
            if (recipe == recipes.end() || !recipe->second.HasFoods())
                out << "\t-\n";
            else
                out << '\t' << (CompareWithRecipe(*dish, ComputeDish(recipe->second, catalog.Table())).Any() ? "レシピと違う" : "レシピ")
                    << '\n';
        }
        return 0;
    });
}

} // namespace mirume
