// masters/masterwindows.h — the settings menu's side of the masters: opens each master window
// over the run's lists, and on OK writes the edited master into the data folder, reads it back
// and tells the views that show it. The dish master window and the SV master window live for
// the run; the others are made for one use.
#pragma once

// lower layers
#include "core/idsetlist.h"
#include "foods/foodcatalog.h"
#include "foods/recipe.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"
#include "model/masterfiles.h"
#include "model/settings.h"
#include "model/yearsoldservbean.h"

// Qt
#include <QPointer>
#include <QString>

// std
#include <functional>
#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace mirume {

class TDialogs;
class TFoodsForm;
class TMstClassesForm;
class TMstCommentClassesForm;
class TMstCommentForm;
class TMstCookForm;
class TMstSettingForm;
class TMstYearsOldSvsForm;
class TSelectForm;

// The run's masters, owned by the main window's model.
struct TMasterLists
{
    TCookList &Cooks;
    TIdSetStringList &Classes;
    TYearsOldServList &YearsOldServs;
    TCdValueList &CommentClasses;
    TCommentList &Comments;
    TSettings &Settings;
    TRecipeMaster &Recipes;
    TFoodCatalog &Foods;
    // False for a master file the start could not read: its window does not open, so a list
    // that was never loaded is never saved over the file. Null: every master loaded.
    std::function<bool(const std::string &fileName)> Loaded;
};

class TMasterWindows
{
public:
    // The windows are children of owner and ask through dialogs, which outlive them;
    // dataFolder holds the masters and the settings file.
    TMasterWindows(QWidget *owner, TMasterLists lists, std::string dataFolder, TDialogs &dialogs);
    ~TMasterWindows();

public: // what the main window is told after a save
    std::function<void()> OnClassesChanged;   // rebuild the class tabs and the dish tree
    std::function<void()> OnDishesChanged;    // rebuild the dish tree
    std::function<void()> OnSettingsChanged;  // targets follow the new calculation methods

public: // the menu commands; true when the user closed with OK and the master was saved
    // startNew: the entry row's name is current, for 「食品から料理を作る」.
    bool EditDishes(bool startNew = false);
    // The food composition window to look foods up; closed by the user.
    void ShowFoods();
    bool EditClasses();
    bool EditYearsOldServs();
    bool EditCommentClasses();
    bool EditSettings();
    // The comment editor over `parent` (the main window when null); with a text, a new comment
    // of it is started, as the result screen's F5 registers advice. Released when it closes.
    void EditComments(const QString &newMessage = {}, QWidget *parent = nullptr);

public: // each window loaded as its command shows it, not yet shown (tests and screenshots)
    TMstCookForm *PrepareDishes();
    // The food window with the words typed into its search.
    TFoodsForm *PrepareFoods(const std::string &words = {});
    TMstClassesForm *PrepareClasses();
    TMstYearsOldSvsForm *PrepareYearsOldServs();
    TMstCommentClassesForm *PrepareCommentClasses();
    TMstSettingForm *PrepareSettings();
    TMstCommentForm *PrepareComments(const QString &newMessage = {}, QWidget *parent = nullptr);
    TSelectForm *Picker() const;

private:
    // Shows the window until it is cancelled or what it returned is saved; after runs after
    // every save attempt. A master without rows (empty) is saved only once the user says so.
    bool EditUntilSaved(QDialog &form, const std::function<void()> &save, const std::function<void()> &after,
                        const std::function<bool()> &empty);
    // False, with the reason shown, for a master the start could not read.
    bool MayEdit(const char *fileName, const char *kind) const;

    QWidget *FOwner;
    TMasterLists FLists;
    std::string FDataFolder;
    TDialogs &FDialogs;
    // Children of the owner, deleted here so that none outlives the lists it edits.
    QPointer<TSelectForm> FPicker;
    QPointer<TMstCookForm> FCookForm;
    QPointer<TMstYearsOldSvsForm> FSvsForm;
    // The windows made for one use; the next use replaces them.
    std::unique_ptr<TMstClassesForm> FClassesForm;
    std::unique_ptr<TMstCommentClassesForm> FCommentClassesForm;
    std::unique_ptr<TMstSettingForm> FSettingForm;
    std::unique_ptr<TMstCommentForm> FCommentForm;
    std::unique_ptr<TFoodsForm> FFoodsForm;
};

} // namespace mirume
