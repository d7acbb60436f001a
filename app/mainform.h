// app/mainform.h — the main window, where menus are composed: the dish tree by class and
// division on the left, the menu grid of one day on the right, the menu bar to every other
// window. The rules live in TMainModel; this window binds its controls to it.
#pragma once

// own
#include "app/dishsearchmodel.h"
#include "app/mainmodel.h"

// lower layers
#include "diagnosis/forms/resultdayform.h"
#include "media/mediasource.h"
#include "ui/dialogs/dialogs.h"

// Qt
#include <QMainWindow>
#include <QPoint>
#include <QPointer>

// std
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class QTabBar;
class QTreeWidgetItem;

namespace mirume {

class TAboutForm;
class TClientsWindows;
class TDialogs;
class TInterviewForm;
class TInterviewMETsForm;
class TMasterWindows;
class TResultForm;
class TExcelOutForm;
class TCookTree;
class TCtrlGrid;
class TDrawGridEx;

// The file dialogs of the file menu, as the screenshots show them too.
enum class TMainFileDialog { OpenWork, SaveWork, OpenBackup, SaveBackup, Export };
TFileChoice MainFileChoice(TMainFileDialog kind);

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the window over the model, which outlives it, and shows what the model holds.
    // Every question of this window and of the windows it makes goes through dialogs, which
    // outlive them all.
    TMainForm(TMainModel &model, TDialogs &dialogs, QWidget *parent = nullptr);
    ~TMainForm() override;

public: // what the other windows and the tests reach
    TMainModel &Model() { return FModel; }
    // What this window and the windows it makes ask the user through.
    TDialogs &Dialogs() const { return FDialogs; }
    TSettings &Settings() { return FModel.Session().Settings(); }
    // What every result screen made from now on is given (the 3D top, F5, F10, the printer).
    void SetResultServices(TResultServices services) { FResultServices = std::move(services); }
    const std::string &DataFolder() const { return FModel.Session().DataFolder(); }
    // What start-up met on its way, warnings first, each in its message box over this window.
    void ShowStartupNotes(const TStartupNotes &notes);
    // While a master cannot be used: says which and why, and offers a restore from a backup,
    // the shipped defaults of those masters (the damaged files kept beside them with the date
    // in their names) or the end of the program; a damaged target table can only end it. True
    // once every master loaded, false when the program is to end.
    bool RecoverMasters();
    // The interview and METs interview windows over the session's person record and METs
    // grid, made on first use: building them costs more than the main window's first paint.
    // Null interview without a person record (問診 is disabled then).
    TInterviewForm *InterviewForm();
    TInterviewMETsForm *METsForm();
    // The master windows of the settings menu over the model's masters, made on first use.
    TMasterWindows &MasterWindows();
    // The client register's windows and the record's link to a visit, made on first use.
    TClientsWindows &ClientsWindows();
    TDialogs &Dialogs() { return FDialogs; }
    // A record from the register opened as 読み込み opens a file, after the unsaved-changes
    // question; the title names it by caption. False when the user kept the current record.
    bool OpenRecord(const std::string &bytes, const QString &caption);
    // "診断": discards the previous result screen and makes a new one over the menu, the
    // interview's target energy and the masters, with tab 0 evaluated; not shown yet. Throws
    // when the interview could not be made.
    TResultDayForm *CreateResultScreen();
    TResultDayForm *ResultDayForm() const;
    // The hidden overall result window, made on first use; the media output fills it.
    TResultForm *ResultForm();
    // "媒体出力": the overall result prepared in the hidden holder, then a new media window
    // over it (shown by the caller, released when it closes).
    TExcelOutForm *CreateExcelOutForm();

    const TDishSearchModel &DishSearch() const { return FSearch; }

