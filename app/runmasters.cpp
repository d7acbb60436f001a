// own
#include "app/runmasters.h"

// lower layers
#include "core/filegroup.h"
#include "core/fileutils.h"
#include "model/commentmaster.h"
#include "model/masterbackup.h"

namespace mirume {

void TRunMasters::Load(const std::string &dataFolder, const std::string &resourceFolder)
{
    FDataFolder = dataFolder;
    FResourceFolder = resourceFolder;
    FCooks.clear();
    FClasses.Clear();
    FYearsOldServs.clear();
    FCommentClasses.clear();
    FComments.clear();
    FRecipes.clear();
    FNutritionTargets.Items.clear();

    CompleteFileGroup(dataFolder);
    LoadClassMasters(JoinPath(dataFolder, ClassMasterFileName), JoinPath(dataFolder, DivisionMasterFileName),
                     FClasses);
    LoadCookMaster(JoinPath(dataFolder, CookMasterFileName), FCooks);
    LoadYearsOldServ(JoinPath(dataFolder, YearsOldServFileName), FYearsOldServs);
    LoadCommentClasses(JoinPath(dataFolder, CommentClassFileName), FCommentClasses);
    LoadComments(JoinPath(dataFolder, CommentMasterFileName), FComments);
    LoadNutritionTargets(JoinPath(resourceFolder, NutritionTargetsFileName), FNutritionTargets);
    FFoods = std::make_unique<TFoodCatalog>(resourceFolder);
    FRecipes = LoadRecipeMaster(JoinPath(dataFolder, RecipeMasterFileName));
}

TEditableMasters TRunMasters::Editable()
{
    return {FCooks, FClasses, FYearsOldServs, FCommentClasses, FComments, FRecipes};
}

std::string TRunMasters::Backup(const std::string &archivePath) const
{
    BackupMasters(FDataFolder, archivePath);
    return "バックアップ完了しました。";
}

std::string TRunMasters::Restore(const std::string &archivePath)
{
    RestoreMasters(archivePath, FDataFolder);
    return "リストア完了しました。\r\nミルメの再起動をしてください";
}

} // namespace mirume
