// own
#include "masters/recipepanemodel.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "model/cookbean.h"

namespace mirume {

namespace {
// Keeps the recipes by dish code, answers what is shown for the current dish and applies the edits
// to it. Load fills the recipes and a second copy that Modified compares with; ShowDish then picks
// the dish the queries and commands work on. Queries read through Recipe(), which falls back to
// EmptyRecipe and creates nothing, while commands write through Edited(), which creates a missing
// recipe and raises the revision. Commands check their input before they call Edited(), so a
// refused value leaves the recipes as they were. Figures are computed from the food table at each
// call and are not stored.
const TRecipe EmptyRecipe;
} // namespace

TRecipePaneModel::TRecipePaneModel(TFoodCatalog &foods) : FFoods(foods)
{
}

void TRecipePaneModel::Load(const TRecipeMaster &recipes)
{
    TChangeNotifier::TScope scope(FNotifier);
    ++FRecipesRevision;
    FRecipes = recipes;
    FLoaded = recipes;
    // No dish is current after a load; commands are refused until ShowDish names one.
    FCode = 0;
    FNotifier.Notify();
}

bool TRecipePaneModel::Modified() const
{
    // Editing a dish without a recipe makes an empty one first (Edited).
    const auto covers = [](const TRecipeMaster &some, const TRecipeMaster &other) {
        // A pass visits only the codes of its first map, so Modified runs it both ways: a filled
        // recipe for code 7 that stands only in FLoaded is found by the second pass alone. A code
        // the other map lacks is compared with EmptyRecipe.
        for (const auto &[code, recipe] : some) {
            const auto found = other.find(code);
            if (recipe != (found == other.end() ? EmptyRecipe : found->second))
                return false;
        }
        return true;
    };
    return !covers(FRecipes, FLoaded) || !covers(FLoaded, FRecipes);
}

std::string TRecipePaneModel::Suggest(const std::string &name) const
{
    if (name.empty())
        return {};
    try {
        return FFoods.Readings().Read(name);
    } catch (const Exception &) {
        return {};   // without the dictionary the dish is still found by its name
    }
}

TRecipeMaster TRecipePaneModel::RecipesFor(const TCookList &dishes)
{
    TRecipeMaster kept;
    for (const auto &dish : dishes) {
        // When two dishes share a code, the first one in the list supplies the name for the
        // reading.
        if (dish->FCookCd <= 0 || kept.count(dish->FCookCd))
            continue;
        const auto found = FRecipes.find(dish->FCookCd);
        // A copy is completed, so FRecipes and the revision stay unchanged. A dish without a
        // recipe still gets an entry, which carries its suggested reading.
        TRecipe recipe = found == FRecipes.end() ? TRecipe{} : found->second;
        if (recipe.FReading.empty())
            recipe.FReading = Suggest(dish->FCookName);
        kept.emplace(dish->FCookCd, std::move(recipe));
    }
    return kept;
}

void TRecipePaneModel::ShowDish(int code, const std::string &name)
{
    // The name is compared too, because the suggested reading depends on it: renaming a dish under
    // the same code must go on to the lines below.
    if (code == FCode && name == FName)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FCode = code > 0 ? code : 0;
    FName = name;
    // FCode must be set before this line, since Recipe() looks up the current code. The dictionary
    // is asked only when no reading is stored.
    FSuggestion = Recipe().FReading.empty() ? Suggest(name) : std::string();
    FNotifier.Notify();
}

const TRecipe &TRecipePaneModel::Recipe() const
{
    const auto found = FRecipes.find(FCode);
    return FCode > 0 && found != FRecipes.end() ? found->second : EmptyRecipe;
}

TRecipe &TRecipePaneModel::Edited()
{
    if (FCode <= 0)
        throw Exception("料理コードを入力してから、レシピを入力してください。");
    // The revision goes up before the caller writes, and also when the value written equals the
    // old one.
    ++FRecipesRevision;
    return FRecipes[FCode];
}

// Commands call this before Edited(), so a bad index neither creates a recipe nor raises the
// revision.
void TRecipePaneModel::CheckLine(int line) const
{
    if (line < 0 || line >= static_cast<int>(Recipe().FLines.size()))
        throw EListError::IndexOutOfBounds(line);
}

std::string TRecipePaneModel::FoodName(int line) const
{
    CheckLine(line);
    const TFood *food = nullptr;
    try {
        // A failure to read the table is turned into a text here, while Figures() lets it out. It
        // is through NutritionTexts that the pane learns of it.
        food = FFoods.Table().Find(Recipe().FLines[static_cast<std::size_t>(line)].FFoodNumber);
    } catch (const Exception &) {
        // The pane says why the table cannot be read; the line still shows its number.
        return "(成分表を読めません)";
    }
    return food ? food->FName : "(成分表にない食品)";
}

std::string TRecipePaneModel::GramsText(int line) const
{
    CheckLine(line);
    return ShortestDecimal(Recipe().FLines[static_cast<std::size_t>(line)].FGrams);
}

TDishFigures TRecipePaneModel::Figures() const
{
    return ComputeDish(Recipe(), FFoods.Table());
}

std::vector<std::string> TRecipePaneModel::NutritionTexts() const
{
    std::vector<std::string> texts;
    if (!Recipe().HasFoods())
        return texts;
    const TDishFigures figures = Figures();
    // Nutrients count from 1 and the array from 0, so nutrient 1 is element 0. The star marks the
    // figures that MissingText explains.
    for (int n = 1; n <= NutritionCount; ++n)
        texts.push_back(ShortestDecimal(figures.FNutritions[static_cast<std::size_t>(n - 1)]) +
                        (figures.Incomplete(n) ? "*" : ""));
    return texts;
}

std::vector<std::string> TRecipePaneModel::SvTexts() const
{
    std::vector<std::string> texts;
    if (!Recipe().HasFoods())
        return texts;
    const TDishFigures figures = Figures();
    for (std::size_t g = 0; g < SvCount; ++g)
        texts.push_back(FormatFixed(figures.FSvOneDecimal[g], 1) + " (" + ShortestDecimal(figures.FSvSuggested[g]) + ")");
    return texts;
}

std::string TRecipePaneModel::MissingText() const
{
    if (!Recipe().HasFoods())
        return {};
    const TDishFigures figures = Figures();
    std::string text;
    for (int n = 1; n <= NutritionCount; ++n) {
        // Foods are joined by "、" and sentences by "。", and only the first sentence gets the "*:
        // ". Nutrient A lacking in x and y, then B lacking in x, gives "*: A は x、y の値がなく、不完全です。B は
        // x の値がなく、不完全です".
        const auto &missing = figures.FMissing[static_cast<std::size_t>(n - 1)];
        if (missing.empty())
            continue;
        std::string foods;
        for (const std::string &number : missing) {
            const TFood *food = FFoods.Table().Find(number);
            foods += (foods.empty() ? "" : "、") + (food ? food->FName : number);
        }
        text += (text.empty() ? "*: " : "。") + NutritionName(n) + " は " + foods + " の値がなく、不完全です";
    }
    // These have no star of their own, since they concern foods absent from the table, not a
    // starred figure.
    for (const std::string &number : figures.FUnknownFoods)
        text += (text.empty() ? "" : "。") + std::string("食品 ") + number + " は食品成分表にありません";
    return text;
}

std::string TRecipePaneModel::ServesText() const
{
    return std::to_string(Recipe().FServes);
}

std::string TRecipePaneModel::ReadingText() const
{
    return Recipe().FReading.empty() ? FSuggestion : Recipe().FReading;
}

bool TRecipePaneModel::Differs(int code, const TCookBean &dish) const
{
    const auto found = FRecipes.find(code);
    // Works for any code, not just the current dish. A recipe without foods gives nothing to
    // compare, and the food table is then not read.
    if (found == FRecipes.end() || !found->second.HasFoods())
        return false;
    return CompareWithRecipe(dish, ComputeDish(found->second, FFoods.Table())).Any();
}

void TRecipePaneModel::AddFood(const std::string &foodNumber, const std::string &gramsText)
{
    const TFood *food = FFoods.Table().Find(foodNumber);
    if (!food)
        throw Exception("食品番号 " + foodNumber + " は食品成分表にありません。");
    const auto grams = ParseGrams(gramsText);
    if (!grams)
        throw Exception("グラムは 0 より大きく 100000 以下の数で入力してください。");
    TChangeNotifier::TScope scope(FNotifier);
    TRecipe &recipe = Edited();
    // Adding a food to a dish with no stored reading also stores the suggestion ShowDish found for
    // it.
    if (recipe.FReading.empty())
        recipe.FReading = FSuggestion;
    // A food that never counts (oil, seasoning) starts as no main ingredient; the user may change it.
    recipe.FLines.push_back({food->FNumber, *grams, food->FServing.FSvIndex != 0});
    FNotifier.Notify();
}

void TRecipePaneModel::SetGrams(int line, const std::string &text)
{
    CheckLine(line);
    // Parsed before anything is touched: refused text leaves the grams and the revision as they
    // were and sends no notice.
    const auto grams = ParseGrams(text);
    if (!grams)
        throw Exception("グラムは 0 より大きく 100000 以下の数で入力してください。");
    TChangeNotifier::TScope scope(FNotifier);
    Edited().FLines[static_cast<std::size_t>(line)].FGrams = *grams;
    FNotifier.Notify();
}

void TRecipePaneModel::SetMain(int line, bool main)
{
    CheckLine(line);
    TChangeNotifier::TScope scope(FNotifier);
    Edited().FLines[static_cast<std::size_t>(line)].FMain = main;
    FNotifier.Notify();
}

void TRecipePaneModel::RemoveLine(int line)
{
    CheckLine(line);
    TChangeNotifier::TScope scope(FNotifier);
    auto &lines = Edited().FLines;
    lines.erase(lines.begin() + line);
    FNotifier.Notify();
}

void TRecipePaneModel::SetServes(const std::string &text)
{
    const auto serves = TryParseInt(text);
    // Text that is no integer gives no value; 0 and 1001 are refused, 1 and 1000 are accepted.
    if (!serves || *serves < 1 || *serves > 1000)
        throw Exception("何人分かは 1 から 1000 の整数で入力してください。");
    TChangeNotifier::TScope scope(FNotifier);
    Edited().FServes = *serves;
    FNotifier.Notify();
}

void TRecipePaneModel::SetReading(const std::string &text)
{
    // Empty text passes and clears the stored reading.
    if (text.find_first_of("\t\r\n") != std::string::npos)
        throw Exception("よみにタブや改行は使えません。");
    TChangeNotifier::TScope scope(FNotifier);
    Edited().FReading = text;
    FNotifier.Notify();
}

} // namespace mirume
