// own
#include "masters/mastersaving.h"

// lower layers
#include "core/exceptions.h"
#include "core/filegroup.h"
#include "core/fileutils.h"

// std

namespace mirume {

// Saves an edited master, then refills the caller's list from the file just written. The Replace
// functions hand their file work to WriteMaster, which turns a core Exception into
// EMasterWriteError and keeps the original class name. The read back runs outside that wrapper, so
// an error there keeps its own type and a caller can tell a failed write from a failed reload.
void WriteMaster(const char *what, const std::function<void()> &write)
{
    try {
        write();
    } catch (const Exception &e) {
        throw EMasterWriteError(std::string(what) + "を保存できませんでした。元のマスタはそのままです。\r\n" + e.Message(),
                                e.ClassName());
    }
}

void ReplaceCookMaster(const std::string &dataFolder, const TCookList &edited, TCookList &cooks)
{
    const std::string path = JoinPath(dataFolder, CookMasterFileName);
    WriteMaster("料理マスタ", [&] { SaveCookMaster(path, edited); });
    // Cleared only after the write has returned: a throw above leaves cooks untouched.
    cooks.clear();
    LoadCookMaster(path, cooks);
}

void ReplaceDishMasters(const std::string &dataFolder, const TCookList &editedCooks, const TRecipeMaster &editedRecipes,
                        TCookList &cooks, TRecipeMaster &recipes)
{
    // Both texts are formatted inside the guarded call, so an Exception from formatting also
    // surfaces as EMasterWriteError, under the dish master's name.
    WriteMaster("料理マスタ", [&] {
        WriteFileGroup(dataFolder, {{CookMasterFileName, FormatCookMaster(editedCooks)},
                                    {RecipeMasterFileName, FormatRecipeMaster(editedRecipes)}});
    });
    cooks.clear();
    LoadCookMaster(JoinPath(dataFolder, CookMasterFileName), cooks);
    recipes = LoadRecipeMaster(JoinPath(dataFolder, RecipeMasterFileName));
}

void ReplaceClassMasters(const std::string &dataFolder, const TIdSetStringList &edited, TIdSetStringList &classes)
{
    const std::string classPath = JoinPath(dataFolder, ClassMasterFileName);
    const std::string divisionPath = JoinPath(dataFolder, DivisionMasterFileName);
    // One set feeds both files, so the reload below needs both paths to rebuild it.
    WriteMaster("分類マスタ", [&] { SaveClassMasters(dataFolder, edited); });
    classes.Clear();
    LoadClassMasters(classPath, divisionPath, classes);
}

void ReplaceYearsOldServ(const std::string &dataFolder, const TYearsOldServList &edited, TYearsOldServList &rows)
{
    const std::string path = JoinPath(dataFolder, YearsOldServFileName);
    WriteMaster("Svマスタ", [&] { SaveYearsOldServ(path, edited); });
    LoadYearsOldServ(path, rows);
}

void ReplaceCommentClasses(const std::string &dataFolder, const TCdValueList &edited, TCdValueList &classes)
{
    const std::string path = JoinPath(dataFolder, CommentClassFileName);
    WriteMaster("コメント分類マスタ", [&] { SaveCommentClasses(path, edited); });
    classes.clear();
    LoadCommentClasses(path, classes);
}

} // namespace mirume
