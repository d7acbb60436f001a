// own
#include "masters/masterwindows.h"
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

namespace mirume {

TMasterWindows::TMasterWindows(QWidget *owner, TMasterLists lists, std::string dataFolder)
    : FOwner(owner), FLists(lists), FDataFolder(std::move(dataFolder)), FPicker(new TSelectForm(owner)),
      FCookForm(new TMstCookForm(FPicker, owner)), FSvsForm(new TMstYearsOldSvsForm(owner))
{
}

TMasterWindows::~TMasterWindows()
{
    FCommentForm.reset();
    FSettingForm.reset();
    FCommentClassesForm.reset();
    FClassesForm.reset();
    delete FCookForm;
    delete FSvsForm;
    delete FPicker;
}

TSelectForm *TMasterWindows::Picker() const
{
    return FPicker;
}

TMstCookForm *TMasterWindows::PrepareDishes()
{
    FCookForm->LoadDishes(FLists.Classes, FLists.Cooks);
    return FCookForm;
}

bool TMasterWindows::EditDishes()
{
    if (PrepareDishes()->exec() != QDialog::Accepted)
        return false;
    const bool saved = RunGuarded(FOwner, [this] { ReplaceCookMaster(FDataFolder, FCookForm->Dishes(), FLists.Cooks); });
    // The tree is rebuilt even after a failed reload: it must not point into dishes that are gone.
    if (OnDishesChanged)
        OnDishesChanged();
    return saved;
}

TMstClassesForm *TMasterWindows::PrepareClasses()
{
    FClassesForm = std::make_unique<TMstClassesForm>(FOwner);
    FClassesForm->SetClassSet(FLists.Classes, FLists.Cooks);
    return FClassesForm.get();
}

bool TMasterWindows::EditClasses()
{
    TMstClassesForm *form = PrepareClasses();
    if (form->exec() != QDialog::Accepted || !form->ClassSet())
        return false;
    const bool saved = RunGuarded(FOwner, [&] { ReplaceClassMasters(FDataFolder, *form->ClassSet(), FLists.Classes); });
    FCookForm->RefreshClassNames();
    if (OnClassesChanged)
        OnClassesChanged();
    return saved;
}

TMstYearsOldSvsForm *TMasterWindows::PrepareYearsOldServs()
{
    FSvsForm->LoadEntries(FLists.YearsOldServs);
    return FSvsForm;
}

bool TMasterWindows::EditYearsOldServs()
{
    if (PrepareYearsOldServs()->exec() != QDialog::Accepted)
        return false;
    return RunGuarded(FOwner, [this] { ReplaceYearsOldServ(FDataFolder, FSvsForm->Entries(), FLists.YearsOldServs); });
}

TMstCommentClassesForm *TMasterWindows::PrepareCommentClasses()
{
    FCommentClassesForm = std::make_unique<TMstCommentClassesForm>(FOwner);
    FCommentClassesForm->SetCommentClasses(FLists.CommentClasses, FLists.Comments);
    return FCommentClassesForm.get();
}

bool TMasterWindows::EditCommentClasses()
{
    TMstCommentClassesForm *form = PrepareCommentClasses();
    if (form->exec() != QDialog::Accepted)
        return false;
    return RunGuarded(FOwner, [&] {
        ReplaceCommentClasses(FDataFolder, form->EditedCommentClasses(), FLists.CommentClasses);
    });
}

TMstSettingForm *TMasterWindows::PrepareSettings()
{
    FSettingForm = std::make_unique<TMstSettingForm>(FLists.Settings, FLists.Classes, SettingsPath(FDataFolder),
                                                     FPicker, FOwner);
    return FSettingForm.get();
}

bool TMasterWindows::EditSettings()
{
    if (PrepareSettings()->exec() != QDialog::Accepted)
        return false;
    if (OnSettingsChanged)
        OnSettingsChanged();
    return true;
}

TMstCommentForm *TMasterWindows::PrepareComments(const QString &newMessage, QWidget *parent)
{
    FCommentForm.reset();
    FCommentForm = std::make_unique<TMstCommentForm>(FLists.Comments, FLists.CommentClasses,
                                                     JoinPath(FDataFolder, CommentMasterFileName),
                                                     parent ? parent : FOwner);
    if (!newMessage.isEmpty())
        FCommentForm->StartNew(newMessage);
    return FCommentForm.get();
}

void TMasterWindows::EditComments(const QString &newMessage, QWidget *parent)
{
    PrepareComments(newMessage, parent)->exec();
    // Gone before its parent can be: a result screen is made for one diagnosis only.
    FCommentForm.reset();
}

} // namespace mirume
