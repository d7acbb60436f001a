// own
#include "app/runmasters.h"

// lower layers
#include "core/exceptions.h"
#include "core/filegroup.h"
#include "core/fileutils.h"
#include "model/commentmaster.h"
#include "model/masterbackup.h"

// std
#include <algorithm>
#include <functional>

namespace mirume {

const std::vector<TMasterProblem> &TRunMasters::Load(const std::string &dataFolder, const std::string &resourceFolder)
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
    FProblems.clear();

    const auto data = [&](const char *name) { return JoinPath(dataFolder, name); };
    // Each master on its own: one that fails is named and left empty, the others still load.
    const auto load = [&](const char *name, bool inDataFolder, const std::function<void()> &read,
                          const std::function<void()> &empty) {
        try {
            read();
        } catch (const Exception &e) {
            empty();
            // A line's fault names its line; the message names the file as well.
            std::string message = e.Message();
            const std::string path = JoinPath(inDataFolder ? dataFolder : resourceFolder, name);
            if (message.find(name) == std::string::npos)
                message = path + " を読み込めません。\r\n" + message;
            FProblems.push_back({name, std::move(message), inDataFolder});
        }
    };
    CompleteFileGroup(dataFolder);
    load(ClassMasterFileName, true, [&] {
        LoadClassMasters(data(ClassMasterFileName), data(DivisionMasterFileName), FClasses);
        bool classes = false, divisions = false;
        for (TIdSetListCursor<std::string> cursor(FClasses); !cursor.Eof(); cursor.Next())
            (cursor.Key(1) == 0 ? classes : divisions) = true;
        if (!classes)
            throw Exception("クラスマスタ " + data(ClassMasterFileName) + " にクラスがありません。");
        if (!divisions)
            throw Exception("分類マスタ " + data(DivisionMasterFileName) + " に分類がありません。");
    }, [&] { FClasses.Clear(); });
    load(CookMasterFileName, true, [&] {
        LoadCookMaster(data(CookMasterFileName), FCooks);
        if (FCooks.empty())
            throw Exception("料理マスタ " + data(CookMasterFileName) + " に料理がありません。");
    }, [&] { FCooks.clear(); });
    // A division master cut short at a line end reads without a fault; the dishes whose
    // divisions it lost tell it.
    if (Loaded(ClassMasterFileName) && Loaded(CookMasterFileName)) {
        load(DivisionMasterFileName, true, [&] {
            for (const auto &dish : FCooks)
                if (!FClasses.Exists({dish->FClassCd, dish->FDivisionCd}))
                    throw Exception("分類マスタ " + data(DivisionMasterFileName) + " に、料理マスタの料理「" + dish->FCookName +
                                    "」の分類 (クラス " + std::to_string(dish->FClassCd) + "、分類 " +
                                    std::to_string(dish->FDivisionCd) + ") がありません。");
        }, [&] { FClasses.Clear(); });
    }
    load(YearsOldServFileName, true, [&] { LoadYearsOldServ(data(YearsOldServFileName), FYearsOldServs); },
         [&] { FYearsOldServs.clear(); });
    load(CommentClassFileName, true, [&] {
        LoadCommentClasses(data(CommentClassFileName), FCommentClasses);
        if (FCommentClasses.empty())
            throw Exception("コメント分類マスタ " + data(CommentClassFileName) + " に分類がありません。");
    }, [&] { FCommentClasses.clear(); });
    // No comment at all is a state the comment window makes; a missing file is one never saved.
    load(CommentMasterFileName, true, [&] { LoadComments(data(CommentMasterFileName), FComments); },
         [&] { FComments.clear(); });
    // The comment class window keeps every class that has comments: a comment whose class is
    // gone tells a comment class master that lost lines, whose comments would be listed nowhere.
    if (Loaded(CommentClassFileName) && Loaded(CommentMasterFileName)) {
        load(CommentClassFileName, true, [&] {
            for (const auto &comment : FComments)
                if (std::none_of(FCommentClasses.begin(), FCommentClasses.end(),
                                 [&](const auto &value) { return value->FCd == comment->FClassCd; }))
                    throw Exception("コメント分類マスタ " + data(CommentClassFileName) + " に、コメントマスタのコメント (コード " +
                                    std::to_string(comment->FMessageCd) + ") の分類 " +
                                    std::to_string(comment->FClassCd) + " がありません。");
        }, [&] { FCommentClasses.clear(); });
    }
    load(NutritionTargetsFileName, false,
         [&] { LoadNutritionTargets(JoinPath(resourceFolder, NutritionTargetsFileName), FNutritionTargets); },
         [&] { FNutritionTargets.Items.clear(); });
    // The food table ships with the program and the windows keep a reference to it: it is made
    // again only for another resource folder, not when the masters are read again (a restore).
    if (FFoodsFolder != resourceFolder || !FFoods) {
        FFoods = std::make_unique<TFoodCatalog>(resourceFolder);
        FFoodsFolder = resourceFolder;
    }
    load(RecipeMasterFileName, true, [&] { FRecipes = LoadRecipeMaster(data(RecipeMasterFileName)); },
         [&] { FRecipes.clear(); });
    return FProblems;
}

bool TRunMasters::Loaded(const std::string &fileName) const
{
    const auto pair = [](const std::string &name) { return name == ClassMasterFileName || name == DivisionMasterFileName; };
    return std::none_of(FProblems.begin(), FProblems.end(), [&](const TMasterProblem &problem) {
        return problem.FFileName == fileName || (pair(problem.FFileName) && pair(fileName));
    });
}

std::string MasterProblemAdvice(const TMasterProblem &problem)
{
    if (!problem.FInDataFolder)
        return "プログラムと一緒に入っているファイルが壊れています。ミルメを再インストールしてください。";
    return "ミルメを画面で起動すると、バックアップからの復元か、既定のマスタに戻すかを選べます。";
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
    // The run goes on with the restored masters: a window saving the old lists now would
    // write them over the restore.
    Load(FDataFolder, FResourceFolder);
    return "リストア完了しました。\r\n復元したマスタを読み込み直しました。";
}

} // namespace mirume
