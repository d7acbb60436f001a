// masters/recipepanemodel.h — the recipe beside the dish master's figures, without widgets: the
// foods of the current dish with their grams and main-ingredient marks, how many servings the
// recipe makes, the reading, and what the recipe gives per serving (the fourteen nutrients and
// the guide's servings per group). The dish master takes the figures over only on request.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "foods/dishcalc.h"
#include "foods/foodcatalog.h"
#include "foods/recipe.h"
#include "model/masterfiles.h"

// std
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirume {

class TRecipePaneModel
{
public:
    // The catalog outlives the model; its table is read when a recipe is first shown.
    explicit TRecipePaneModel(TFoodCatalog &foods);

public: // loading and saving
    void Load(const TRecipeMaster &recipes);
    const TRecipeMaster &Recipes() const { return FRecipes; }
    // A recipe differs from what was loaded: closing without saving loses an edit. A recipe
    // emptied again counts as none.
    bool Modified() const;
    // Changes whenever a recipe may have changed (showing another dish changes none).
    std::uint64_t RecipesRevision() const { return FRecipesRevision; }
    // What is kept for the dishes the master holds after a save: their recipes, and for every
    // dish without a reading the dictionary's reading of its name (so it is found by how it is
    // said). Recipes of dishes no longer in the list are dropped.
    TRecipeMaster RecipesFor(const TCookList &dishes);

public: // the current dish
    // A code of 0 or below (an entry row, a code not yet typed) shows no recipe.
    void ShowDish(int code, const std::string &name);
    bool HasDish() const { return FCode > 0; }
    int DishCode() const { return FCode; }
    const TRecipe &Recipe() const;
    std::string FoodName(int line) const;           // the table's name; 「(成分表にない食品)」 when unknown
    std::string GramsText(int line) const;
    // Per serving: the nutrients as the dish master shows them, "*" after a figure a food has no
    // value for; the servings "1.4 (1.5)" with one decimal and, in parentheses, the suggestion.
    TDishFigures Figures() const;
    std::vector<std::string> NutritionTexts() const;
    std::vector<std::string> SvTexts() const;
    // 「*: 本みりん に コレステロール・繊維総量 の値がありません」; empty when complete.
    std::string MissingText() const;
    std::string ServesText() const;
    // The stored reading, or the dictionary's suggestion for a dish that has none.
    std::string ReadingText() const;
    // The dish of this code differs from what its recipe gives (no recipe: never).
    bool Differs(int code, const TCookBean &dish) const;

public: // commands on the current dish; each notifies once; a bad text throws Exception
    void AddFood(const std::string &foodNumber, const std::string &gramsText);
    void SetGrams(int line, const std::string &text);
    void SetMain(int line, bool main);
    void RemoveLine(int line);
    void SetServes(const std::string &text);
    void SetReading(const std::string &text);

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

private:
    TRecipe &Edited();
    void CheckLine(int line) const;
    std::string Suggest(const std::string &name) const;

    TFoodCatalog &FFoods;
    TRecipeMaster FRecipes;
    TRecipeMaster FLoaded;   // for Modified
    std::uint64_t FRecipesRevision = 0;
    int FCode = 0;
    std::string FName;
    std::string FSuggestion;
    TChangeNotifier FNotifier;
};

} // namespace mirume
