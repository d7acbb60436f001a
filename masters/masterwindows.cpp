// own
#include "masters/masterwindows.h"
#include "masters/foodsform.h"
#include "masters/mastersaving.h"
#include "masters/mstclassesform.h"
#include "masters/mstcommentclassesform.h"
#include "masters/mstcommentform.h"
#include "masters/mstcookform.h"
#include "masters/mstsettingform.h"
#include "masters/mstyearsoldsvsform.h"
#include "masters/selectform.h"

// lower layers
#include "core/fileutils.h"
#include "model/commentmaster.h"
#include "model/datafolder.h"
#include "ui/commandguard.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dialogs/dialogs.h"

// Qt
#include <QLineEdit>

namespace mirume {

// Opens the master windows over the run's lists and carries an accepted edit to disk and back. An
// Edit command for a list first asks MayEdit, loads its window through the matching Prepare method
// and runs it in EditUntilSaved, whose save step calls a Replace function. FLists holds
// references, so the reload fills the same objects the rest of the program reads. The settings and
// comment windows are handed their lists and file path directly instead. FPicker and FDialogs are
// passed to later members, so they must stay declared before them.
TMasterWindows::TMasterWindows(QWidget *owner, TMasterLists lists, std::string dataFolder, TDialogs &dialogs)
    : FOwner(owner), FLists(lists), FDataFolder(std::move(dataFolder)), FDialogs(dialogs),
      FPicker(new TSelectForm(owner)), FCookForm(new TMstCookForm(FDialogs, FPicker, owner)),
      FSvsForm(new TMstYearsOldSvsForm(FDialogs, owner))
{
    // Attached once, since the dish window lives as long as this object.
    FCookForm->AttachRecipes(FLists.Foods);
}

// The dish and settings windows were given FPicker, so it is deleted last. The three run-long
// windows are held by QPointer: if the owner has already destroyed one, the pointer is null and
// the delete does nothing.
TMasterWindows::~TMasterWindows()
{
    FFoodsForm.reset();
    FCommentForm.reset();
    FSettingForm.reset();
    FCommentClassesForm.reset();
    FClassesForm.reset();
    delete FCookForm;
    delete FSvsForm;
    delete FPicker;
}

bool TMasterWindows::MayEdit(const char *fileName, const char *kind) const
{
    // Without a Loaded callback there is nothing to ask, so editing is allowed.
    if (!FLists.Loaded || FLists.Loaded(fileName))
        return true;
    TMessageDisplay::Show(FOwner, TMessageDisplay::TKind::Error,
                          QStringLiteral("%1 (%2) は読み込めなかったため、開けません。保存すると読み込めなかったファイルを"
                                         "空の一覧で置き換えてしまいます。\nバックアップからリストアしてください。")
                              .arg(QString::fromUtf8(kind), QString::fromUtf8(fileName)));
    return false;
}

// Loops over exec() until there is an outcome: cancelling gives false, a completed save gives
// true. Declining to save an empty master goes back to exec() with the same form, before save or
// after has run. A failed write also goes round again, while another error from save, such as one
// in the read back, ends the loop with false.
bool TMasterWindows::EditUntilSaved(QDialog &form, const std::function<void()> &save, const std::function<void()> &after,
                                    const std::function<bool()> &empty)
{
    while (form.exec() == QDialog::Accepted) {
        if (empty && empty() &&
            !FDialogs.AskYesNo(FOwner, QStringLiteral("一覧に行が1つもありません。空のマスタを保存すると、次の起動時に"
                                                      "既定のマスタかバックアップに戻すよう求められます。\n"
                                                      "空のまま保存しますか？")))
            continue;
        bool writeFailed = false;
        // RunGuarded reports only whether the save went through, so the inner catch notes the one
        // kind of error that reopens the window, then rethrows it for the guard to handle.
        const bool saved = RunGuarded(FOwner, [&] {
            try {
                save();
            } catch (const EMasterWriteError &) {
                writeFailed = true;
                throw;
            }
        });
        // Runs before the outcome is looked at, because save may have refilled the lists even when
        // it ended in an error.
        if (after)
            after();
        // A master that could not be written brings its window back with what was typed.
        if (saved || !writeFailed)
            return saved;
    }
    return false;
}

TSelectForm *TMasterWindows::Picker() const
{
    return FPicker;
}

TMstCookForm *TMasterWindows::PrepareDishes()
{
    // The window is reused, so the current lists are loaded into it at each opening.
    FCookForm->LoadDishes(FLists.Classes, FLists.Cooks, FLists.Recipes);
    return FCookForm;
}

bool TMasterWindows::EditDishes(bool startNew)
{
    // F12 writes the recipes with the dishes: either list unread would be saved over its file.
    if (!MayEdit(CookMasterFileName, "料理マスタ") || !MayEdit(RecipeMasterFileName, "レシピマスタ"))
        return false;
    // Loading comes before StartNewDish, which needs the dishes in place to add its entry to them.
    PrepareDishes();
    if (startNew)
        FCookForm->StartNewDish();
    // The tree is rebuilt whatever happened: it must not point into dishes that are gone.
    return EditUntilSaved(*FCookForm, [this] {
        ReplaceDishMasters(FDataFolder, FCookForm->Dishes(), FCookForm->RecipesToSave(), FLists.Cooks, FLists.Recipes);
    }, OnDishesChanged, [this] { return FCookForm->Dishes().empty(); });
}

TFoodsForm *TMasterWindows::PrepareFoods(const std::string &words)
{
    // Made anew for each use; assigning to the pointer destroys the window of the previous use.
    FFoodsForm = std::make_unique<TFoodsForm>(FLists.Foods, FOwner);
    if (!words.empty())
        FFoodsForm->edtSearch()->setText(QString::fromStdString(words));
    return FFoodsForm.get();
}

void TMasterWindows::ShowFoods()
{
    PrepareFoods()->exec();
}

TMstClassesForm *TMasterWindows::PrepareClasses()
{
    FClassesForm = std::make_unique<TMstClassesForm>(FDialogs, FOwner);
    // The dishes go in too: F12 refuses a set that lacks a class or division a dish still uses.
    FClassesForm->SetClassSet(FLists.Classes, FLists.Cooks);
    return FClassesForm.get();
}

bool TMasterWindows::EditClasses()
{
    if (!MayEdit(ClassMasterFileName, "分類マスタ"))
        return false;
    TMstClassesForm *form = PrepareClasses();
    return EditUntilSaved(
        *form,
        [&] {
            // F12 builds the set before the window closes with Accepted; without a set nothing is
            // written.
            if (form->ClassSet())
                ReplaceClassMasters(FDataFolder, *form->ClassSet(), FLists.Classes);
        },
        [this] {
            // The dish window outlives this command and shows class names, so it is refreshed
            // along with the main window's views.
            FCookForm->RefreshClassNames();
            if (OnClassesChanged)
                OnClassesChanged();
        },
        [&] { return form->ClassSet() && form->ClassSet()->Empty(); });
}

TMstYearsOldSvsForm *TMasterWindows::PrepareYearsOldServs()
{
    FSvsForm->LoadEntries(FLists.YearsOldServs);
    return FSvsForm;
}

bool TMasterWindows::EditYearsOldServs()
{
    if (!MayEdit(YearsOldServFileName, "Svマスタ"))
        return false;
    // The save step reads the entries from FSvsForm, the same window PrepareYearsOldServs returns.
    // No view is told afterwards, hence the empty callback.
    return EditUntilSaved(*PrepareYearsOldServs(),
                          [this] { ReplaceYearsOldServ(FDataFolder, FSvsForm->Entries(), FLists.YearsOldServs); }, {},
                          [this] { return FSvsForm->Entries().empty(); });
}

TMstCommentClassesForm *TMasterWindows::PrepareCommentClasses()
{
    FCommentClassesForm = std::make_unique<TMstCommentClassesForm>(FDialogs, FOwner);
    FCommentClassesForm->SetCommentClasses(FLists.CommentClasses, FLists.Comments);
    return FCommentClassesForm.get();
}

bool TMasterWindows::EditCommentClasses()
{
    if (!MayEdit(CommentClassFileName, "コメント分類マスタ"))
        return false;
    TMstCommentClassesForm *form = PrepareCommentClasses();
    return EditUntilSaved(
        *form, [&] { ReplaceCommentClasses(FDataFolder, form->EditedCommentClasses(), FLists.CommentClasses); }, {},
        [&] { return form->EditedCommentClasses().empty(); });
}

TMstSettingForm *TMasterWindows::PrepareSettings()
{
    FSettingForm = std::make_unique<TMstSettingForm>(FLists.Settings, FLists.Classes, SettingsPath(FDataFolder),
                                                     FDialogs, FPicker, FOwner);
    return FSettingForm.get();
}

bool TMasterWindows::EditSettings()
{
    // There is no save step here: the window got the live settings and the path of their file. OK
    // alone decides whether OnSettingsChanged runs.
    if (PrepareSettings()->exec() != QDialog::Accepted)
        return false;
    if (OnSettingsChanged)
        OnSettingsChanged();
    return true;
}

TMstCommentForm *TMasterWindows::PrepareComments(const QString &newMessage, QWidget *parent)
{
    // The old window goes before the new one is built, so two editors over the same comment list
    // do not exist at once.
    FCommentForm.reset();
    FCommentForm = std::make_unique<TMstCommentForm>(FLists.Comments, FLists.CommentClasses,
                                                     JoinPath(FDataFolder, CommentMasterFileName), FDialogs,
                                                     parent ? parent : FOwner);
    if (!newMessage.isEmpty())
        FCommentForm->StartNew(newMessage);
    return FCommentForm.get();
}

void TMasterWindows::EditComments(const QString &newMessage, QWidget *parent)
{
    if (!MayEdit(CommentMasterFileName, "コメントマスタ"))
        return;
    PrepareComments(newMessage, parent)->exec();
    // Gone before its parent can be: a result screen is made for one diagnosis only.
    FCommentForm.reset();
}

} // namespace mirume
