// foods/recipe.h — the recipe master (RecipeMaster.txt in the data folder): for a dish code its
// reading, how many servings the recipe makes, a note, and the foods in grams of edible
// portion, each marked as a main ingredient or not.
//
// The file is CP932 text with CR LF line ends, like the other masters:
//   # a comment line; empty lines are skipped
//   1001<TAB>ごはん こもり<TAB>1<TAB>note        a dish: code, reading, servings made, note
//   <TAB>01088<TAB>100<TAB>1                    a food of the dish above: number, grams, main (1) or not (0)
#pragma once

// lower layers
#include "core/currency.h"
#include "model/masterfiles.h"

// std
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

struct TRecipeLine
{
    std::string FFoodNumber;   // five digits
    Currency FGrams;           // edible portion, for the whole recipe
    bool FMain = true;         // counts for servings (seasonings, oils, coating flour do not)

    bool operator==(const TRecipeLine &) const = default;
};

struct TRecipe
{
    std::string FReading;      // hiragana; may be set for a dish without foods
    int FServes = 1;           // servings the grams make; the dish's figures are per serving
    std::string FNote;
    std::vector<TRecipeLine> FLines;

    bool HasFoods() const { return !FLines.empty(); }
    bool operator==(const TRecipe &) const = default;
};

// Recipes by dish code, in code order.
using TRecipeMaster = std::map<int, TRecipe>;

// Reads the whole file. A missing file is an empty master (a data folder from before recipes).
// A bad line throws Exception "レシピマスタの<n>行め: …"; nothing is returned then.
TRecipeMaster LoadRecipeMaster(const std::string &path);
TRecipeMaster ParseRecipeMaster(const std::string &cp932Text);
// The file's bytes; a text CP932 cannot hold, or a TAB or line break in a reading or note,
// throws before anything is written. Recipes with no foods, reading or note are left out.
std::string FormatRecipeMaster(const TRecipeMaster &master);
void SaveRecipeMaster(const std::string &path, const TRecipeMaster &master);

// Grams as the user types them: a decimal above 0 with at most four decimals, half-width or
// full-width digits; nullopt otherwise.
std::optional<Currency> ParseGrams(const std::string &text);

} // namespace mirume
