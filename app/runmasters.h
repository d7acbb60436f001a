// app/runmasters.h — the masters held for the run: class and division, dish, SV target, comment
// class and comment masters from the data folder, the nutrient-target table from the resource
// folder; their backup and restore.
#pragma once

// lower layers
#include "core/idsetlist.h"
#include "foods/foodcatalog.h"
#include "foods/recipe.h"
#include "interview/nutritiontargets.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"
#include "model/masterfiles.h"
#include "model/yearsoldservbean.h"

// std
#include <memory>
#include <string>

namespace mirume {

// The masters as the maintenance windows edit them in place: each saves its master to the data
// folder, reads it back into these lists and has the main window rebuild what shows them.
struct TEditableMasters
{
    TCookList &Cooks;
    TIdSetStringList &Classes;
    TYearsOldServList &YearsOldServs;
    TCdValueList &CommentClasses;
    TCommentList &Comments;
    TRecipeMaster &Recipes;
};

class TRunMasters
{
public:
    TRunMasters() : FFoods(std::make_unique<TFoodCatalog>(std::string())) {}
    TRunMasters(const TRunMasters &) = delete;
    TRunMasters &operator=(const TRunMasters &) = delete;

public: // queries
    const TCookList &Cooks() const { return FCooks; }                  // by class, division, dish code
    const TIdSetStringList &Classes() const { return FClasses; }       // (class, 0) and (class, division)
    const TYearsOldServList &YearsOldServs() const { return FYearsOldServs; }
    const TCdValueList &CommentClasses() const { return FCommentClasses; }
    const TCommentList &Comments() const { return FComments; }
    const TNutritionTargets &NutritionTargets() const { return FNutritionTargets; }
    // Recipes and readings by dish code (RecipeMaster.txt of the data folder; none when absent).
    const TRecipeMaster &Recipes() const { return FRecipes; }
    // The shipped food table of the resource folder, read when first asked for.
    TFoodCatalog &Foods() const { return *FFoods; }
    // The folders Load read from; empty before.
    const std::string &DataFolder() const { return FDataFolder; }
    const std::string &ResourceFolder() const { return FResourceFolder; }

public: // commands
    // Empties every master, then reads them in the fixed order from the data folder (class and
    // division, dish, SV target, comment class, comment masters) and NutsMaster.txt from the
    // resource folder, which it keeps for the later commands. The first failure passes on; the
    // masters after it stay empty and the one that failed keeps what it read before the bad line.
    void Load(const std::string &dataFolder, const std::string &resourceFolder);
    // For the maintenance windows only; the menu keeps its own copies of the dishes it serves.
    TEditableMasters Editable();
    // The masters of the data folder into an archive, and back; the restored files take
    // effect at the next start. Each returns what the window says when it is done.
    std::string Backup(const std::string &archivePath) const;
    std::string Restore(const std::string &archivePath);

private:
    TCookList FCooks;
    TIdSetStringList FClasses{2};
    TYearsOldServList FYearsOldServs;
    TCdValueList FCommentClasses;
    TCommentList FComments;
    TNutritionTargets FNutritionTargets;
    TRecipeMaster FRecipes;
    std::unique_ptr<TFoodCatalog> FFoods;
    std::string FDataFolder;
    std::string FResourceFolder;
};

} // namespace mirume