    // Opens a save file as "読み込み" does after its dialog.
    void OpenWorkFile(const QString &path);
    // A backup handed to the program from outside (a file manager): restored after a question.
    void AskRestoreBackupFile(const QString &path);

public: // controls, named as the window names them
    QTabBar *tbcMeals() const { return FTbcMeals; }
    // "料理検索" above the dish tree (Ctrl+F), and the count of its matches beside it.
    QLineEdit *eedSearch() const { return FEedSearch; }
    QLabel *lblSearch() const { return FLblSearch; }
    TCookTree *trvCooks() const { return FTrvCooks; }
    QPushButton *btnAdd() const { return FBtnAdd; }
    QTabBar *tbcDays() const { return FTbcDays; }
    TCtrlGrid *ctgMenu() const { return FCtgMenu; }
    QMenu *pumGrid() const { return FPumGrid; }
    QMenu *pumDays() const { return FPumDays; }
    // A menu or popup item by its name ("MM_File_Open", "pumGridDelete", ...).
    QAction *Action(const QString &name) const;

public: // rebuilding the controls from the model
    void RebuildClassTabs();
    void RebuildDishTree();
    void RefreshMenuGrid();
    // The drop of a drag on the menu grid at a point of its client area, as the grid's drop
    // event passes it; false when the data is no dish or the point is on no row.
    bool DropOnGrid(const QMimeData *data, const QPoint &pos);
    // The drag data for a drag starting at a point of the grid's client area; null when the
    // row there shows no dish.
    QMimeData *GridDragData(const QPoint &pressPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Closing with unsaved changes asks first; キャンセル keeps the window open.
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildPopups();
    QAction *AddAction(QMenu *menu, const QString &name, const QString &caption);
    void SetupGrid();
    void BindGrid();
    void SyncDayTabs();
    void FitNameColumn();
    void FitWidthToClassTabs();
    void CloseCellEditor();
    void Guard(const std::function<void()> &command);
    // Before the record is closed, replaced or cleared: true when that may go ahead, after
    // saving if the user chose 保存 (to the record's file, or one asked for when it has none).
    // A save that fails throws, and the command that asked stops.
    bool MaySetRecordAside();
    // 上書き保存: to the record's own file, or to one asked for when it has none; false when
    // that dialog was cancelled.
    bool SaveRecordInPlace();
    void SaveRecord(const QString &path);
    void UpdateTitle();
    // 元に戻す and やり直し, enabled while the model has a step to take.
    void UpdateEditActions();

    // event handlers
    void trvCooksChange();
    void btnAddClick();
    void tbcMealsChange();
    void tbcDaysChange(int index);
    void ctgMenuSetEditText(int col, int row, const QString &text);
    void ctgMenuMouseDown(Qt::MouseButton button, QPoint pos);
    void pumGridPopup();
    void pumDaysPopup();
    void pumGridDeleteClick();
    void ClearDayClick();
    void ClearMeal(int mealKind);
    void DeleteDayClick();
    void pumDaysDuplicateClick();
    void pumGridCopyMealClick();
    void eedSearchChange(const QString &text);
    void eedSearchEnter();
    // After the result screen: the dish its breakdown chose becomes the grid's current row.
    void SelectDishFromResult();
    void MM_File_OpenClick();
    void MM_File_SaveClick();
    void MM_File_SaveAsClick();
    void MM_File_ExportClick();
    void MM_File_BackupClick();
    void MM_File_RestoreClick();
    void RestoreBackupFile(const QString &path);
    void MM_File_ClearClick();
    void MM_InterviewClick();
    void MM_DiagnosisClick();
    void MM_Media_OutputClick();
    void MM_Help_ViewClick();
    void MM_Help_AboutClick();

    TMainModel &FModel;
    TDialogs &FDialogs;
    TResultServices FResultServices;
    TDishSearchModel FSearch;
    QPointer<TAboutForm> FAboutForm;
    QPointer<TInterviewForm> FInterviewForm;
    QPointer<TInterviewMETsForm> FMETsForm;
    std::unique_ptr<TMasterWindows> FMasters;
    std::unique_ptr<TClientsWindows> FClientsWindows;
    QPointer<TResultDayForm> FResultDayForm;
    QPointer<TResultForm> FResultForm;
    // What the media window reads; replaced each time one is made.
    std::unique_ptr<TMediaSource> FMediaSource;
    // Last left press in the menu grid, client coordinates: where a grid drag starts from.
    QPoint FDragStart;
    bool FSyncingTabs = false;

    QTabBar *FTbcMeals = nullptr;
    QLineEdit *FEedSearch = nullptr;
    QLabel *FLblSearch = nullptr;
    TCookTree *FTrvCooks = nullptr;
    QPushButton *FBtnAdd = nullptr;
    QTabBar *FTbcDays = nullptr;
    TCtrlGrid *FCtgMenu = nullptr;
    QMenu *FPumGrid = nullptr;
    QMenu *FPumDays = nullptr;
    // Last members: they end before the controls their listeners refresh.
    TConnection FModelChanged;
    TConnection FRecordChanged;
};

} // namespace mirume
