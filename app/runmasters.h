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
#include <vector>

namespace mirume {

// A master the start could not use: its file and what is wrong with it (UTF-8, naming the
// file). A master of the data folder can be put back from a backup or the shipped default;
// the target table ships with the program, which has to be installed again.
struct TMasterProblem
{
    std::string FFileName;
    std::string FMessage;
    bool FInDataFolder = true;
};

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

    // What the last Load could not use, empty when every master loaded.
    const std::vector<TMasterProblem> &Problems() const { return FProblems; }
    // False for a master file (its name) with a problem; the class pair stands or falls as one.
    bool Loaded(const std::string &fileName) const;

public: // commands
    // Completes a master group a kill cut short, then reads every master on its own from the
    // data folder (class and division, dish, SV target, comment class, comment masters, the
    // recipes) and NutsMaster.txt from the resource folder, which it keeps for the later
    // commands, and checks each (no master empty, every dish's division in the division
    // master, a target table with all fourteen nutrients). A master that cannot be used is
    // left empty and named in Problems, which it returns; the others load all the same.
    const std::vector<TMasterProblem> &Load(const std::string &dataFolder, const std::string &resourceFolder);
    // A master read beside these (the METs master of the session) that could not be used.
    void AddProblem(TMasterProblem problem) { FProblems.push_back(std::move(problem)); }
    // For the maintenance windows only; the menu keeps its own copies of the dishes it serves.
    TEditableMasters Editable();
    // The masters of the data folder into an archive, and back; a restore reads the masters
    // again from the restored files (Problems says what could not be used). Each returns what
    // the window says when it is done.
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
    std::string FFoodsFolder;   // the resource folder FFoods reads
    std::string FDataFolder;
    std::string FResourceFolder;
    std::vector<TMasterProblem> FProblems;
};

// What a user can do about a master that cannot be used, to follow its message.
std::string MasterProblemAdvice(const TMasterProblem &problem);

} // namespace mirume
